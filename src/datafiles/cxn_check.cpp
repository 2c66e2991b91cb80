// The check of a plant connection (CXN) file against the files whose sizes its tables place:
// the MPD file's N, M and Nz, the row pointers of the sparsity pattern, and the layout a model
// takes from a file of its own, which the caller reads. The build runs it before it generates
// a solver, the solver at its start, so that no table that places a model's variables,
// equations or Jacobian entries outside the solver's arrays reaches a model call.
#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/cxn_file.h"
#include "datafiles/file_messages.h"
#include "datafiles/model_list.h"
#include "datafiles/mpd_file.h"
#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "runtime/vuk_runtime.h"

namespace vuk::datafiles {
namespace {

constexpr flen kNameLen = 80;
// The element length of the model and plant texts that the build's check reads.
constexpr flen kTextLen = 32;
constexpr i64 kHeaderOnly = 4;
constexpr i64 kToConnections = 5;

// The tables the solver lays its models out by, NMODEL + 1 entries each (1-based views), and
// the connection pairs, 2 NCXN entries.
struct CxnTables {
  i64 nmodel, ncxn;
  const i64 *ima, *imb, *imc, *imd, *ime, *icxa;
};

// What the tables are compared with.
struct PlantSizes {
  i64 n, m;
  std::optional<i64> nz;                // the MPD file's Nz when the plant has an MSD file
  std::function<i64(i64)> row_start;    // the first non-zero of row i = 1..M + 1
  std::span<const std::string> models;  // the MPD file's model list entries, "NAME, CLASS"
  const OwnLayoutOf& own_layout;
};

// The file names as the messages show them.
struct PlantFiles {
  std::string cxn, mpd, msd;
};

// A disagreement: the file the connection file disagrees with (empty: with itself), what its
// table holds and what the other side gives.
struct Refusal {
  std::string with;
  std::string held, given;
  std::string action = "";  // empty: the action the box gives by WITH
};

// The connection equations are the last of the MPD file's equations.
std::optional<Refusal> too_many_connections(i64 ncxn, i64 m, const PlantFiles& f) {
  if (ncxn <= m) return std::nullopt;
  return Refusal{"the model parameters file " + f.mpd,
                 "  " + f.cxn + " holds " + std::to_string(ncxn) + " connection equations",
                 "  " + f.mpd + " gives M = " + std::to_string(m)};
}

class CxnCheck {
 public:
  CxnCheck(const CxnTables& t, const PlantSizes& s, const PlantFiles& f) : t_(t), s_(s), f_(f) {}

  std::optional<Refusal> run() const {
    const i64 ncxn = t_.ncxn;
    if (auto r = too_many_connections(ncxn, s_.m, f_)) return r;
    const std::string mpd_n = f_.mpd + " gives N = " + str(s_.n) + ": ";
    const std::string mpd_m = f_.mpd + " gives M = " + str(s_.m) + ": ";
    const Table variables{3, "first variables", t_.imc, 1, "variables", t_.ima};
    const Table equations{4, "first equations", t_.imd, 2, "equations", t_.imb};
    const Table nonzeros{5, "first non-zeros", t_.ime, 0, "", nullptr};
    if (auto r = positions(variables, {s_.n + 1, mpd_n + "the table ends at N + 1 = "})) return r;
    if (auto r = counts(variables)) return r;
    if (auto r = positions(equations,
                           {s_.m + 1 - ncxn, mpd_m + (ncxn > 0 ? "the table ends at M + 1 - NCXN = "
                                                               : "the table ends at M + 1 = ")}))
      return r;
    if (auto r = counts(equations)) return r;
    const End nz_end =
        s_.nz ? End{*s_.nz + 1 - 2 * ncxn, f_.mpd + " gives Nz = " + str(*s_.nz) +
                                               (ncxn > 0 ? ": the table ends at Nz + 1 - 2 NCXN = "
                                                         : ": the table ends at Nz + 1 = ")}
              : End{s_.row_start(s_.m + 1 - ncxn), "without " + f_.msd +
                                                       " every row holds N = " + str(s_.n) +
                                                       " non-zeros: the table ends at "};
    if (auto r = positions(nonzeros, nz_end)) return r;
    if (auto r = row_starts(nonzeros)) return r;
    if (auto r = connections()) return r;
    return own_layouts();
  }

