// The MVB file's record map, header record and model-table records.
#include "datafiles/mvb_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "datafiles/file_messages.h"
#include "platform/fortran/units.h"

VukMvbbin VUK_MVBBIN;
VukMvbchr VUK_MVBCHR;

namespace vuk::datafiles::mvb {
namespace {

namespace ft = vuk::fortran;

constexpr flen kHeaderTextBytes = 1536;
static_assert(sizeof(VukMvbHeader) + kHeaderTextBytes == 4608);
static_assert(kModelsPerRecord * kModelEntryBytes <= kRecordBytes);
// Sizes beyond these cannot be those of a file this library wrote: its last record would
// start beyond the run-time's 2^40 bytes.
constexpr i64 kMaxRecords = (i64{1} << 40) / static_cast<i64>(kRecordBytes);

template <class T>
void put(std::byte* at, const T& value) {
  std::memcpy(at, &value, sizeof value);
}
template <class T>
void get(const std::byte* at, T& value) {
  std::memcpy(&value, at, sizeof value);
}

}  // namespace

void reset_mvb_state() {
  VUK_MVBBIN = VukMvbbin{};
  VUK_MVBCHR = VukMvbchr{};
}

void set_record_map(VukMvbHeader& h, i64 n, i64 m, i64 nmt) {
  nmt = std::max<i64>(nmt, 1);
  h.header_records = 1;
  h.header_first = 1;
  h.model_table_first = 2;
  h.model_table_records = nmt / kModelsPerRecord + 1;
  h.sorted_first = h.model_table_first + h.model_table_records;
  h.sorted_records = nmt > 1 ? n / kSortedPerRecord + 1 : 0;
  h.sparse_first = h.sorted_first + h.sorted_records;
  h.sparse_records = nmt > 1 ? 1 : 0;
  h.variable_first = h.sparse_first + h.sparse_records;
  h.variable_records = n / kVariablesPerRecord + 1;
  h.equation_first = h.variable_first + h.variable_records;
  h.equation_records = m / kEquationsPerRecord + 1;
}

bool sound_header(const VukMvbHeader& h) {
  if (h.pending != 0 && h.pending != 1) return false;
  if (h.n < 0 || h.m < 0 || h.nmt < 1) return false;
  if (h.n > kMaxRecords * kVariablesPerRecord || h.m > kMaxRecords * kEquationsPerRecord ||
      h.nmt > kMaxRecords * kModelsPerRecord)
    return false;
  VukMvbHeader map = h;
  set_record_map(map, h.n, h.m, h.nmt);
  if (map.equation_first + map.equation_records > kMaxRecords) return false;
  return std::memcmp(&map, &h, sizeof h) == 0;
}

bool read_bytes(i64 unit, i64 record, std::span<std::byte> bytes) {
  return ft::read_direct(unit, record, bytes) == ft::kOk;
}

bool write_bytes(i64 unit, i64 record, std::span<const std::byte> bytes) {
  return ft::write_direct(unit, record, bytes) == ft::kOk;
}

bool read_header(i64 unit) {
  std::array<std::byte, sizeof(VukMvbHeader) + kHeaderTextBytes> b;
  if (!read_bytes(unit, 1, b)) return false;
  std::memcpy(&VUK_MVBBIN.header, b.data(), sizeof(VukMvbHeader));
  std::memcpy(&VUK_MVBCHR, b.data() + sizeof(VukMvbHeader), kHeaderTextBytes);
  return true;
}

bool write_header(i64 unit) {
  std::array<std::byte, sizeof(VukMvbHeader) + kHeaderTextBytes> b;
  std::memcpy(b.data(), &VUK_MVBBIN.header, sizeof(VukMvbHeader));
  std::memcpy(b.data() + sizeof(VukMvbHeader), &VUK_MVBCHR, kHeaderTextBytes);
  return write_bytes(unit, 1, b);
}

bool read_model_table(i64 unit, i64 record) {
  std::array<std::byte, kModelsPerRecord * kModelEntryBytes> b;
  if (!read_bytes(unit, record, b)) return false;
  for (i64 k = 0; k < kModelsPerRecord; ++k) {
    const std::byte* e = b.data() + k * kModelEntryBytes;
    std::memcpy(VUK_MVBCHR.entries[k], e, kModelListLen);
    std::memcpy(VUK_MVBCHR.names[k], e + 80, kTableNameLen);
    std::memcpy(VUK_MVBCHR.texts[k], e + 112, kTableTextLen);
    get(e + 142, VUK_MVBBIN.model_first[k]);
    get(e + 150, VUK_MVBBIN.model_second[k]);
  }
  return true;
}

bool write_model_table(i64 unit, i64 record) {
  std::array<std::byte, kModelsPerRecord * kModelEntryBytes> b;
  for (i64 k = 0; k < kModelsPerRecord; ++k) {
    std::byte* e = b.data() + k * kModelEntryBytes;
    std::memcpy(e, VUK_MVBCHR.entries[k], kModelListLen);
    std::memcpy(e + 80, VUK_MVBCHR.names[k], kTableNameLen);
    std::memcpy(e + 112, VUK_MVBCHR.texts[k], kTableTextLen);
    put(e + 142, VUK_MVBBIN.model_first[k]);
    put(e + 150, VUK_MVBBIN.model_second[k]);
  }
  return write_bytes(unit, record, b);
}

std::string file_name(std::string_view dir, std::string_view name) {
  return shown_file_name(dir, name, "MVB");
}

}  // namespace vuk::datafiles::mvb
