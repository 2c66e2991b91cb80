// The sparsity (MSD) file: the compressed-row pattern of a plant's Jacobian and the column
// groups, three integer tables under 80-column rules.
#include "datafiles/msd_file.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datafiles/file_messages.h"
#include "datafiles/int_tables.h"
#include "datafiles/mpd_file.h"
#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/vuk_runtime.h"

namespace vuk::datafiles {
namespace {

namespace ft = vuk::fortran;

constexpr flen kLineLen = 80;
constexpr int kTitles = 5;
constexpr int kHeaderLines = 3;

const std::string kRules = std::string(25, '=');
const std::string kColumnsRule = kRules + "====== Row Index Pointers ====" + kRules;
const std::string kPointersRule = kRules + "==== Next Nonzero Pointers ===" + kRules;
const std::string kGroupsRule = kRules + "======== Variable Groups =====" + kRules;

// The status word that MSDFIL keeps between calls.
i64 g_kept_status = 0;

void missing_file_warning(const MessageUnits& units, const std::string& file) {
  units.to_std_and_printing(
      file_box(kFileWarningBox, {"", "  Sparsity data file " + file + " not found.      ",
                                 "  A dense pattern is assumed.  This will cause the ",
                                 "  model to execute slower than normal.             "}));
}

void dense_refused_box(const MessageUnits& units, const std::string& file, i64 needed, i64 nz) {
  units.to_std_and_printing(file_box(
      kFileErrorBox, {"", "  Sparsity data file " + file + " not found.",
                      "  The dense pattern needs N*M =" + ft::fmt_i(needed, 20) + " non-zeros,",
                      "  but the column index array holds NZ =" + ft::fmt_i(nz, 20) + ".", "",
                      "  Action : Please supply this file or size the arrays for N*M."}));
}

void open_error_box(const MessageUnits& units, const std::string& file) {
  units.to_std(file_box(kFileErrorBox,
                        {"", "  Error opening sparsity data file " + file, open_action(file)}));
}

void read_error_box(const MessageUnits& units, const std::string& file) {
  units.to_std(file_box(kFileErrorBox, {"", "  Error reading sparsity data file " + file,
                                        "  Action : Please check for errors in this file."}));
}

void write_error_box(const MessageUnits& units, const std::string& file) {
  units.to_std(file_box(kFileErrorBox,
                        {"", "  Error writing sparsity data file " + file,
                         "  Action : Please check the space and access rights of its directory."}));
}

// N*M when both are not negative and the product fits, else -1.
i64 dense_size(i64 n, i64 m) {
  i64 r = 0;
  if (n < 0 || m < 0 || __builtin_mul_overflow(n, m, &r)) return -1;
  return r;
}

// The pattern of a full Jacobian: every row holds columns 1..N, each column its own group.
void fill_dense(i64 n, i64 m, i64* icol, i64* iptr, i64* igrp) {
  for (i64 i = 0; i <= m; ++i) iptr[i] = 1 + i * n;
  for (i64 i = 0; i < m; ++i)
    for (i64 j = 0; j < n; ++j) icol[i * n + j] = j + 1;
  for (i64 j = 0; j < n; ++j) igrp[j] = j + 1;
}

// The three tables as the file holds them, each to the empty line that ends it.
struct MsdTables {
  std::vector<i64> columns, pointers, groups;
};

// The tables after the titles; false on a short or malformed file. The rules between them are
// skipped by count: an empty line (which ends a table that holds values), the rule and an
// empty line.
bool read_tables(LineReader& in, MsdTables& t) {
  const auto next_table = [&](std::vector<i64>& values) {
    return read_int_section(in, values) && in.skip(values.empty() ? kHeaderLines : 2);
  };
  return in.skip(kTitles) && in.skip(kHeaderLines) && next_table(t.columns) &&
         next_table(t.pointers) && read_int_section(in, t.groups);
}

// The first count in which the file's tables disagree with the sizes N, M and NZ (those of
// the plant's MPD file): the line of each file; none when they agree.
std::optional<std::array<std::string, 2>> disagreement(const MsdTables& t, i64 n, i64 m, i64 nz,
                                                       const std::string& msd,
                                                       const std::string& mpd) {
  const auto held = [](const std::vector<i64>& v) { return static_cast<i64>(v.size()); };
  if (held(t.columns) != nz)
    return {{"  " + msd + " holds " + std::to_string(held(t.columns)) +
                 " non-zeros (Row Index Pointers)",
             "  " + mpd + " gives Nz = " + std::to_string(nz)}};
  if (held(t.pointers) != m + 1)
    return {{"  " + msd + " holds " + std::to_string(held(t.pointers)) +
                 " row pointers (Next Nonzero Pointers)",
             "  " + mpd + " gives M = " + std::to_string(m) + ", which takes " +
                 std::to_string(m + 1)}};
  if (!t.pointers.empty() && t.pointers.back() != nz + 1)
    return {{"  " + msd + " ends its last row at non-zero " + std::to_string(t.pointers.back() - 1),
             "  " + mpd + " gives Nz = " + std::to_string(nz)}};
  if (held(t.groups) != n)
    return {{"  " + msd + " holds " + std::to_string(held(t.groups)) +
                 " column groups (Variable Groups)",
             "  " + mpd + " gives N = " + std::to_string(n)}};
  return std::nullopt;
}

// Reads the file open on UNIT and compares it with the sizes: the tables when they agree,
// otherwise none, after the box that says why.
std::optional<MsdTables> read_checked(i64 unit, const MessageUnits& units, std::string_view dir,
                                      std::string_view name, i64 n, i64 m, i64 nz) {
  const std::string file = shown_file_name(dir, name, "MSD");
  LineReader in(unit);
  MsdTables t;
  if (!read_tables(in, t)) {
    read_error_box(units, file);
    return std::nullopt;
  }
  const std::string mpd = shown_file_name(dir, name, "MPD");
  const auto lines = disagreement(t, n, m, nz, file, mpd);
  if (!lines) return t;
  units.to_std_and_printing(
      file_box(kFileErrorBox, {"", "  Sparsity data file " + file + " does not agree",
                               "  with the model parameters file " + mpd + " :", "", (*lines)[0],
                               (*lines)[1], "", "  Action : Please make the two files agree."}));
  return std::nullopt;
}

// What the solver relies on in tables whose counts agree: each row's entries lie within the
// column index table and name variables 1..N once each, every variable has a group from 1
// on, and no row of the models' equations (all but the last NCXN rows, the connection
// equations) holds two variables of one group, since the differencing moves a group's
// variables together and gives each row's difference to the one variable of the group that
// it finds there. The lines that name the first fault and the action; none when all hold.
std::optional<std::array<std::string, 3>> content_fault(const MsdTables& t, i64 n, i64 ncxn,
                                                        const std::string& msd,
                                                        const std::string& mpd) {
  const i64 m = static_cast<i64>(t.pointers.size()) - 1;
  const auto row_text = [](i64 i) { return "row " + std::to_string(i); };
  const auto var_text = [](i64 j) { return "variable " + std::to_string(j); };
  if (!t.pointers.empty() && t.pointers.front() != 1)
    return {{"  " + msd + " starts row 1 at non-zero " + std::to_string(t.pointers.front()) +
                 ", not at 1",
             "  (Next Nonzero Pointers).", "  Action : Please start the row pointers at 1."}};
  for (i64 i = 1; i <= m; ++i)
    if (t.pointers[i] < t.pointers[i - 1])
      return {{"  " + msd + " ends " + row_text(i) + " at non-zero " +
                   std::to_string(t.pointers[i] - 1) + ", before its start " +
                   std::to_string(t.pointers[i - 1]),
               "  (Next Nonzero Pointers).",
               "  Action : Please let the row pointers rise from row to row."}};
  for (i64 j = 1; j <= n; ++j)
    if (t.groups[j - 1] < 1)
      return {{"  " + msd + " gives " + var_text(j) + " group " + std::to_string(t.groups[j - 1]),
               "  (Variable Groups).", "  Action : Please number the groups from 1 on."}};
  // Where each variable was last seen (its row), and the groups of a row with their members
  // in row order.
  std::vector<i64> seen_in(static_cast<flen>(n), 0);
  std::vector<std::pair<i64, i64>> row_groups;
  const i64 model_rows = m - std::clamp<i64>(ncxn, 0, m);
  for (i64 i = 1; i <= m; ++i) {
    row_groups.clear();
    for (i64 k = t.pointers[i - 1]; k < t.pointers[i]; ++k) {
      const i64 j = t.columns[static_cast<flen>(k - 1)];
      if (j < 1 || j > n)
        return {
            {"  " + msd + " puts " + var_text(j) + " in " + row_text(i) + " (Row Index Pointers)",
             "  " + mpd + " gives N = " + std::to_string(n),
             "  Action : Please name variables 1 to N only."}};
      if (seen_in[j - 1] == i)
        return {{"  " + msd + " puts " + var_text(j) + " twice in " + row_text(i),
                 "  (Row Index Pointers).", "  Action : Please list each variable once in a row."}};
      seen_in[j - 1] = i;
      row_groups.emplace_back(t.groups[j - 1], j);
    }
    if (i > model_rows) continue;
    std::stable_sort(row_groups.begin(), row_groups.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto shared =
        std::adjacent_find(row_groups.begin(), row_groups.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; });
    if (shared != row_groups.end())
      return {{"  " + msd + " puts variables " + std::to_string(shared->second) + " and " +
                   std::to_string(std::next(shared)->second) + " of group " +
                   std::to_string(shared->first) + " in " + row_text(i),
               "  (Variable Groups): a group's variables are differenced together.",
               "  Action : Please give variables that share a row different groups."}};
  }
  return std::nullopt;
}

void write_section(RecordWriter& out, const std::string& rule, std::span<const i64> values) {
  out.line("");
  out.line(rule);
  out.line("");
  out.int_table(values);
}

std::span<const i64> table(const i64* values, i64 count) {
  return {values, static_cast<flen>(std::max<i64>(count, 0))};
}

}  // namespace

void reset_msd_state() {
  g_kept_status = 0;
}

i64 check_msd_file(std::string_view name, i64 n, i64 m, i64 nz, i64 ncxn) {
  const MessageUnits units = MessageUnits::current();
  const i64 unit = OPTUIO.data_unit;
  i64 status = 0;
  VUK_OPEN(&unit, " ", name.data(), "MSD", "STATUS=OLD, READONLY", &status, 1, name.size(), 3, 20);
  const std::string file = shown_file_name(" ", name, "MSD");
  if (status != 0) {
    open_error_box(units, file);
    return -1;
  }
  const std::optional<MsdTables> t = read_checked(unit, units, " ", name, n, m, nz);
  VUK_CLOSE(&unit, "STATUS=KEEP", &status, 11);
  if (!t) return -1;
  const auto fault = content_fault(*t, n, ncxn, file, shown_file_name(" ", name, "MPD"));
  if (!fault) return 0;
  units.to_std_and_printing(
      file_box(kFileErrorBox, {"", "  Sparsity data file " + file + " cannot serve the solver:", "",
                               (*fault)[0], (*fault)[1], "", (*fault)[2]}));
  return -1;
}

}  // namespace vuk::datafiles

