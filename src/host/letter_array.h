// A 1-based view of a character array passed across the interface: element i starts at
// (i - 1) * element length. Only the first character of an element is read; an assignment
// fills the whole element. A zero element length reads blanks and writes nothing.
#pragma once

#include <string_view>
#include <type_traits>

#include "include/fstring.h"
#include "include/vuk_types.h"

namespace vuk::host {

template <class C>
class LetterArray {
 public:
  LetterArray(C* p, flen len) : p_(p), len_(len) {}

  // The whole element i.
  std::string_view element(i64 i) const {
    return len_ == 0 ? std::string_view() : fview(at(i), len_);
  }
  char operator()(i64 i) const { return len_ == 0 ? ' ' : *at(i); }
  bool is(i64 i, std::string_view letters) const {
    return letters.find((*this)(i)) != std::string_view::npos;
  }
  void set(i64 i, char c) const requires(!std::is_const_v<C>) {
    if (len_ != 0) fassign(at(i), len_, std::string_view(&c, 1));
  }

 private:
  C* at(i64 i) const { return p_ + (i - 1) * static_cast<i64>(len_); }
  C* p_;
  flen len_;
};

template <class C>
LetterArray(C*, flen) -> LetterArray<C>;

}  // namespace vuk::host
