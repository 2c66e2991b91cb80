// The LU data file: the sparse package's analysis of the QP basis (its KEEP and row-index
// arrays) with the working list it belongs to, kept between runs in one unformatted record:
// N, LA, the two words of VUK_MA28GD, KEEP(1..LKEEP), IRN(1..LA), LIST(1..N), each an 8-byte
// little-endian word. The file does not hold LKEEP: a reader knows it from the record's byte
// count, 8 (4 + LKEEP + LA + N).
#include "linalg/lu_data_file.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/vuk_host.h"
#include "include/fstring.h"
#include "linalg/binary_words.h"
#include "linalg/vuk_linalg.h"
#include "options/vuk_options.h"
#include "platform/fortran/units.h"
#include "runtime/message_box.h"
#include "runtime/vuk_runtime.h"

using vuk::i64;

VukMa28gd VUK_MA28GD;

static_assert(offsetof(VukMa28gd, file_word1) == 0 && offsetof(VukMa28gd, file_word2) == 8 &&
              sizeof(VukMa28gd) == 16);

namespace vuk::linalg {
namespace {

namespace ft = vuk::fortran;

constexpr i64 kSaved = 1;
constexpr i64 kNoFile = -1;
constexpr i64 kUnusable = -13;
// Words of the record before KEEP: N, LA and the two words of VUK_MA28GD.
constexpr i64 kHeadWords = 4;

constexpr runtime::BoxStyle kFileErrorBox{15,
                                          "+---------------------- ERROR ---------------------+",
                                          "+--------------------------------------------------+"};
constexpr runtime::BoxStyle kFileWarningBox{15,
                                            "+--------------------- WARNING --------------------+",
                                            "+--------------------------------------------------+"};

// The file of the current problem: its path with the extension PLU for a RECONCILE case and
// OLU otherwise, lower-cased. Formed on a copy, so that the problem path itself is left as
// it is.
struct FileName {
  std::string field;  // the whole name field, blank-padded
  std::string shown;  // the path, the dot and the extension, as messages show it
  i64 at = 0;         // where the extension's dot stands in the field
};

FileName file_name() {
  FileName f;
  f.field.assign(OPTFIL.path, sizeof OPTFIL.path);
  const std::string_view ext = OPTPM6.solution_case == 0 ? "PLU" : "OLU";
  // The record is packed: its length word is read into an aligned copy before it is passed.
  f.at = OPTFIL.length;
  VUKFIL(f.field.data(), ext.data(), &f.at, f.field.size(), ext.size());
  const i64 shown = std::clamp<i64>(f.at + 3, 0, static_cast<i64>(f.field.size()));
  f.shown = f.field.substr(0, static_cast<std::size_t>(shown));
  return f;
}

enum class Failure { OpenForReading, OpenForWriting, Writing };

void send_file_error(Failure what, const FileName& name) {
  const std::vector<std::string> body = {
      "",
      what == Failure::Writing ? "  Error return due to error writing LU decomposition"
                               : "  Error return due to error opening LU decomposition",
      "  data file : " + name.shown,
      "",
      what == Failure::OpenForReading ? "  Action : Please check for the existence of this "
                                      : "  Action : Please check available disk space to see",
      what == Failure::OpenForReading ? "  file." : "  if it is adequate."};
  runtime::send_box("STD,OUT", kFileErrorBox, body);
}

void send_unusable(const FileName& name) {
  const std::vector<std::string> body = {"",
                                         "  Error reading LU decomposition data file",
                                         "",
                                         " " + name.shown,
                                         "",
                                         "  Sparsity pattern has changed.  VUK will regenerate",
                                         "  the file.  Full decomposition must be done again."};
  runtime::send_box("STD,OUT", kFileWarningBox, body);
}

// Opens the file unformatted and sequential; STATUS and ACTION are three and five
// characters, as the file layer takes them.
bool open_file(i64 unit, const FileName& name, std::string_view status, std::string_view action) {
  const i64 unformatted = 1;
  i64 ierr = 0;
  OPNFIL(&unit, name.field.data(), &name.at, status.data(), &unformatted, action.data(), &ierr,
         name.field.size(), status.size(), action.size());
  return ierr == 0;
}

// Sizes a record can carry: every count not negative and the payload within what a 4-byte
// record marker can count.
bool record_fits(i64 n, i64 lkeep, i64 la) {
  constexpr i64 kMaxWords = std::numeric_limits<std::int32_t>::max() / 8;
  return n >= 0 && lkeep >= 0 && la >= 0 && n <= kMaxWords && lkeep <= kMaxWords &&
         la <= kMaxWords && kHeadWords + n + lkeep + la <= kMaxWords;
}

i64 write_file(i64 n, i64 lkeep, i64 la, const i64* irn, const i64* keep, const i64* list) {
  const FileName name = file_name();
  if (!record_fits(n, lkeep, la)) {
    send_file_error(Failure::Writing, name);
    return kNoFile;
  }
  const i64 unit = OPTUIO.data_unit;
  if (!open_file(unit, name, "NEW", "WRITE")) {
    send_file_error(Failure::OpenForWriting, name);
    return kNoFile;
  }
  const auto count = [](i64 k) { return static_cast<std::size_t>(k); };
  WordWriter record(count(kHeadWords + lkeep + la + n));
  record.put(n);
  record.put(la);
  record.put(VUK_MA28GD.file_word1);
  record.put(VUK_MA28GD.file_word2);
  record.put(std::span<const i64>(keep, count(lkeep)));
  record.put(std::span<const i64>(irn, count(la)));
  record.put(std::span<const i64>(list, count(n)));
  // A full disk shows only when the buffered record reaches the file: at the flush or the
  // close.
  const bool written =
      ft::write_unformatted(unit, record.bytes()) == ft::kOk && ft::flush(unit) == ft::kOk;
  const bool closed = ft::close(unit) == ft::kOk;
  if (!written || !closed) {
    send_file_error(Failure::Writing, name);
    return kNoFile;
  }
  return kSaved;
}

// Reads the record into storage of its own and copies it into the caller's arrays only when
// its N, LA and KEEP length are those of the caller: a file that cannot be used leaves the
// arrays and VUK_MA28GD as they were.
i64 read_file(i64 n, i64 lkeep, i64 la, i64* irn, i64* keep, i64* list) {
  const FileName name = file_name();
  const i64 unit = OPTUIO.data_unit;
  if (!open_file(unit, name, "OLD", "READ ")) {
    send_file_error(Failure::OpenForReading, name);
    return kNoFile;
  }
  std::vector<std::byte> payload;
  const int read = ft::read_unformatted(unit, payload);
  ft::close(unit);

  const std::size_t words = payload.size() / 8;
  const bool sized = read == ft::kOk && payload.size() % 8 == 0 &&
                     words >= static_cast<std::size_t>(kHeadWords) && record_fits(n, lkeep, la);
  // Only the record's byte count tells its KEEP length, so N and LA are compared first.
  if (!sized || word_at(payload, 0) != n || word_at(payload, 1) != la ||
      static_cast<i64>(words) != kHeadWords + lkeep + la + n) {
    send_unusable(name);
    return kUnusable;
  }
  std::size_t at = static_cast<std::size_t>(kHeadWords);
  const auto take = [&](i64* to, i64 count) {
    for (i64 k = 0; k < count; ++k) to[k] = word_at(payload, at++);
  };
  VUK_MA28GD.file_word1 = word_at(payload, 2);
  VUK_MA28GD.file_word2 = word_at(payload, 3);
  take(keep, lkeep);
  take(irn, la);
  take(list, n);
  return kSaved;
}

}  // namespace

void send_lu_file_unusable() {
  send_unusable(file_name());
}

}  // namespace vuk::linalg

extern "C" void LUDFIL(const i64* n, const i64* lkeep, const i64* la, i64* irn, i64* keep,
                       i64* list, const i64* mode, i64* status) {
  using namespace vuk::linalg;
  switch (*mode) {
    case 1:
      *status = write_file(*n, *lkeep, *la, irn, keep, list);
      break;
    case 0:
      *status = read_file(*n, *lkeep, *la, irn, keep, list);
      break;
    default:
      send_lu_file_unusable();
      *status = -13;
      break;
  }
}
