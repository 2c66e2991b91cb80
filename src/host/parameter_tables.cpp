// The host's integer (42) and real (22) parameter tables. An entry that fails the table's
// validity test gives a message and is skipped; one outside its own accepted values is
// skipped silently; any other entry sets its option word. The entries, their accepted
// values and their words are columns of the option table; the filter's entries, which set
// no option, are listed here.
#include "host/parameter_tables.h"

#include <cmath>
#include <limits>
#include <string>

#include "options/option_file_records.h"
#include "options/option_records.h"
#include "options/option_table.h"
#include "runtime/message_router.h"
#include "sqp/filter_records.h"

namespace vuk::host {
namespace {

constexpr i64 kIntegerLimit = 99999999;
constexpr double kRealLimit = 1.0E+34;
constexpr int kIntegerEntries = 42;
constexpr int kRealEntries = 22;

void invalid_parameter_message(std::string_view kind) {
  send_message("STD", {"     *** ERROR - Invalid VUK " + std::string(kind) + " parameter value was",
                       "                 entered through the HALVIK kernel. Check",
                       "                 validity and resubmit the problem"});
}

// The filter's parameters are not options: only the host's tables set them, in the filter's
// own record.
struct FilterEntry {
  options::Table table;
  int entry;
  options::Bounds bounds;
  double* real_word;
  i64* integer_word;
};

const FilterEntry* filter_entry(options::Table table, int entry) {
  using options::at_least;
  using options::between;
  using options::Table;
  static const FilterEntry kEntries[] = {
      {Table::Integer, 42, between(0, 1), nullptr, &VUKFLTR.enabled},
      {Table::Real, 15, between(0.0, 1.0), &VUKFLTR.gammat, nullptr},
      {Table::Real, 16, between(0.0, 1.0), &VUKFLTR.gammaf, nullptr},
      {Table::Real, 17, at_least(1.0E-6), &VUKFLTR.delta, nullptr},
      {Table::Real, 18, at_least(1.0), &VUKFLTR.stheta, nullptr},
      {Table::Real, 19, at_least(1.0), &VUKFLTR.sphi, nullptr},
      {Table::Real, 20, between(0.0, 0.5), &VUKFLTR.etaphi, nullptr},
      {Table::Real, 21, at_least(1.0E-6), &VUKFLTR.maxvln, nullptr},
      {Table::Real, 22, at_least(1.0E-6), &VUKFLTR.minvln, nullptr},
  };
  for (const FilterEntry& f : kEntries)
    if (f.table == table && f.entry == entry) return &f;
  return nullptr;
}

// The signed line-search count: the method's sign V times the iterations of the next entry,
// 5 iterations when that entry is 0. -1 times the most negative count does not fit: it
// saturates.
i64 signed_count(i64 v, i64 iterations) {
  i64 count = 0;
  if (__builtin_mul_overflow(v, iterations == 0 ? 5 : iterations, &count))
    count = std::numeric_limits<i64>::max();
  return count;
}

// Applies the value V of the option's parameter entry when the entry accepts it. An integer
// entry also passes its value as IV and the value of the entry after it as NEXT.
void apply_option(const options::Option& row, double v, i64 iv, i64 next) {
  using options::Apply;
  const options::Parameter& p = row.parameter;
  if (!p.bounds.accepts(v)) return;
  const bool integer_entry = p.table == options::Table::Integer;
  switch (p.apply) {
    case Apply::Copy:
      break;
    case Apply::WhenCreeping:
      if (VUKP12.creep_mode != 1) return;
      break;
    case Apply::WithMaximum:
      *row.maximum_word = iv;
      break;
    case Apply::SignedCount:
      *row.integer_word = signed_count(iv, next);
      return;
    case Apply::AsReal:
      *row.real_word = static_cast<double>(iv);
      return;
    case Apply::AsLogical:
      *row.integer_word = iv == 1 ? kTrue : kFalse;
      return;
  }
  if (row.integer_word != nullptr)
    *row.integer_word = integer_entry ? iv : static_cast<i64>(v);
  else
    *row.real_word = v;
}

void apply_integer(int entry, i64 v, const i64* iparam) {
  if (const options::Option* row = options::parameter_option(options::Table::Integer, entry)) {
    const i64 next = entry < kIntegerEntries ? iparam[entry] : 0;
    apply_option(*row, static_cast<double>(v), v, next);
  } else if (const FilterEntry* f = filter_entry(options::Table::Integer, entry)) {
    if (f->bounds.accepts(static_cast<double>(v))) *f->integer_word = v;
  }
}

void apply_real(int entry, double v) {
  if (const options::Option* row = options::parameter_option(options::Table::Real, entry)) {
    apply_option(*row, v, 0, 0);
  } else if (const FilterEntry* f = filter_entry(options::Table::Real, entry)) {
    if (f->bounds.accepts(v)) *f->real_word = v;
  }
}

}  // namespace

void apply_integer_parameters(const i64* iparam) {
  for (int entry = 1; entry <= kIntegerEntries; ++entry) {
    const i64 v = iparam[entry - 1];
    if (v >= kIntegerLimit) {
      invalid_parameter_message("integer");
      continue;
    }
    apply_integer(entry, v, iparam);
  }
}

void apply_real_parameters(const double* rparam) {
  for (int entry = 1; entry <= kRealEntries; ++entry) {
    const double v = rparam[entry - 1];
    if (std::isnan(v) || v >= kRealLimit) {
      invalid_parameter_message("real");
      continue;
    }
    apply_real(entry, v);
  }
}

}  // namespace vuk::host
