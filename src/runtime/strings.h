// Fixed-length string toolkit: character tests, scans, searches that respect quoted text,
// case conversion outside quotes, left adjustment and joining, element split and join, the
// index sort by descending key and the floating-point check hook.
//
// Logical results are -1 (true) and 0 (false); positions are 1-based.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "include/vuk_types.h"
#include "runtime/vuk_runtime.h"

namespace vuk::runtime {

// string_view forms of the routines above, built on the same code.
i64 nextc(std::string_view s, i64 pos);
i64 nextb(std::string_view s, i64 pos);
i64 prevb(std::string_view s, i64 pos);
i64 qindex(std::string_view s, std::string_view sub);
i64 lindex(std::string_view s, std::string_view sub);
// Positions first..last (1-based, inclusive) of s, clipped to s; empty when none remain.
std::string_view positions(std::string_view s, i64 first, i64 last);

// Case conversion outside single quotes; the result has the length of S.
std::string upper(std::string_view s);
std::string lower(std::string_view s);
// S from its first character above the blank.
std::string ltrim(std::string_view s);
// A's text followed directly by B from its first character above the blank.
std::string concat(std::string_view a, std::string_view b);

// Index sort by descending key; INDEX holds 1-based positions into KEY.
void sort_descending(std::span<i64> index, const double* key);

}  // namespace vuk::runtime
