// The sizes a collocation model takes in the solver's arrays, read from its MCD file without
// the messages of a set-up.
#include "dmd/collocation_sizes.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "dmd/mcd_file.h"
#include "include/fstring.h"
#include "runtime/file_options.h"

namespace vuk::dmd {
namespace {

// Larger counts are not read here: the set-up refuses them against its compiled maxima.
constexpr i64 kMostRead = 1'000'000;
constexpr flen kTitleLen = 80;

struct McdCounts {
  i64 ny = 0, nu = 0, nuv = 0, nzero = 0, neq = 0, ns = 0, nerr = 0;
  std::vector<i64> ntdmd;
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
  return r;
}

}  // namespace

CollocationSizes collocation_layout(i64 ny, i64 nu, i64 nzero, i64 neq, i64 ns, i64 nyi) {
  return {ny * nyi + nu, nzero + neq * (nyi - ns) + ny * (ns - 1)};
}

std::optional<CollocationSizes> mcd_file_sizes(std::string_view dir, std::string_view name) {
  const auto readable = [](i64 count) { return count >= 0 && count <= kMostRead; };
  // The first read finds the numbers of splines and variables, the second reads the file
  // with room for them.
  const McdCounts first = read_counts(dir, name, 1, 1);
  if (first.nerr < 0 || first.ns < 1 || !readable(first.ns) || !readable(first.ny))
    return std::nullopt;
  const McdCounts c = read_counts(dir, name, first.ns, std::max<i64>(first.ny, 1));
  if (c.nerr != 0 || !readable(c.nu) || !readable(c.nzero) || !readable(c.neq)) return std::nullopt;
  i64 nyi = 0;
  for (const i64 points : c.ntdmd) nyi += points;
  return collocation_layout(c.ny, c.nu, c.nzero, c.neq, c.ns, nyi);
}

}  // namespace vuk::dmd
