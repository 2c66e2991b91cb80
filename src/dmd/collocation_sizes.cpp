// The sizes a collocation model takes in the solver's arrays, read from its MCD file without
// the messages of a set-up.
#include "dmd/collocation_sizes.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "dmd/mcd_file.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "runtime/file_options.h"
#include "runtime/vuk_runtime.h"

namespace vuk::dmd {
namespace {

// Larger counts are not read here: the set-up refuses them against its compiled maxima.
constexpr i64 kMostRead = 1'000'000;
constexpr flen kTitleLen = 80;

struct McdCounts {
  i64 ny = 0, nu = 0, nuv = 0, nzero = 0, neq = 0, ns = 0, nerr = 0;
  std::vector<i64> ntdmd;
  std::string file;
  i64 keyword_lines = 0;
  std::optional<McdFault> fault;
};

// One quiet read with room for NSI splines and NYMAX discretised variables.
McdCounts read_counts(std::string_view dir, std::string_view name, i64 nsi, i64 nymax) {
  McdCounts r;
  r.ntdmd.assign(static_cast<flen>(nsi), 0);
  std::vector<i64> iusm(static_cast<flen>(nymax)), iuseq(static_cast<flen>(nymax));
  std::vector<double> zf(static_cast<flen>(nsi) + 1);
  std::array<char, 5 * kTitleLen> title;
  double dz = 0.0, zstop = 0.0, scratch[4] = {};
  char names[2] = {' ', ' '};
  i64 method = 0;
  McdCall c{dir,       name,     title.data(), kTitleLen,      &r.ny,       &r.nu,
            &r.nuv,    &r.nzero, &r.neq,       &r.ns,          nsi,         &dz,
            &zstop,    &method,  zf.data(),    r.ntdmd.data(), iusm.data(), iuseq.data(),
            1,         nymax,    &scratch[0],  &scratch[1],    &names[0],   1,
            &names[1], 1,        &scratch[2],  &scratch[3],    &r.nerr,     {},
            true};
  c.file = std::string(frtrim(runtime::file_name(c.dir, c.name, "MCD")));
  read_mcd(c);
  r.file = c.file;
  r.keyword_lines = c.keyword_lines;
  if (c.fault_line != 0) r.fault = McdFault{c.fault_line, c.fault_text, c.fault_reason};
  return r;
}

}  // namespace

CollocationSizes collocation_layout(i64 ny, i64 nu, i64 nzero, i64 neq, i64 ns, i64 nyi) {
  return {ny * nyi + nu, nzero + neq * (nyi - ns) + ny * (ns - 1)};
}

McdCheck check_mcd_file(std::string_view dir, std::string_view name) {
  const auto fault = [](std::string file, i64 line, std::string text, std::string reason) {
    return McdCheck{std::move(file), std::nullopt,
                    McdFault{line, std::move(text), std::move(reason)}};
  };
  const McdCounts first = read_counts(dir, name, 1, 1);
  if (first.nerr < 0) {
    i64 exists = 0, ierr = 0;
    char answer[8];
    i64 unit = OPTUIO.data_unit;
    const std::string d = dir.empty() ? " " : std::string(dir), n = std::string(name);
    VUK_INQUIRE(&unit, d.data(), n.data(), "MCD", "EXIST", answer, &exists, &ierr, d.size(),
                n.size(), 3, 5, sizeof answer);
    return fault(first.file, 0, "",
                 is_true(exists) ? "The file cannot be read." : "The file does not exist.");
  }
  // Counts beyond what is read here are only held to their maxima.
  if (first.ns > kMostRead || first.ny > kMostRead)
    return {first.file, McdLayout{std::nullopt, first.ny, first.ns, 0}, std::nullopt};
  const McdCounts c =
      read_counts(dir, name, std::max<i64>(first.ns, 1), std::max<i64>(first.ny, 1));
  if (c.keyword_lines == 0) return fault(c.file, 0, "", "The file holds no keyword line.");
  if (c.fault) return {c.file, std::nullopt, c.fault};
  if (c.ns < 1) return fault(c.file, 0, "", "The file gives no spline (Number of splines).");
  for (const auto& [count, label] :
       {std::pair{c.ny, "discretized variables"}, std::pair{c.nu, "nondiscretized variables"},
        std::pair{c.nzero, "initial equations"}, std::pair{c.neq, "discretized equations"}})
    if (count < 0)
      return fault(c.file, 0, "", "The file gives " + std::to_string(count) + " " + label + ".");
  i64 nyi = 0, most = 0;
  for (const i64 points : c.ntdmd) {
    nyi += points;
    most = std::max(most, points);
  }
  return {c.file,
          McdLayout{collocation_layout(c.ny, c.nu, c.nzero, c.neq, c.ns, nyi), c.ny, c.ns, most},
          std::nullopt};
}

}  // namespace vuk::dmd
