// The sparsity file: its exact lines, the integer tables and their short lines, the dense
// pattern of a missing file and its capacity test, bad files, and MSDFIL's kept status.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafile_fixture.h"

namespace vuk::testing {
namespace {

constexpr i64 kGuard = -777;

// The arguments of one VUK_MSDFIL call. Each array sits between two guard words, so that a
// write past either end shows.
struct Msd {
  Msd(i64 n_, i64 m_, i64 nz_)
      : n(n_), m(m_), nz(nz_), icol(nz_ + 2, kGuard), iptr(m_ + 3, kGuard), igrp(n_ + 2, kGuard) {}

  i64 n, m, nz;
  std::vector<i64> icol, iptr, igrp;
  std::string title = std::string(5 * 80, ' ');

  // The values between the guards.
  std::vector<i64> icol_values() const { return {icol.begin() + 1, icol.end() - 1}; }
  std::vector<i64> iptr_values() const { return {iptr.begin() + 1, iptr.end() - 1}; }
  std::vector<i64> igrp_values() const { return {igrp.begin() + 1, igrp.end() - 1}; }
  bool guards_intact() const {
    return icol.front() == kGuard && icol.back() == kGuard && iptr.front() == kGuard &&
           iptr.back() == kGuard && igrp.front() == kGuard && igrp.back() == kGuard;
  }
  void set(const std::vector<i64>& c, const std::vector<i64>& p, const std::vector<i64>& g) {
    std::copy(c.begin(), c.end(), icol.begin() + 1);
    std::copy(p.begin(), p.end(), iptr.begin() + 1);
    std::copy(g.begin(), g.end(), igrp.begin() + 1);
  }

  i64 call(const std::string& dir, const std::string& name, i64 mode, i64 istat = 99) {
    VUK_MSDFIL(dir.data(), name.data(), title.data(), &n, &m, &nz, icol.data() + 1, iptr.data() + 1,
               igrp.data() + 1, &mode, &istat, dir.size(), name.size(), 80);
    return istat;
  }
};

const std::string kColumnsRule =
    "=============================== Row Index Pointers =============================";
const std::string kPointersRule =
    "============================= Next Nonzero Pointers ============================";
const std::string kGroupsRule =
    "================================= Variable Groups ==============================";

std::string fields(const std::vector<i64>& values) {
  std::string s;
  for (const i64 v : values) {
    const std::string t = std::to_string(v);
    s += std::string(10 - t.size(), ' ') + t;
  }
  return s;
}

// A file of the given section lines under five titles.
std::string msd_text(const std::vector<std::string>& icol, const std::vector<std::string>& iptr,
                     const std::vector<std::string>& igrp) {
  std::string s;
  for (int k = 1; k <= 5; ++k) s += "Title " + std::to_string(k) + "\n";
  const auto section = [&](const std::string& rule, const std::vector<std::string>& lines) {
    s += "\n" + rule + "\n\n";
    for (const auto& l : lines) s += l + "\n";
  };
  section(kColumnsRule, icol);
  section(kPointersRule, iptr);
  section(kGroupsRule, igrp);
  return s;
}

class MsdFileTest : public DataFileTest {};

TEST_F(MsdFileTest, WritesExactLinesAndReadsThemBack) {
  Msd out(3, 2, 6);
  out.title.replace(0, 9, "Plant one");
  out.set({1, 2, 3, 1, 2, 3}, {1, 4, 7}, {1, 2, 3});
  ASSERT_EQ(out.call(dir(), "plant", 0), 0);
  const std::vector<std::string> expected = {"Plant one" + std::string(71, ' '),
                                             std::string(80, ' '),
                                             std::string(80, ' '),
                                             std::string(80, ' '),
                                             std::string(80, ' '),
                                             "",
                                             kColumnsRule,
                                             "",
                                             fields({1, 2, 3, 1, 2, 3}),
                                             "",
                                             kPointersRule,
                                             "",
                                             fields({1, 4, 7}),
                                             "",
                                             kGroupsRule,
                                             "",
                                             fields({1, 2, 3})};
  EXPECT_EQ(file_lines("plant.MSD"), expected);

  Msd in(3, 2, 6);
  EXPECT_EQ(in.call(dir(), "plant", 1), 0);
  EXPECT_EQ(in.icol_values(), out.icol_values());
  EXPECT_EQ(in.iptr_values(), out.iptr_values());
  EXPECT_EQ(in.igrp_values(), out.igrp_values());
  EXPECT_TRUE(in.guards_intact());
  EXPECT_EQ(in.title, std::string(5 * 80, ' '));  // titles are not returned
  EXPECT_TRUE(std_lines().empty());
}

// Seven fields to a line, the rest on the last; a table of no values is one empty line.
TEST_F(MsdFileTest, LongAndEmptyTablesRoundTrip) {
  Msd out(0, 1, 9);
  out.set({11, 12, 13, 14, 15, 16, 17, -18, 1234567890}, {1, 10}, {});
  ASSERT_EQ(out.call(dir(), "wide", 0), 0);
  const auto lines = file_lines("wide.MSD");
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[8], fields({11, 12, 13, 14, 15, 16, 17}));
  EXPECT_EQ(lines[9], fields({-18, 1234567890}));
  EXPECT_EQ(lines[17], "");

