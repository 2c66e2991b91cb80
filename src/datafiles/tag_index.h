// The tag indexes of an MVB file of several models: the sorted order of the tags and the
// sparse sample of it.
#pragma once

#include <string>
#include <vector>

#include "include/vuk_types.h"

namespace vuk::datafiles {

// INDEX(1..N) := the permutation VUK_SORTC gives for the N keys of KEY_LEN characters at
// KEYS. Keys that are all distinct have one ascending order, which a comparison sort finds
// directly; keys with repeats go through the exchange passes, whose order among equal keys is
// the stored one.
void sort_keys(i64 n, const char* keys, flen key_len, i64* index);

// The exchange passes of VUK_SORTC themselves.
void sort_keys_by_passes(i64 n, const char* keys, flen key_len, i64* index);

struct SparseEntry {
  std::string key;  // 65 characters
  i64 position;     // in the sorted order, 1..N
};

// The sample of the sorted order at S, 2S, ... and N, S = N/65 + 1: each entry the first 21
// (short tag form) or 41 (extended) characters of its tag, blank-padded to 65. No entries
// for N = 0.
std::vector<SparseEntry> sparse_index(i64 n, const char* tags, const i64* isort);

}  // namespace vuk::datafiles
