// Test fixture for the model data files: default options, a fresh directory for the files,
// the STD and OUT units captured, and a model's arrays sized exactly to N and M.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/mpd_file.h"
#include "datafiles/msd_file.h"
#include "datafiles/ruv_text.h"
#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/units.h"
#include "runtime/file_layer.h"
#include "runtime/file_options.h"
#include "support/captured_units.h"

namespace vuk::testing {

// The arrays of one model's variable description, each exactly as long as N or M.
struct RuvArrays {
  explicit RuvArrays(i64 n_, i64 m_)
      : n(n_),
        m(m_),
        x(n),
        xlb(n),
        xub(n),
        xsb(n),
        ilb(n),
        iub(n),
        desc(30 * n, ' '),
        tag(65 * n, ' '),
        eqdesc(65 * m, ' '),
        bnd(n, ' '),
        prb(n, ' '),
        pob(n, ' '),
        oob(n, ' '),
        prt(n, ' '),
        spc(n, ' '),
        str(n, 0),
        title(5 * 80, ' ') {}

  i64 n, m;
  i64 nlb = -7, nub = -7, idum = 0;
  std::vector<double> x, xlb, xub, xsb;
  std::vector<i64> ilb, iub;
  std::string desc, tag, eqdesc, bnd, prb, pob, oob, prt, spc;
  std::vector<std::int8_t> str;
  std::string title;

  std::string desc_of(i64 i) const { return desc.substr(30 * (i - 1), 30); }
  std::string tag_of(i64 i) const { return tag.substr(65 * (i - 1), 65); }
  std::string eqdesc_of(i64 j) const { return eqdesc.substr(65 * (j - 1), 65); }
  void set_desc(i64 i, std::string_view s) { fassign(&desc[30 * (i - 1)], 30, s); }
  void set_tag(i64 i, std::string_view s) { fassign(&tag[65 * (i - 1)], 65, s); }
  void set_eqdesc(i64 j, std::string_view s) { fassign(&eqdesc[65 * (j - 1)], 65, s); }
  std::string title_of(int k) const { return title.substr(80 * (k - 1), 80); }
  void set_title(int k, std::string_view s) { fassign(&title[80 * (k - 1)], 80, s); }

  // Calls VUK_MVDFIL on <dir><name>.RUV; returns ISTAT.
  i64 call(const std::string& dir, const std::string& name, i64 mode, i64 iflag = 0) {
    i64 istat = 0;
    VUK_MVDFIL(dir.data(), name.data(), title.data(), &iflag, &n, &m, &nlb, &nub, x.data(),
               xlb.data(), xub.data(), xsb.data(), ilb.data(), iub.data(), &idum, desc.data(),
               tag.data(), eqdesc.data(), bnd.data(), prb.data(), pob.data(), oob.data(),
               prt.data(), str.data(), spc.data(), &mode, &istat, dir.size(), name.size(), 80);
    return istat;
  }
};

// The model dimensions as VUK_MPDFIL and VUK_MPDBIN take them, with a model list of exactly
// MAXMDL entries of ENTRY_LEN characters.
struct ModelDimensions {
  ModelDimensions(i64 maxmdl_, flen entry_len_)
      : maxmdl(maxmdl_), entry_len(entry_len_), models(maxmdl_ * entry_len_, ' ') {}

  std::string title = std::string(5 * 80, ' ');
  i64 n = 0, m = 0, nlb = 0, nub = 0, nz = 0, minrow = 0, maxrow = 0, ngroup = 0;
  double densty = 0.0;
  i64 maxmdl;
  flen entry_len;
  std::string models;
  i64 nmodel = 0, nclass = 0;

  std::string title_line(int k) const { return title.substr(80 * (k - 1), 80); }
  void set_title(int k, std::string_view s) { fassign(&title[80 * (k - 1)], 80, s); }
  std::string model(i64 i) const {
    return std::string(frtrim(models.substr((i - 1) * entry_len, entry_len)));
  }
  void set_model(i64 i, std::string_view s) { fassign(&models[(i - 1) * entry_len], entry_len, s); }
};

class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VUK_SETDEF();
    runtime::reset_file_layer();
    runtime::reset_file_options();
    datafiles::reset_mpd_state();
    datafiles::reset_msd_state();
    datafiles::reset_ruv_text_state();
    OPTPBS.severity = 0;
    OPTPRB = Optprb{};
    OPTEXT = Optext{};
    OPTSWCH = Optswch{};
    VUKSEL.ruv_version = 2;
    dir_ = units_.dir().string() + "/";
  }
  void TearDown() override {
    fortran::close(OPTUIO.data_unit);
    VUK_SETDEF();
  }

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& file) const { return dir_ + file; }

  // Lines of STD and OUT so far.
  std::vector<std::string> std_lines() { return units_.records(73); }
  std::vector<std::string> out_lines() { return units_.records(70); }

  void write_file(const std::string& file, const std::string& bytes) {
    std::ofstream(path(file), std::ios::binary) << bytes;
  }
  std::vector<std::string> file_lines(const std::string& file) const {
    std::ifstream in(path(file), std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  std::string file_bytes(const std::string& file) const {
    std::ifstream in(path(file), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  CapturedUnits units_{73, 70};
  std::string dir_;
};

// Puts TEXT into line K (0-based) of a file's lines from column COL (1-based).
inline void patch(std::vector<std::string>& lines, size_t k, size_t col, const std::string& text) {
  lines[k].replace(col - 1, text.size(), text);
}

// A good text file damaged: TEXT put into line LINE (0-based) from column COL (1-based) when
// TEXT is not empty, the line widened with blanks as needed, then only the first KEEP_LINES lines
// kept (all when 0). MESSAGE is what the read must report (empty: none checked).
struct DamagedFile {
  const char* label;
  size_t keep_lines;
  std::string text;
  size_t line, col;
  std::string message;

  void apply(std::vector<std::string>& lines) const {
    if (!text.empty()) {
      if (lines[line].size() < col - 1 + text.size())
        lines[line].resize(col - 1 + text.size(), ' ');
      patch(lines, line, col, text);
    }
    if (keep_lines > 0) lines.resize(keep_lines);
  }
};

// Makes PROBLEM the current problem's path as the option file leaves it, its length counted
// one past the name.
inline void set_problem_path(const std::string& problem) {
  fassign(OPTFIL.path, sizeof OPTFIL.path, problem);
  OPTFIL.length = static_cast<i64>(problem.size()) + 1;
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// The little-endian integer and double of a binary file's bytes at OFFSET.
inline i64 word_at(const std::string& bytes, size_t offset) {
  i64 v = 0;
  std::memcpy(&v, bytes.data() + offset, 8);
  return v;
}
inline double real_at(const std::string& bytes, size_t offset) {
  double v = 0;
  std::memcpy(&v, bytes.data() + offset, 8);
  return v;
}

// Whether LINES holds LINE.
inline bool holds(const std::vector<std::string>& lines, std::string_view line) {
  for (const auto& l : lines)
    if (l == line) return true;
  return false;
}

}  // namespace vuk::testing
