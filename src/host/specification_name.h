// The specification name of a model variable, as the initial working set and the SET file
// compare it.
#pragma once

#include <string>
#include <string_view>

#include "host/vuk_host.h"
#include "include/fstring.h"

namespace vuk::host {

// The 5-character name of model variable MODEL ("Const", " Calc" ...) from its problem-type
// and specification letters (elements of PRB_LEN and SPC_LEN characters).
inline std::string specification_text(const char* prb, const char* spc, i64 model, flen prb_len,
                                      flen spc_len) {
  char name[5];
  const i64 mode = -1;
  const auto at = [&](const char* base, flen len) {
    return const_cast<char*>(base + static_cast<flen>(model - 1) * len);
  };
  VUK_PRBSPC(name, at(prb, prb_len), at(spc, spc_len), &mode, &model, 5, prb_len, spc_len);
  return std::string(name, 5);
}

// The same, upper-cased.
inline std::string specification_name(const char* prb, const char* spc, i64 model, flen prb_len,
                                      flen spc_len) {
  return fupper(specification_text(prb, spc, model, prb_len, spc_len));
}

}  // namespace vuk::host