using vuk::flen;
using vuk::i64;

extern "C" {

void VUK_MSDFIL(const char* dir, const char* name, const char* title, const i64* n, const i64* m,
                const i64* nz, i64* icol, i64* iptr, i64* igrp, const i64* mode, i64* istat,
                flen dir_len, flen name_len, flen title_len) {
  using namespace vuk::datafiles;
  if (*mode != 0 && *mode != 1) return;
  const MessageUnits units = MessageUnits::current();
  const std::string file =
      shown_file_name(vuk::fview(dir, dir_len), vuk::fview(name, name_len), "MSD");
  const i64 unit = OPTUIO.data_unit;
  i64 status = 0;

  if (*mode == 1) {
    VUK_OPEN(&unit, dir, name, "MSD", "STATUS=OLD, READONLY", &status, dir_len, name_len, 3, 20);
    if (status != 0 && ft::inquire_file(file).exists) {
      // A file that is there but cannot be read is no missing file: no dense pattern for it.
      open_error_box(units, file);
      *istat = -1;
      return;
    }
    if (status != 0) {
      const i64 needed = dense_size(*n, *m);
      if (needed < 0 || needed > *nz) {
        dense_refused_box(units, file, needed, *nz);
        *istat = -1;
        return;
      }
      *istat = 0;
      missing_file_warning(units, file);
      if (OPTPM2.solution_mode == 0) VUK_PAUSE();
      fill_dense(*n, *m, icol, iptr, igrp);
      return;
    }
    const std::optional<MsdTables> t = read_checked(unit, units, vuk::fview(dir, dir_len),
                                                    vuk::fview(name, name_len), *n, *m, *nz);
    VUK_CLOSE(&unit, "STATUS=KEEP", &status, 11);
    *istat = status;
    if (!t) {
      *istat = -1;
      return;
    }
    // The sizes agree with the file, so each table fills its array exactly.
    std::copy(t->columns.begin(), t->columns.end(), icol);
    std::copy(t->pointers.begin(), t->pointers.end(), iptr);
    std::copy(t->groups.begin(), t->groups.end(), igrp);
    return;
  }

  VUK_OPEN(&unit, dir, name, "MSD", "STATUS=NEW", &status, dir_len, name_len, 3, 10);
  if (status != 0) {
    open_error_box(units, file);
    *istat = status;
    return;
  }
  bool written = true;
  {
    RecordWriter out(unit);
    for (int k = 0; k < kTitles; ++k)
      out.line(vuk::fpad(vuk::fview(title + k * title_len, title_len), kLineLen));
    write_section(out, kColumnsRule, table(icol, *nz));
    write_section(out, kPointersRule, table(iptr, *m + 1));
    write_section(out, kGroupsRule, table(igrp, *n));
    written = out.flush();
  }
  VUK_CLOSE(&unit, "STATUS=KEEP", &status, 11);
  *istat = status;
  if (!written) {
    write_error_box(units, file);
    *istat = -1;
  }
}

void MSDFIL(const i64* n, const i64* m, const i64* nz, i64* icol, i64* iptr, i64* igrp,
            const i64* mode, i64* ierr) {
  using namespace vuk::datafiles;
  const std::string_view path = problem_base_name();
  VUK_MSDFIL(" ", path.data(), &OPTLBL.line[0][0], n, m, nz, icol, iptr, igrp, mode, &g_kept_status,
             1, path.size(), VUK_LABEL_WIDTH);
  if (g_kept_status != 0) *ierr = vuk::kTrue;
}

}  // extern "C"
