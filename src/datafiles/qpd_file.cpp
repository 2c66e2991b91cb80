// The QP subproblem dump: <problem>.qpd, unformatted sequential records of 8-byte
// little-endian words.
//
//   1  N, M, NBL, NBU                   always
//   2  kept word, LA, K1, K2            always
//   3  JCOL (NZ)    4  IROW (M+1)       when NZ > 0
//   5  A (LA)                           when NZ > 0
//   6  R (M)                            when M > 0
//   7  IBL (NBL)    8  BL (NBL)         when NBL > 0
//   9  IBU (NBU)   10  BU (NBU)         when NBU > 0
//  11  G (N)                            always
//
// Every array moves with the size its count had when the call began; a read takes N, M, NBL
// and NBU from record 1 to decide which records follow, but NZ from the caller, since the
// file does not hold it.
//
// The argument list has no status: a file that cannot be opened, read or written, and a file
// that does not fit the call, are reported by a one-line message on STD only. A read checks
// every record against the sizes of the call before it changes any argument: a record
// shorter than they ask, a record that is missing, broken record markers, or records left
// after G give the message and leave every argument and the kept word as they were. A longer
// record gives its front part. Counts that happen to give the same record lengths
// cannot be told apart: a file written with another NZ is caught only where its lengths
// differ from those the call expects.
#include "datafiles/qpd_file.h"

#include <bit>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/file_messages.h"
#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "linalg/binary_words.h"
#include "options/vuk_options.h"
#include "platform/fortran/units.h"
#include "runtime/vuk_runtime.h"

using vuk::i64;

namespace vuk::datafiles {
namespace {

namespace ft = vuk::fortran;
using linalg::word_at;
using linalg::WordWriter;

// Record 2's first word: what the last read found there, written back by every write.
i64 g_kept_word = 0;

// The problem path with ".qpd", lower-cased as the file layer names it. It is formed on a
// copy, so that the problem path keeps its case for the files named after it later.
struct FileName {
  std::string field;
  std::string shown;
  i64 at = 0;
};

FileName file_name() {
  FileName f;
  f.field.assign(OPTFIL.path, sizeof OPTFIL.path);
  f.at = OPTFIL.length;
  VUKFIL(f.field.data(), "qpd", &f.at, f.field.size(), 3);
  f.shown = std::string(frtrim(f.field));
  return f;
}

void message(std::string_view text, const FileName& name) {
  ft::write_record(OPTUIO.std_unit, " " + std::string(text) + ": " + name.shown);
}

bool open_file(i64 unit, const FileName& name, const char* status, const char* action) {
  const i64 unformatted = 1;
  i64 ierr = 0;
  OPNFIL(&unit, name.field.data(), &name.at, status, &unformatted, action, &ierr, name.field.size(),
         3, 5);
  return ierr == 0;
}

std::size_t count(i64 k) {
  return k > 0 ? static_cast<std::size_t>(k) : 0;
}

// The sizes of the call, taken on entry.
struct Sizes {
  i64 n, m, nz, nbl, nbu, la;
  std::size_t rows() const { return count(m + 1); }
};

class Writer {
 public:
  explicit Writer(i64 unit) : unit_(unit) {}
  template <class T>
  void record(const T* values, std::size_t k) {
    WordWriter w(k);
    for (std::size_t i = 0; i < k; ++i) w.put(values[i]);
    if (ok_) ok_ = ft::write_unformatted(unit_, w.bytes()) == ft::kOk;
  }
  void words(std::initializer_list<i64> values) { record(values.begin(), values.size()); }
  bool ok() const { return ok_; }