  Msd in(0, 1, 9);
  EXPECT_EQ(in.call(dir(), "wide", 1), 0);
  EXPECT_EQ(in.icol_values(), out.icol_values());
  EXPECT_EQ(in.iptr_values(), out.iptr_values());
  EXPECT_TRUE(in.guards_intact());
}

// A short line reads 0 for its missing fields; the next value comes from the next line.
TEST_F(MsdFileTest, ShortLineReadsZeroForItsMissingFields) {
  write_file("short.MSD",
             msd_text({fields({5, 6}), fields({7, 8})}, {fields({1, 5, 10})}, {fields({4, 4, 4})}));
  Msd in(3, 2, 9);
  EXPECT_EQ(in.call(dir(), "short", 1), 0);
  EXPECT_EQ(in.icol_values(), (std::vector<i64>{5, 6, 0, 0, 0, 0, 0, 7, 8}));
  EXPECT_EQ(in.iptr_values(), (std::vector<i64>{1, 5, 10}));
  EXPECT_EQ(in.igrp_values(), (std::vector<i64>{4, 4, 4}));
  EXPECT_TRUE(in.guards_intact());
}

// The sizes come from the plant's MPD file and size the caller's arrays: a file whose tables
// hold other counts is refused with both counts named, and nothing is read into the arrays.
TEST_F(MsdFileTest, RefusesTablesThatDisagreeWithTheSizes) {
  const std::string good =
      msd_text({fields({1, 2, 3, 1, 2, 3})}, {fields({1, 4, 7})}, {fields({1, 2, 3})});
  struct Case {
    i64 n, m, nz;
    std::string text;
    std::string msd_line, mpd_line;
  };
  const std::string msd = dir() + "plant.MSD", mpd = dir() + "plant.MPD";
  const std::vector<Case> cases = {
      {3, 2, 5, good, msd + " holds 6 non-zeros (Row Index Pointers)", mpd + " gives Nz = 5"},
      {3, 2, 7, good, msd + " holds 6 non-zeros (Row Index Pointers)", mpd + " gives Nz = 7"},
      {3, 3, 6, good, msd + " holds 3 row pointers (Next Nonzero Pointers)",
       mpd + " gives M = 3, which takes 4"},
      {3, 2, 6, msd_text({fields({1, 2, 3, 1, 2, 3})}, {fields({1, 4, 8})}, {fields({1, 2, 3})}),
       msd + " ends its last row at non-zero 7", mpd + " gives Nz = 6"},
      {4, 2, 6, good, msd + " holds 3 column groups (Variable Groups)", mpd + " gives N = 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msd_line + " / " + c.mpd_line);
    write_file("plant.MSD", c.text);
    const flen before = std_lines().size();
    Msd in(c.n, c.m, c.nz);
    EXPECT_EQ(in.call(dir(), "plant", 1), -1);
    EXPECT_EQ(in.icol_values(), std::vector<i64>(c.nz, kGuard));
    EXPECT_EQ(in.iptr_values(), std::vector<i64>(c.m + 1, kGuard));
    EXPECT_EQ(in.igrp_values(), std::vector<i64>(c.n, kGuard));
    EXPECT_TRUE(in.guards_intact());
    std::vector<std::string> shown = std_lines();
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(before));
    const std::string in17(17, ' ');
    EXPECT_EQ(shown,
              (std::vector<std::string>{
                  "", "               +---------------------- ERROR ----------------------+", "",
                  in17 + "Sparsity data file " + msd + " does not agree",
                  in17 + "with the model parameters file " + mpd + " :", "", in17 + c.msd_line,
                  in17 + c.mpd_line, "", in17 + "Action : Please make the two files agree.", "",
                  "               +---------------------------------------------------+"}));
  }
}

class MsdMissingFileTest : public MsdFileTest {
 protected:
  // Standard input from now on reads these lines.
  void answers(const std::string& text) {
    write_file("stdin.txt", text);
    ASSERT_NE(std::freopen(path("stdin.txt").c_str(), "r", stdin), nullptr);
  }
};

// The dense pattern with its warning box; only the offline solution mode pauses.
TEST_F(MsdMissingFileTest, GivesDensePatternAndPausesOnlyOffline) {
  const std::string file = dir() + "none.MSD";
  const std::vector<std::string> box = {
      "",
      "               +--------------------- WARNING ---------------------+",
      "",
      "                 Sparsity data file " + file + " not found.      ",
      "                 A dense pattern is assumed.  This will cause the ",
      "                 model to execute slower than normal.             ",
      "",
      "               +---------------------------------------------------+"};
  const std::string prompt = "    Press ENTER to continue ... ";
  for (const i64 solution_mode : {0, 1, 4}) {
    SCOPED_TRACE(solution_mode);
    const flen std_before = std_lines().size(), out_before = out_lines().size();
    answers("\n");
    OPTPM2.solution_mode = solution_mode;
    Msd in(3, 2, 6);
    EXPECT_EQ(in.call(dir(), "none", 1), 0);
    EXPECT_EQ(in.icol_values(), (std::vector<i64>{1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(in.iptr_values(), (std::vector<i64>{1, 4, 7}));
    EXPECT_EQ(in.igrp_values(), (std::vector<i64>{1, 2, 3}));
    EXPECT_TRUE(in.guards_intact());
    std::vector<std::string> shown = std_lines();
    shown.erase(shown.begin(), shown.begin() + std_before);
    EXPECT_EQ(holds(shown, prompt), solution_mode == 0);
    if (solution_mode == 0) shown.resize(shown.size() - 2);  // the pause's empty line, prompt
    EXPECT_EQ(shown, box);
    std::vector<std::string> copied = out_lines();
    copied.erase(copied.begin(), copied.begin() + out_before);
    EXPECT_EQ(copied, box);
  }
}

// A sparsity file that exists and cannot be opened (here a directory of its name, which no
// user can read as a file) is no missing file: the read fails with the opening box, which
// names the file as it is on disk, and no dense pattern is put in its place.
TEST_F(MsdMissingFileTest, AnUnreadableFileIsRefusedNotTakenAsMissing) {
  std::filesystem::create_directory(path("SHUT.MSD"));
  Msd in(3, 2, 6);
  EXPECT_EQ(in.call(dir(), "shut", 1), -1);
  EXPECT_EQ(in.icol_values(), std::vector<i64>(6, kGuard));
  const auto shown = std_lines();
  EXPECT_FALSE(
      holds(shown, "                 Sparsity data file " + dir() + "SHUT.MSD not found.      "));
  EXPECT_TRUE(
      holds(shown, "                 Error opening sparsity data file " + dir() + "SHUT.MSD"));
  EXPECT_TRUE(
      holds(shown, "                 Action : Please check the access rights of this file."));
}

// ICOL holds NZ values: a dense pattern that does not fit is refused and nothing is written.
TEST_F(MsdMissingFileTest, RefusesDensePatternLargerThanItsArray) {
  for (const auto& [n, m, nz] : std::vector<std::array<i64, 3>>{{3, 2, 5}, {-3, 2, 6}}) {
    Msd in(std::max<i64>(n, 0), m, nz);
    in.n = n;
    EXPECT_EQ(in.call(dir(), "none", 1), -1);
    EXPECT_EQ(in.icol_values(), std::vector<i64>(nz, kGuard));
    EXPECT_EQ(in.iptr_values(), std::vector<i64>(m + 1, kGuard));
    EXPECT_TRUE(in.guards_intact());
    const auto shown = std_lines();
    EXPECT_TRUE(
        holds(shown, "               +---------------------- ERROR ----------------------+"));
    EXPECT_TRUE(holds(shown, "                 but the column index array holds NZ =" +
                                 std::string(19, ' ') + std::to_string(nz) + "."));
  }
}

// Files that end early or hold what is not an integer: ISTAT -1 with the read-error box,
// nothing written past the arrays.
TEST_F(MsdFileTest, RefusesShortAndMalformedFiles) {
  const std::string good =
      msd_text({fields({1, 2, 3, 1, 2, 3})}, {fields({1, 4, 7})}, {fields({1, 2, 3})});
  const std::string cuts[] = {
      good.substr(0, good.find(kColumnsRule)),        // in the titles and rules
      good.substr(0, good.find(kPointersRule)),       // before the row pointers
      good.substr(0, good.rfind(fields({1, 2, 3}))),  // before the groups
      msd_text({fields({1, 2, 3}) + "       ***"}, {fields({1, 4, 7})}, {fields({1, 2, 3})}),
      msd_text({fields({1, 2, 3, 1, 2, 3})}, {"       1.5"}, {fields({1, 2, 3})}),
      msd_text({std::string("\x7f"
                            "ELF\x02\x01\x00\x00garbage\xff\xfe",
                            17)},
               {fields({1, 4, 7})}, {fields({1, 2, 3})}),
  };
  for (const std::string& text : cuts) {
    SCOPED_TRACE(text);
    write_file("bad.MSD", text);
    Msd in(3, 2, 6);
    EXPECT_EQ(in.call(dir(), "bad", 1), -1);
    EXPECT_TRUE(in.guards_intact());
    const auto shown = std_lines();
    EXPECT_TRUE(
        holds(shown, "                 Error reading sparsity data file " + dir() + "bad.MSD"));
  }
}

TEST_F(MsdFileTest, WriteFailuresGiveTheirStatus) {
  Msd out(3, 2, 6);
  out.set({1, 2, 3, 1, 2, 3}, {1, 4, 7}, {1, 2, 3});
  EXPECT_EQ(out.call(dir() + "missing/", "plant", 0), 1);  // the open status
  EXPECT_TRUE(holds(std_lines(), "                 Error opening sparsity data file " + dir() +
                                     "missing/plant.MSD"));

  std::filesystem::create_symlink("/dev/full", path("full.MSD"));
  EXPECT_EQ(out.call(dir(), "full", 0), -1);
  EXPECT_TRUE(holds(std_lines(),
                    "                 Error writing sparsity data file " + dir() + "full.MSD"));
}

// Other modes do nothing; MSDFIL raises IERR while its kept status is not 0 and never clears it.
TEST_F(MsdFileTest, OtherModesDoNothingAndMsdfilKeepsItsStatus) {
  Msd any(3, 2, 6);
  EXPECT_EQ(any.call(dir() + "missing/", "plant", 2, 42), 42);
  EXPECT_TRUE(std_lines().empty());

  const auto msdfil = [&](const std::string& problem, i64 mode, i64 ierr) {
    set_problem_path(problem);
    MSDFIL(&any.n, &any.m, &any.nz, any.icol.data() + 1, any.iptr.data() + 1, any.igrp.data() + 1,
           &mode, &ierr);
    return ierr;
  };
  EXPECT_EQ(msdfil(dir() + "missing/plant", 0, kFalse), kTrue);
  EXPECT_EQ(msdfil(dir() + "plant", 2, kFalse), kTrue);  // the previous call's status
  EXPECT_EQ(msdfil(dir() + "plant", 0, kFalse), kFalse);
  EXPECT_EQ(msdfil(dir() + "plant", 1, kTrue), kTrue);  // set, never cleared
  EXPECT_EQ(file_lines("plant.MSD").size(), 17u);
}

}  // namespace
}  // namespace vuk::testing