 private:
  // A table of first positions, and the table of counts that goes with it.
  struct Table {
    int number;
    std::string_view what;
    const i64* first;
    int counts_number;
    std::string_view counted;
    const i64* counts;
  };

  static std::string str(i64 v) { return std::to_string(v); }
  std::string mpd_with() const { return "the model parameters file " + f_.mpd; }
  std::string entry(int table, std::string_view what, i64 k, i64 v) const {
    return "  " + f_.cxn + " table " + str(table) + " (" + std::string(what) + "), entry " +
           str(k) + " = " + str(v);
  }
  static i64 at(const i64* values, i64 k) { return values[k - 1]; }

  // Where a table of first positions ends, and the reason, to which the value is added.
  struct End {
    i64 value;
    std::string reason;
  };

  // Entry 1 is 1, every other entry lies from the one before it to the end, which the last one
  // is.
  std::optional<Refusal> positions(const Table& t, const End& end) const {
    const i64 last = t_.nmodel + 1;
    const auto held = [&](i64 k) { return entry(t.number, t.what, k, at(t.first, k)); };
    if (at(t.first, 1) != 1) return Refusal{"", held(1), "  the first model begins at 1"};
    for (i64 k = 2; k <= last; ++k) {
      const i64 v = at(t.first, k), before = at(t.first, k - 1);
      if (v < before)
        return Refusal{"", held(k),
                       "  entry " + str(k - 1) + " = " + str(before) + ": entries do not fall"};
      if ((k < last && v > end.value) || (k == last && v != end.value))
        return Refusal{mpd_with(), held(k), "  " + end.reason + str(end.value)};
    }
    return std::nullopt;
  }

  // Model k has as many as its first positions k and k + 1 place.
  std::optional<Refusal> counts(const Table& t) const {
    for (i64 k = 1; k <= t_.nmodel; ++k) {
      const i64 a = at(t.first, k), b = at(t.first, k + 1);
      if (at(t.counts, k) == b - a) continue;
      return Refusal{
          "", entry(t.counts_number, "numbers of " + std::string(t.counted), k, at(t.counts, k)),
          "  table " + str(t.number) + " (" + std::string(t.what) + ") places " + str(b - a) +
              ": entries " + str(k) + " and " + str(k + 1) + " = " + str(a) + " and " + str(b)};
    }
    return std::nullopt;
  }

  // Each model's rows begin at the non-zero where the pattern begins its first row; the
  // first positions of the equations are known to lie in 1..M + 1 - NCXN by now.
  std::optional<Refusal> row_starts(const Table& t) const {
    for (i64 k = 1; k <= t_.nmodel + 1; ++k) {
      const i64 row = at(t_.imd, k), begins = s_.row_start(row);
      if (at(t.first, k) == begins) continue;
      const std::string where =
          "row " + str(row) + " (table 4, entry " + str(k) + ") at non-zero " + str(begins);
      if (s_.nz)
        return Refusal{"the sparsity data file " + f_.msd,
                       entry(t.number, t.what, k, at(t.first, k)),
                       "  " + f_.msd + " begins " + where};
      return Refusal{mpd_with(), entry(t.number, t.what, k, at(t.first, k)),
                     "  the dense pattern (no " + f_.msd + ") begins " + where};
    }
    return std::nullopt;
  }

  // Each connection equation ties two of the N variables.
  std::optional<Refusal> connections() const {
    for (i64 k = 1; k <= 2 * t_.ncxn; ++k) {
      const i64 v = at(t_.icxa, k);
      if (v >= 1 && v <= s_.n) continue;
      return Refusal{
          mpd_with(), entry(7, "connection variables", k, v),
          "  " + f_.mpd + " gives N = " + str(s_.n) + ": a variable lies in 1 to " + str(s_.n)};
    }
    return std::nullopt;
  }