 private:
  i64 unit_;
  bool ok_ = true;
};

void write_dump(const Sizes& s, const i64* n, const i64* m, const double* a, const i64* jcol,
                const i64* irow, const double* r, const double* bl, const double* bu,
                const i64* ibl, const i64* ibu, const i64* nbl, const i64* nbu, const double* g,
                const i64* la, const i64* k1, const i64* k2) {
  const FileName name = file_name();
  const i64 unit = OPTUIO.data_unit;
  if (!open_file(unit, name, "NEW", "WRITE")) {
    message("Unable to open QPD file for writing", name);
    return;
  }
  Writer out(unit);
  out.words({*n, *m, *nbl, *nbu});
  out.words({g_kept_word, *la, *k1, *k2});
  if (s.nz > 0) {
    out.record(jcol, count(s.nz));
    out.record(irow, s.rows());
    out.record(a, count(s.la));
  }
  if (s.m > 0) out.record(r, count(s.m));
  if (s.nbl > 0) {
    out.record(ibl, count(s.nbl));
    out.record(bl, count(s.nbl));
  }
  if (s.nbu > 0) {
    out.record(ibu, count(s.nbu));
    out.record(bu, count(s.nbu));
  }
  out.record(g, count(s.n));
  const bool flushed = out.ok() && ft::flush(unit) == ft::kOk;
  const bool closed = ft::close(unit) == ft::kOk;
  if (!flushed || !closed) message("Unable to write QPD file", name);
}

// The records of the file, each checked against the length the call asks of it before
// anything is copied.
class Reader {
 public:
  explicit Reader(i64 unit) : unit_(unit) {}
  // Reads the next record and checks that it holds at least WORDS words.
  bool next(std::size_t words) {
    std::vector<std::byte>& p = records_.emplace_back();
    if (ft::read_unformatted(unit_, p) != ft::kOk) return false;
    return p.size() % 8 == 0 && p.size() / 8 >= words;
  }
  i64 word(std::size_t k) const { return word_at(records_.back(), k); }
  bool at_end() {
    std::vector<std::byte> p;
    return ft::read_unformatted(unit_, p) == ft::kEnd;
  }
  // Copies the front of the next unread record into TO.
  template <class T>
  void take(T* to, std::size_t k) {
    const std::vector<std::byte>& p = records_[taken_++];
    for (std::size_t i = 0; i < k; ++i) to[i] = std::bit_cast<T>(word_at(p, i));
  }

 private:
  i64 unit_;
  std::vector<std::vector<std::byte>> records_;
  std::size_t taken_ = 0;
};

void read_dump(const Sizes& s, i64* n, i64* m, double* a, i64* jcol, i64* irow, double* r,
               double* bl, double* bu, i64* ibl, i64* ibu, i64* nbl, i64* nbu, double* g, i64* la,
               i64* k1, i64* k2) {
  const FileName name = file_name();
  const i64 unit = OPTUIO.data_unit;
  if (!open_file(unit, name, "OLD", "READ ")) {
    message("Unable to open QPD file for reading", name);
    return;
  }
  Reader in(unit);
  i64 file_m = 0, file_nbl = 0, file_nbu = 0;
  const bool fits = [&]() {
    if (!in.next(4)) return false;
    file_m = in.word(1);
    file_nbl = in.word(2);
    file_nbu = in.word(3);
    if (!in.next(4)) return false;
    if (s.nz > 0 && !(in.next(count(s.nz)) && in.next(s.rows()) && in.next(count(s.la))))
      return false;
    if (file_m > 0 && !in.next(count(s.m))) return false;
    if (file_nbl > 0 && !(in.next(count(s.nbl)) && in.next(count(s.nbl)))) return false;
    if (file_nbu > 0 && !(in.next(count(s.nbu)) && in.next(count(s.nbu)))) return false;
    return in.next(count(s.n)) && in.at_end();
  }();
  ft::close(unit);
  if (!fits) {
    message("QPD file does not fit the call", name);
    return;
  }
  i64 head[4];
  in.take(head, 4);
  *n = head[0], *m = head[1], *nbl = head[2], *nbu = head[3];
  in.take(head, 4);
  g_kept_word = head[0], *la = head[1], *k1 = head[2], *k2 = head[3];
  if (s.nz > 0) {
    in.take(jcol, count(s.nz));
    in.take(irow, s.rows());
    in.take(a, count(s.la));
  }
  if (file_m > 0) in.take(r, count(s.m));
  if (file_nbl > 0) {
    in.take(ibl, count(s.nbl));
    in.take(bl, count(s.nbl));
  }
  if (file_nbu > 0) {
    in.take(ibu, count(s.nbu));
    in.take(bu, count(s.nbu));
  }
  in.take(g, count(s.n));
}

}  // namespace

void reset_qpd_state() {
  g_kept_word = 0;
}

}  // namespace vuk::datafiles

extern "C" void QPDFIL(i64* n, i64* m, double* a, const i64* nz, i64* jcol, i64* irow, double* r,
                       double* bl, double* bu, i64* ibl, i64* ibu, i64* nbl, i64* nbu, double* g,
                       void*, void*, void*, i64* la, i64* k1, i64* k2, const i64*, void*,
                       const i64* mode) {
  using namespace vuk::datafiles;
  if (*mode != 0 && *mode != 1) return;
  const Sizes s{*n, *m, *nz, *nbl, *nbu, *la};
  if (*mode == 1)
    read_dump(s, n, m, a, jcol, irow, r, bl, bu, ibl, ibu, nbl, nbu, g, la, k1, k2);
  else
    write_dump(s, n, m, a, jcol, irow, r, bl, bu, ibl, ibu, nbl, nbu, g, la, k1, k2);
}
