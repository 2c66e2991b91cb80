// Test fixture of the MCD collocation data file: the arguments of a VUK_MCDFIL call in arrays
// sized exactly to their capacities with guard words around them, a temporary model
// directory, and the STD and OUT units captured.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dmd/vuk_dmd.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "support/captured_units.h"

namespace vuk::testing {

// An array of N elements with guard elements on both sides.
template <class T>
class Guarded {
 public:
  Guarded(std::size_t n, T fill, T guard) : v_(n + 2 * kGuards, fill), guard_(guard) {
    for (std::size_t k = 0; k < kGuards; ++k) v_[k] = v_[v_.size() - 1 - k] = guard;
  }
  T* data() { return v_.data() + kGuards; }
  T& operator[](std::size_t k) { return v_[kGuards + k]; }
  bool intact() const {
    for (std::size_t k = 0; k < kGuards; ++k)
      if (!(v_[k] == guard_) || !(v_[v_.size() - 1 - k] == guard_)) return false;
    return true;
  }

 private:
  static constexpr std::size_t kGuards = 4;
  std::vector<T> v_;
  T guard_;
};

inline constexpr std::size_t kMcdNameLen = 30;
inline constexpr std::size_t kMcdTitleLen = 80;

struct McdArgs {
  i64 nsi, nymax;
  std::string title = std::string(5 * kMcdTitleLen, '?');
  i64 ny = 0, nu = 0, nuv = -9, nzero = 0, neq = 0, ns = 0, method = -9, nerr = 0;
  double dz = -9.0, zstop = -9.0;
  Guarded<double> zf;
  Guarded<i64> ntdmd, iusm, iuseq;
  Guarded<double> ystart, yend, uinit, uinit2;
  Guarded<char> yname, uname;

  McdArgs(i64 nsi_, i64 nymax_)
      : nsi(nsi_),
        nymax(nymax_),
        zf(static_cast<std::size_t>(nsi_ + 1), 0.0, -1e300),
        ntdmd(static_cast<std::size_t>(nsi_), 0, -99),
        iusm(static_cast<std::size_t>(nymax_), 0, -99),
        iuseq(static_cast<std::size_t>(nymax_), 0, -99),
        ystart(static_cast<std::size_t>(nymax_), -5.0, -1e300),
        yend(static_cast<std::size_t>(nymax_), -5.0, -1e300),
        uinit(static_cast<std::size_t>(nymax_), -5.0, -1e300),
        uinit2(static_cast<std::size_t>(nymax_), -5.0, -1e300),
        yname(static_cast<std::size_t>(nymax_) * kMcdNameLen, '?', '#'),
        uname(static_cast<std::size_t>(nymax_) * kMcdNameLen, '?', '#') {}

  void call(const std::string& dir, const std::string& name, i64 mode) {
    VUK_MCDFIL(dir.data(), name.data(), title.data(), &ny, &nu, &nuv, &nzero, &neq, &ns, &nsi, &dz,
               &zstop, &method, zf.data(), ntdmd.data(), iusm.data(), iuseq.data(), &mode, &nymax,
               ystart.data(), yend.data(), yname.data(), uname.data(), uinit.data(), uinit2.data(),
               &nerr, dir.size(), name.size(), kMcdTitleLen, kMcdNameLen, kMcdNameLen);
  }
  bool guards_intact() const {
    return zf.intact() && ntdmd.intact() && iusm.intact() && iuseq.intact() && ystart.intact() &&
           yend.intact() && uinit.intact() && uinit2.intact() && yname.intact() && uname.intact();
  }
  std::string title_line(int k) const { return title.substr((k - 1) * kMcdTitleLen, kMcdTitleLen); }
  std::string yname_of(i64 i) { return std::string(&yname[(i - 1) * kMcdNameLen], kMcdNameLen); }
  std::string uname_of(i64 i) { return std::string(&uname[(i - 1) * kMcdNameLen], kMcdNameLen); }
  std::vector<i64> orders() {
    std::vector<i64> out;
    for (i64 e = 0; e < nsi; ++e) out.push_back(ntdmd[e]);
    return out;
  }
};

class McdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VUK_SETDEF();
    units_.emplace_back(new CapturedUnits({OPTUIO.std_unit, OPTUIO.out_unit}));
    dir_ = units_.back()->dir().string() + "/";
  }
  void TearDown() override { units_.clear(); }

  // Writes <dir>NAME.MCD with LINES.
  void write_file(const std::vector<std::string>& lines, const std::string& name = "model") {
    std::ofstream out(dir_ + name + ".MCD", std::ios::binary);
    for (const std::string& l : lines) out << l << '\n';
  }
  std::vector<std::string> file_lines(const std::string& name = "model") const {
    std::vector<std::string> out;
    std::ifstream in(dir_ + name + ".MCD", std::ios::binary);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  std::vector<std::string> std_lines() const { return units_.back()->records(OPTUIO.std_unit); }
  std::vector<std::string> out_lines() const { return units_.back()->records(OPTUIO.out_unit); }
  std::string file_name(const std::string& name = "model") const { return dir_ + name + ".MCD"; }

  std::vector<std::unique_ptr<CapturedUnits>> units_;
  std::string dir_;
};

}  // namespace vuk::testing
