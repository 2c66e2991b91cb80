// The MVB direct-access file: its record map, the header record and the model table, shared by
// the reader and writer of the MPD part and those of the variable data.
#pragma once

#include <bit>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "datafiles/vuk_datafiles.h"
#include "include/vuk_types.h"

static_assert(std::endian::native == std::endian::little,
              "the MVB records are stored as the little-endian image of their words");
static_assert(
    offsetof(VukMvbHeader, pending) == 8 && offsetof(VukMvbHeader, sparse_entries) == 16 &&
    offsetof(VukMvbHeader, header_records) == 24 &&
    offsetof(VukMvbHeader, variable_records) == 32 &&
    offsetof(VukMvbHeader, equation_records) == 40 &&
    offsetof(VukMvbHeader, sorted_records) == 48 && offsetof(VukMvbHeader, sparse_records) == 56 &&
    offsetof(VukMvbHeader, model_table_records) == 64 &&
    offsetof(VukMvbHeader, header_first) == 72 && offsetof(VukMvbHeader, variable_first) == 80 &&
    offsetof(VukMvbHeader, equation_first) == 88 && offsetof(VukMvbHeader, sorted_first) == 96 &&
    offsetof(VukMvbHeader, sparse_first) == 104 &&
    offsetof(VukMvbHeader, model_table_first) == 112);
static_assert(offsetof(VukMvbHeader, densty) == 800 && offsetof(VukMvbHeader, n) == 816 &&
              offsetof(VukMvbHeader, m) == 824 && offsetof(VukMvbHeader, nz) == 832 &&
              offsetof(VukMvbHeader, minrow) == 840 && offsetof(VukMvbHeader, maxrow) == 848 &&
              offsetof(VukMvbHeader, ngroup) == 856 && offsetof(VukMvbHeader, nmt) == 864 &&
              sizeof(VukMvbHeader) == 3072);
static_assert(offsetof(VukMvbbin, model_first) == 3072 &&
              offsetof(VukMvbbin, model_second) == 3232 &&
              offsetof(VukMvbbin, soft_bounded) == 3392 && sizeof(VukMvbbin) == 15392);
static_assert(offsetof(VukMvbchr, reserved) == 400 && offsetof(VukMvbchr, entries) == 1536 &&
              offsetof(VukMvbchr, names) == 3136 && offsetof(VukMvbchr, texts) == 3776 &&
              sizeof(VukMvbchr) == 4376);

namespace vuk::datafiles::mvb {

inline constexpr i64 kRecl = 3072;  // in 4-byte units
inline constexpr flen kRecordBytes = 12288;
inline constexpr std::string_view kOpenOld = "ACCESS=DIRECT,RECL=3072,STATUS=OLD";
inline constexpr std::string_view kOpenNew = "ACCESS=DIRECT,RECL=3072,STATUS=NEW";

inline constexpr i64 kModelsPerRecord = 20;
inline constexpr flen kModelEntryBytes = 158;
inline constexpr flen kModelListLen = 80;
inline constexpr flen kTableNameLen = 32;
inline constexpr flen kTableTextLen = 30;
inline constexpr i64 kVariablesPerRecord = 24;
inline constexpr flen kVariableEntryBytes = 154;
inline constexpr i64 kEquationsPerRecord = 76;
inline constexpr i64 kSortedPerRecord = 768;
inline constexpr i64 kMaxSparseEntries = 65;
inline constexpr flen kSparseEntryBytes = 73;
inline constexpr flen kTitleLen = 80;
inline constexpr int kTitles = 5;
inline constexpr i64 kSoftBoundCapacity = 1500;

// Clears VUK_MVBBIN and VUK_MVBCHR, as at load.
void reset_mvb_state();

// Sets the record counts and first records of H for N variables, M equations and NMT models
// (at least 1): the header, the model table, for several models the sorted tag index and the
// sparse index, then the variable and equation sections, each section's count an integer
// division plus one.
void set_record_map(VukMvbHeader& h, i64 n, i64 m, i64 nmt);

// Whether H is a header this library can have written: flag 0 or 1, sizes that are not
// negative, and a record map that is the one its sizes give.
bool sound_header(const VukMvbHeader& h);

// Record 1 into and out of VUK_MVBBIN and VUK_MVBCHR; false on an I/O error (a record beyond
// the end of the file among them).
bool read_header(i64 unit);
bool write_header(i64 unit);

// A model-table record (its number in the file) into and out of the buffers of VUK_MVBBIN and
// VUK_MVBCHR.
bool read_model_table(i64 unit, i64 record);
bool write_model_table(i64 unit, i64 record);

// One record's bytes: a short payload is padded with zero bytes.
bool read_bytes(i64 unit, i64 record, std::span<std::byte> bytes);
bool write_bytes(i64 unit, i64 record, std::span<const std::byte> bytes);

// The name shown in messages: <DIR><NAME>.MVB without trailing blanks.
std::string file_name(std::string_view dir, std::string_view name);

}  // namespace vuk::datafiles::mvb