  // A model with a layout of its own takes the variables and equations that layout gives.
  std::optional<Refusal> own_layouts() const {
    const i64 listed = std::min<i64>(t_.nmodel, static_cast<i64>(s_.models.size()));
    for (i64 k = 1; k <= listed; ++k) {
      const ModelEntry model = split_model_entry(s_.models[static_cast<flen>(k - 1)]);
      const auto layout = s_.own_layout(model);
      if (!layout) continue;
      const auto refuse = [&](int table, std::string_view counted, i64 v, i64 laid) {
        return Refusal{layout->with, entry(table, "numbers of " + std::string(counted), k, v),
                       "  " + layout->file + " lays out " + str(laid) + " " + std::string(counted) +
                           " for model " + str(k) + ", " + model.name};
      };
      if (at(t_.ima, k) != layout->n) return refuse(1, "variables", at(t_.ima, k), layout->n);
      if (at(t_.imb, k) != layout->m) return refuse(2, "equations", at(t_.imb, k), layout->m);
    }
    return std::nullopt;
  }

  const CxnTables& t_;
  const PlantSizes& s_;
  const PlantFiles& f_;
};

// The box of a refusal on STD, and on OUT when printing; -1.
i64 refuse(const PlantFiles& f, const Refusal& r) {
  const bool itself = r.with.empty();
  MessageUnits::current().to_std_and_printing(file_box(
      kFileErrorBox,
      {"", "  Plant connection data file " + f.cxn + " does not agree",
       "  with " + (itself ? std::string("itself") : r.with) + " :", "", r.held, r.given, "",
       !r.action.empty() ? r.action
       : itself          ? "  Action : Please correct this file."
                         : "  Action : Please make the two files agree."}));
  return -1;
}

PlantFiles plant_files(std::string_view name) {
  const std::string base = fpad(name, kNameLen);
  return {std::string(frtrim(cxn_file_name(base, static_cast<i64>(ftext_len(name)) + 1))),
          shown_file_name(" ", name, "MPD"), shown_file_name(" ", name, "MSD")};
}

// Where row I of the dense pattern of N columns begins, held within the integers.
i64 dense_row_start(i64 n, i64 i) {
  i64 r = 0;
  if (__builtin_mul_overflow(i - 1, n, &r) || __builtin_add_overflow(r, 1, &r))
    return std::numeric_limits<i64>::max();
  return r;
}

// The variables a row holds, as a message names them: all of them when they are few.
std::string variables_text(i64 count, const std::function<i64(i64)>& column) {
  constexpr i64 kListed = 5;
  if (count == 0) return "no variable";
  if (count == 1) return "variable " + std::to_string(column(1));
  const i64 listed = count <= kListed ? count - 1 : kListed - 1;
  std::string s = "variables " + std::to_string(column(1));
  for (i64 p = 2; p <= listed; ++p) s += ", " + std::to_string(column(p));
  if (count <= kListed) return s + " and " + std::to_string(column(count));
  return s + " and " + std::to_string(count - listed) + " more";
}

// The solver sets the Jacobian of the connection rows without a look at the pattern: from the
// first connection row's first entry on, each row's two entries get +1 and -1 in turn. That
// is the derivative of x(a) - x(b) only when connection row q holds exactly the two
// variables of pair q, a first, then b. ICOL holds the sparsity file's column indices (none:
// the dense pattern of N columns in every row); the tables agree with each other and with
// the pattern's row starts by now.
std::optional<Refusal> connection_rows(const CxnTables& t, const PlantSizes& s, const PlantFiles& f,
                                       std::span<const i64> icol) {
  const auto str = [](i64 v) { return std::to_string(v); };
  for (i64 q = 1; q <= t.ncxn; ++q) {
    const i64 row = s.m - t.ncxn + q;
    const i64 a = t.icxa[2 * q - 2], b = t.icxa[2 * q - 1];
    // The row's entries, held within the column indices.
    const i64 end = s.nz ? *s.nz + 1 : std::numeric_limits<i64>::max();
    const i64 first = std::clamp<i64>(s.row_start(row), 1, end);
    const i64 count = s.nz ? std::clamp<i64>(s.row_start(row + 1), first, end) - first : s.n;
    const std::function<i64(i64)> column = [&](i64 p) {
      return s.nz ? icol[static_cast<flen>(first + p - 2)] : p;
    };
    if (count == 2 && column(1) == a && column(2) == b) continue;
    const std::string pair = "  " + f.cxn + " table 7 (connection variables), entries " +
                             str(2 * q - 1) + " and " + str(2 * q) + " = " + str(a) + " and " +
                             str(b);
    const std::string where = "row " + str(row) + " (connection equation " + str(q) + ") holds " +
                              variables_text(count, column);
    if (s.nz)
      return Refusal{"the sparsity data file " + f.msd, pair, "  " + f.msd + " " + where,
                     "  Action : Please let the row hold just the pair's two variables, in order."};
    return Refusal{"the model parameters file " + f.mpd, pair,
                   "  in the dense pattern (no " + f.msd + ") " + where,
                   "  Action : Please supply " + f.msd + ", each connection row holding its pair."};
  }
  return std::nullopt;
}

// Each model line names the model of the MPD file's class line of its number, as
// "<plant>$<model>" or "<model>", in any case (the readers upper-case model names).
std::optional<Refusal> model_lines(const PlantFiles& f, std::string_view mname,
                                   std::span<const std::string> models) {
  for (flen k = 0; k < models.size() && (k + 1) * kTextLen <= mname.size(); ++k) {
    const std::string_view word = frtrim(mname.substr(k * kTextLen, kTextLen));
    const auto dollar = word.rfind('$');
    const std::string_view named =
        dollar == std::string_view::npos ? word : word.substr(dollar + 1);
    const std::string model = split_model_entry(models[k]).name;
    if (fupper(named) == fupper(model)) continue;
    const std::string number = std::to_string(k + 1);
    return Refusal{"the model parameters file " + f.mpd,
                   "  " + f.cxn + " model line " + number + " names " + std::string(word),
                   "  " + f.mpd + " class line " + number + " names " + model};
  }
  return std::nullopt;
}

}  // namespace

i64 check_cxn_layout(std::string_view name, i64 nmodel, i64 n, i64 m, std::optional<i64> nz,
                     std::span<const std::string> models, const OwnLayoutOf& own_layout,
                     i64 plant_room) {
  const PlantFiles files = plant_files(name);
  const std::string base = fpad(name, kNameLen);
  const i64 ipos = static_cast<i64>(ftext_len(name)) + 1;

  // The header first: the counts that size the tables.
  i64 count = nmodel, ncxn = 0, nplant = 0, unused = 0, status = 0;
  i64 mode = kHeaderOnly;
  const i64 one_plant = 1;
  char text[1] = {' '};
  VUK_CXNFIL2(&count, &ncxn, &unused, &unused, &unused, &unused, &unused, &unused, &unused,
              base.data(), &ipos, text, &unused, text, &unused, text, &unused, &unused, text,
              &unused, &nplant, &one_plant, &unused, &unused, &mode, &status, base.size(), 1, 1, 1,
              1);
  if (status < 0) return -1;
  if (const auto r = too_many_connections(ncxn, m, files)) return refuse(files, *r);
  // The solver's start reads the plant records into room for PLANT_ROOM of them.
  if (nplant > plant_room) {
    const auto plants = [](i64 k) { return std::to_string(k) + (k == 1 ? " plant" : " plants"); };
    return refuse(files, {"the solver's start",
                          "  " + files.cxn + " holds " + plants(nplant) + " (Number of plants)",
                          "  the solver's start reads " + plants(plant_room),
                          "  Action : Please give the file " + plants(plant_room) + "."});
  }

  // Then the tables up to the connection pairs.
  const auto nm = static_cast<flen>(std::max<i64>(count, 0));
  const auto nc = static_cast<flen>(ncxn);
  const i64 lplant = std::max<i64>(plant_room, 1);
  const auto np = static_cast<flen>(lplant);
  std::vector<i64> ima(nm + 1), imb(nm + 1), imc(nm + 1), imd(nm + 1), ime(nm + 1), imf(nm + 1),
      icxa(2 * nc + 1), mtxpos(nm + 1), mindex(nm + 1), pindex(np), pint(2 * np);
  std::string mtext((nm + 1) * kTextLen, ' '), mname((nm + 1) * kTextLen, ' '),
      pname(np * kTextLen, ' '), ptext(np * kTextLen, ' ');
  mode = kToConnections;
  VUK_CXNFIL2(&count, &ncxn, ima.data(), imb.data(), imc.data(), imd.data(), ime.data(),
              icxa.data(), imf.data(), base.data(), &ipos, mtext.data(), mtxpos.data(),
              mname.data(), &unused, pname.data(), mindex.data(), pindex.data(), ptext.data(),
              pint.data(), &nplant, &lplant, &unused, &unused, &mode, &status, base.size(),
              kTextLen, kTextLen, kTextLen, kTextLen);
  if (status < 0) return -1;
  if (const auto r = model_lines(files, mname, models)) return refuse(files, *r);

  // The row pointers of the sparsity file (which agrees with the MPD file by now), or of the
  // dense pattern without one.
  std::vector<i64> iptr, icol;
  if (nz) {
    std::vector<i64> igrp(static_cast<flen>(std::max<i64>(n, 1)));
    icol.assign(static_cast<flen>(std::max<i64>(*nz, 1)), 0);
    iptr.assign(static_cast<flen>(m) + 1, 0);
    std::array<char, kNameLen> title;
    fblank(title.data(), title.size());
    const i64 read = 1;
    status = 0;
    VUK_MSDFIL(" ", name.data(), title.data(), &n, &m, &*nz, icol.data(), iptr.data(), igrp.data(),
               &read, &status, 1, name.size(), title.size());
    if (status != 0) return -1;
  }
  const PlantSizes sizes{
      n,      m,
      nz,     [&](i64 i) { return nz ? iptr[static_cast<flen>(i - 1)] : dense_row_start(n, i); },
      models, own_layout};
  const CxnTables tables{count,      ncxn,       ima.data(), imb.data(),
                         imc.data(), imd.data(), ime.data(), icxa.data()};
  auto refusal = CxnCheck(tables, sizes, files).run();
  if (!refusal) refusal = connection_rows(tables, sizes, files, icol);
  return refusal ? refuse(files, *refusal) : 0;
}

void check_cxn_tables(std::string_view plant, i64 n, i64 m, i64 nmodel, i64 ncxn, const i64* ima,
                      const i64* imb, const i64* imc, const i64* imd, const i64* ime,
                      const i64* icxa, const i64* iptr, std::span<const std::string> models,
                      const OwnLayoutOf& own_layout, i64& istat) {
  const i64 nm = std::max<i64>(nmodel, 0);
  // The solver read its row pointers through the MPD file's sizes: with an MSD file they end
  // at its Nz.
  i64 io_status = 0;
  const bool has_msd = sparsity_file_exists(" ", plant, io_status);
  const std::optional<i64> nz = has_msd && m >= 0 ? std::optional<i64>(iptr[m] - 1) : std::nullopt;
  const PlantSizes sizes{n, m, nz, [iptr](i64 i) { return iptr[i - 1]; }, models, own_layout};
  const CxnTables tables{nm, std::max<i64>(ncxn, 0), ima, imb, imc, imd, ime, icxa};
  const PlantFiles files = plant_files(plant);
  if (const auto refusal = CxnCheck(tables, sizes, files).run()) istat = refuse(files, *refusal);
}

}  // namespace vuk::datafiles
