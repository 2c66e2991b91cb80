// The MCD collocation data file: reading (defaults, vocabulary, errors), writing (the exact
// layout) and the round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dmd/mcd_fixture.h"

namespace {

using vuk::i64;
using vuk::testing::McdArgs;

class McdReadTest : public vuk::testing::McdTest {};

const std::string kRule = " " + std::string(79, '*');
const std::string kSide = " *" + std::string(77, ' ') + "*";
const std::string kTop = "               +---------------------- ERROR ----------------------+";
const std::string kBottom = "               +---------------------------------------------------+";

// One read: the file's lines, the mode, the caller's state before the call, what must hold
// after it, and the error count.
struct ReadCase {
  std::string name;
  std::vector<std::string> lines;
  i64 mode;
  std::function<void(McdArgs&)> before;
  std::function<void(McdArgs&)> check;
  i64 nerr;
};

TEST_F(McdReadTest, KeywordsDefaultsAndErrors) {
  const auto nothing = [](McdArgs&) {};
  const std::vector<ReadCase> cases = {
      {"splines alone take every default",
       {"Number of splines = 3"},
       1,
       [](McdArgs& a) {
         for (int e = 0; e <= 5; ++e) a.zf[e] = 10.0 * e;
       },
       [](McdArgs& a) {
         EXPECT_EQ(a.ns, 3);
         EXPECT_EQ(a.orders(), std::vector<i64>(5, 4));
         EXPECT_EQ(a.method, 1);
         EXPECT_EQ(a.nuv, 0);
         EXPECT_EQ(a.dz, 0.0);
         EXPECT_EQ(a.zstop, 30.0);
         for (i64 k = 0; k < 4; ++k) {
           EXPECT_EQ(a.iusm[k], k + 1);
           EXPECT_EQ(a.iuseq[k], k + 1);
         }
         EXPECT_EQ(a.title_line(1), kRule);
         for (int k = 2; k <= 4; ++k) EXPECT_EQ(a.title_line(k), kSide);
         EXPECT_EQ(a.title_line(5), kRule);
         EXPECT_EQ(a.ystart[0], -5.0);  // MODE 1 leaves the initial values alone
       },
       0},
      {"the title is centred in line 3",
       {"  Title = 'Reactor A'  ! comment"},
       1,
       nothing,
       [](McdArgs& a) {
         std::string expected = kSide;
         expected.replace(35, 9, "Reactor A");
         EXPECT_EQ(a.title_line(3), expected);
       },
       0},
      {"sizes and grid",
       {"number of discretized variables = 3", "Number of nondiscretized variables=2",
        "Number of initial equations = 1", "Number of discretized equations = 4",
        "Root grouping method = 3", "Printing grid step size = 0.25",
        "Printing grid final point = 7.5", "Number of splines = 2"},
       1,
       nothing,
       [](McdArgs& a) {
         EXPECT_EQ(a.ny, 3);
         EXPECT_EQ(a.nu, 2);
         EXPECT_EQ(a.nzero, 1);
         EXPECT_EQ(a.neq, 4);
         EXPECT_EQ(a.method, 3);
         EXPECT_EQ(a.dz, 0.25);
         EXPECT_EQ(a.zstop, 7.5);
       },
       0},
      {"an unknown third word is no keyword",
       {"Number of variables = 2"},
       1,
       nothing,
       [](McdArgs& a) { EXPECT_EQ(a.ny, 0); },
       1},
      {"OF is exact in the first two keywords, two letters in the others",
       {"Number OFF discretized variables = 3", "Number OFF splines = 2"},
       1,
       nothing,
       [](McdArgs& a) {
         EXPECT_EQ(a.ny, 0);
         EXPECT_EQ(a.ns, 2);
       },
       1},
      {"a common order changes the splines still at 4",
       {"Spline polynomial order = Quadratic", "Spline polynomial order (2) = Cubic"},
       1,
       nothing,
       [](McdArgs& a) {
         EXPECT_EQ(a.orders(), (std::vector<i64>{3, 4, 3, 3, 3}));
       },
       0},
      {"the same two lines reversed",
       {"Spline polynomial order (2) = Cubic", "Spline polynomial order = Quadratic"},
       1,
       nothing,
       [](McdArgs& a) {
         EXPECT_EQ(a.orders(), (std::vector<i64>{3, 3, 3, 3, 3}));
       },
       0},
      {"orders as whole numbers",
       {"Spline polynomial order (1) = 6", "Spline polynomial order (2) = 12",
        "Spline polynomial order (3) = 10 points"},
       1,
       nothing,
       [](McdArgs& a) {
         EXPECT_EQ(a.orders(), (std::vector<i64>{7, 13, 11, 4, 4}));
       },
       0},
      {"invalid orders are reported, not counted, and change nothing",
       {"Spline polynomial order (1) = X", "Spline polynomial order (2) = 0",
        "Spline polynomial order = -1", "Spline polynomial order (3) = 99999999999999999999"},
       1,
       nothing,
       [](McdArgs& a) { EXPECT_EQ(a.orders(), std::vector<i64>(5, 4)); },
       0},
      {"NONE acts at the end of the read",
       {"Number of discretized equations = 5", "Discretized variable smoothing =  NONE",
        "Number of unsmoothed variables = 2"},
       1,
       nothing,
       [](McdArgs& a) { EXPECT_EQ(a.nuv, 5); },
       0},
      {"ALL acts at once",
       {"Discretized variable smoothing = ALL", "Number of unsmoothed variables = 2"},
       1,
       nothing,
       [](McdArgs& a) { EXPECT_EQ(a.nuv, 2); },
       0},
      {"MIXED changes nothing, anything else is reported",
       {"Number of unsmoothed variables = 2", "Discretized variable smoothing = MIXED",
        "Discretized variable smoothing = SOME"},
       1,
       nothing,
       [](McdArgs& a) { EXPECT_EQ(a.nuv, 2); },
       0},
      {"indexed entries",
       {"Spline point location (0) = 1.5", "Spline point location (5) = 9",
        "Unsmoothed variable index (2) = 4", "Unsmoothed equation index (4) = 1"},
       1,
       nothing,
       [](McdArgs& a) {
         EXPECT_EQ(a.zf[0], 1.5);
         EXPECT_EQ(a.zf[5], 9.0);
         EXPECT_EQ(a.iusm[1], 4);
         EXPECT_EQ(a.iuseq[3], 1);
       },
       0},
      {"MODE 2 values and names",
       {"Number of discretized variables = 3", "Initial discretized value (3) = 1.5, 7",
        "Initial discretized value (1) = 2.5", "Initial nondiscretized value (2) = -4",
        "Initial discretized name (2) = '  Temp, outlet'",
        "Initial nondiscretized name (1) = Flow"},
       2,
       [](McdArgs& a) {
         a.ny = 3;
         a.nu = 2;
       },
       [](McdArgs& a) {
         EXPECT_EQ(a.ystart[0], 0.0);  // no comma: both 0
         EXPECT_EQ(a.yend[0], 0.0);
         EXPECT_EQ(a.ystart[1], 2.0);  // defaults from the NY and NU on entry
         EXPECT_EQ(a.yend[1], 2.5);
         EXPECT_EQ(a.ystart[2], 1.5);
         EXPECT_EQ(a.yend[2], 7.0);
         EXPECT_EQ(a.ystart[3], -5.0);
         EXPECT_EQ(a.uinit[0], 1.0);
         EXPECT_EQ(a.uinit2[0], 1.5);
         EXPECT_EQ(a.uinit[1], -4.0);
         EXPECT_EQ(a.uinit2[1], 2.5);
         EXPECT_EQ(a.yname_of(1), std::string(30, ' '));
         EXPECT_EQ(a.yname_of(2), vuk::fpad("Temp, outlet", 30));
         EXPECT_EQ(a.uname_of(1), vuk::fpad("FLOW", 30));
         EXPECT_EQ(a.uname_of(4), std::string(30, ' '));
       },
       0},
      {"MODE 1 skips the values and names",
       {"Initial discretized value (3) = 1.5, 7", "Initial discretized name (9) = x"},
       1,
       nothing,
       [](McdArgs& a) {
         EXPECT_EQ(a.ystart[2], -5.0);
         EXPECT_EQ(a.yname_of(1), std::string(30, '?'));
       },
       0},
      {"a line without = is counted twice",
       {"Number of splines 3"},
       1,
       nothing,
       [](McdArgs& a) { EXPECT_EQ(a.ns, 0); },
       2},
      {"missing and out-of-range qualifiers are counted and ignored",
       {"Spline point location = 1", "Spline point location (6) = 1",
        "Spline point location (-1) = 1", "Spline point location (a) = 1",
        "Spline polynomial order (0) = 3", "Spline polynomial order (6) = 3",
        "Unsmoothed variable index = 2", "Unsmoothed variable index (5) = 2",
        "Unsmoothed equation index (0) = 2", "Initial discretized value (5) = 1, 2",
        "Initial nondiscretized value (0) = 1", "Initial discretized name = x",
        "Initial nondiscretized name (5) = x"},
       2,
       nothing,
       [](McdArgs& a) {
         EXPECT_EQ(a.orders(), std::vector<i64>(5, 4));
         for (int e = 0; e <= 5; ++e) EXPECT_EQ(a.zf[e], 0.0);
       },
       13},
      {"more splines than ZF holds",
       {"Number of splines = 6"},
       1,
       [](McdArgs& a) { a.zstop = 3.0; },
       [](McdArgs& a) {
         EXPECT_EQ(a.ns, 6);
         EXPECT_EQ(a.zstop, 3.0);
       },
       1},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    McdArgs a(5, 4);
    c.before(a);
    write_file(c.lines);
    a.call(dir_, "model", c.mode);
    EXPECT_EQ(a.nerr, c.nerr);
    c.check(a);
    EXPECT_TRUE(a.guards_intact());
  }
}

TEST_F(McdReadTest, AnUnknownKeywordGetsItsBoxOnStdAndOut) {
  write_file({"! header", "", "Number of variables = 2, 3 ! x"});
  McdArgs a(5, 4);
  a.call(dir_, "model", 1);
  EXPECT_EQ(a.nerr, 1);
  const std::vector<std::string> box = {
      "", kTop,
      "", "                 Error reading model collocation file \"" + file_name() + "\".",
      "", "                 Invalid keywords identified on line      3",
      "", "                 in field \"NUMBER OF VARIABLES = 2\"",
      "", "                 Action : Check the VUK manual for valid keywords.",
      "", kBottom};
  EXPECT_EQ(std_lines(), box);
  EXPECT_EQ(out_lines(), box);
}

TEST_F(McdReadTest, AnInvalidValueShowsTheWholeValueAndOnlyStdWhenSilent) {
  VUKPM3.print_frequency = 0;
  write_file({"Spline polynomial order (2) =  Linear"});
  McdArgs a(5, 4);
  a.call(dir_, "model", 1);
  EXPECT_EQ(a.nerr, 0);
  const std::vector<std::string> lines = std_lines();
  ASSERT_EQ(lines.size(), 12u);
  // The value runs to the end of the 80-column line.
  EXPECT_EQ(lines[7], "                 in field \"" + vuk::fpad("  LINEAR", 51) + "\"");
  EXPECT_TRUE(out_lines().empty());
}

TEST_F(McdReadTest, AMissingFileKeepsTheEarlyDefaultsOnly) {
  McdArgs a(2, 2);
  a.ns = 1;
  a.zf[1] = 4.0;
  a.call(dir_, "absent", 1);
  EXPECT_EQ(a.nerr, -1);
  EXPECT_EQ(a.orders(), (std::vector<i64>{4, 4}));
  EXPECT_EQ(a.method, 1);
  EXPECT_EQ(a.dz, -9.0);  // the end-of-read defaults are not applied
  EXPECT_EQ(a.zstop, -9.0);
  EXPECT_EQ(
      std_lines(),
      (std::vector<std::string>{
          "", kTop, "",
          "                 Error opening model collocation file \"" + file_name("absent") + "\".",
          "", "                 Action : Please check for existence of this file.", "", kBottom}));
}

TEST_F(McdReadTest, AnUnknownModeIsRefused) {
  McdArgs a(2, 2);
  a.nerr = 4;
  a.call(dir_, "model", 3);
  EXPECT_EQ(a.nerr, 5);
  EXPECT_EQ(a.method, -9);
  EXPECT_EQ(std_lines(), (std::vector<std::string>{
                             "", kTop, "",
                             "                 Invalid read option specified in "
                             "VUK_MCDFIL. ",
                             "                 Valid options are 0=WRITE, 1=READ.", "", kBottom}));
  EXPECT_TRUE(out_lines().empty());
}

// Files that are not MCD files at all: each gives a count, never a crash or a write past the
// caller's arrays.
TEST_F(McdReadTest, BadFilesGiveTheirCount) {
  struct Bad {
    std::string name;
    std::vector<std::string> lines;
    i64 nerr;
  };
  std::string binary;
  for (int c = 0; c < 256; ++c) binary += static_cast<char>(c == '\n' ? 1 : c);
  const std::vector<Bad> cases = {
      // The first line is a comment from its "!", the second has no "=" (counted twice), the
      // third has no keyword.
      {"binary", {binary, binary.substr(100), std::string("\0\0=\0", 4)}, 3},
      {"long lines",
       {"Number of splines = 2" + std::string(280, ' ') + "x", std::string(300, 'A'),
        "Title = '" + std::string(290, 'T') + "'"},
       4},
      {"unbalanced quotes and parentheses",
       {"Title = 'open", "Spline point location (1 = 3", "Spline point location 1) = 3"},
       6},
      {"huge numbers",
       {"Number of splines = 99999999999999999999999", "Spline point location (1) = 1e999",
        "Spline point location (99999999999999999999) = 1",
        "Number of discretized variables = -99999999999999999999"},
       2},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    McdArgs a(3, 2);
    write_file(c.lines);
    a.call(dir_, "model", 2);
    EXPECT_EQ(a.nerr, c.nerr);
    EXPECT_TRUE(a.guards_intact());
  }
}

class McdWriteTest : public vuk::testing::McdTest {
 protected:
  // A model that uses every row of the layout.
  static void reactor(McdArgs& a) {
    a.title = std::string(5 * 80, ' ');
    a.title.replace(2 * 80 + 35, 9, "Reactor A");
    a.ny = 2;
    a.nu = 1;
    a.neq = 2;
    a.nzero = 1;
    a.ns = 4;
    a.method = 2;
    a.nuv = 0;
    const std::vector<i64> orders{3, 3, 4, 11};
    for (int e = 0; e < 4; ++e) a.ntdmd[e] = orders[e];
    const std::vector<double> zf{0.0, 0.123456, -0.002, 1e6, 123.4};
    for (int e = 0; e <= 4; ++e) a.zf[e] = zf[e];
    a.dz = 0.5;
    a.zstop = 2.5;
    a.ystart[0] = 1.0;
    a.yend[0] = 1.5;
    a.ystart[1] = 0.25;
    a.yend[1] = 12346.0;
    a.uinit[0] = -3.5;
    for (i64 k = 0; k < a.nymax; ++k) a.iusm[k] = a.iuseq[k] = k + 1;
    for (int i = 0; i < 2; ++i) {
      std::fill_n(&a.yname[i * 30], 30, ' ');
      std::fill_n(&a.uname[i * 30], 30, ' ');
    }
    std::copy_n("temperature", 11, &a.yname[0]);
    std::copy_n("flow rate", 9, &a.uname[0]);
  }
};

TEST_F(McdWriteTest, EveryRowToTheByte) {
  McdArgs a(5, 2);
  reactor(a);
  a.nerr = 7;
  a.call(dir_, "reactor", 0);
  EXPECT_EQ(a.nerr, 0);
  std::vector<std::string> golden;
  std::ifstream in(std::string(VUK_TEST_DATA_DIR) + "/reactor_golden.mcd", std::ios::binary);
  for (std::string line; std::getline(in, line);) golden.push_back(line);
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(file_lines("reactor"), golden);
  EXPECT_TRUE(std_lines().empty());
}

// The rows that depend on the data: the common order, the smoothing block with its index
// lines, the print grid, and the values left out while they hold their defaults.
TEST_F(McdWriteTest, RowsThatDependOnTheData) {
  const auto lines_of = [&](const std::function<void(McdArgs&)>& change) {
    McdArgs a(5, 3);
    reactor(a);
    change(a);
    a.call(dir_, "model", 0);
    EXPECT_EQ(a.nerr, 0);
    return file_lines();
  };
  const auto has = [](const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  const std::string order = "Spline polynomial order                   = ";
  const std::string smoothing = "Discretized variable smoothing            = ";
  {
    const auto lines = lines_of([](McdArgs& a) {
      a.ns = 2;
      a.ntdmd[0] = 3;
      a.ntdmd[1] = 4;  // a tie is cubic
      a.dz = 0.0;      // no grid lines, whatever ZSTOP says
      a.method = 1;
    });
    EXPECT_TRUE(has(lines, order + "         Cubic"));
    EXPECT_TRUE(has(lines, "Spline polynomial order (   1)          =     Quadratric"));
    EXPECT_FALSE(has(lines, "Root grouping method                      =              1"));
    for (const std::string& l : lines) EXPECT_EQ(l.find("Printing grid"), std::string::npos);
  }
  {
    const auto lines = lines_of([](McdArgs& a) {
      a.zstop = 123.4;  // equals ZF(NS): only the step is written
      a.ystart[0] = 1.0;
      a.yend[0] = 2.0;  // differs from YSTART + 0.5
    });
    EXPECT_TRUE(has(lines, "Printing grid step size                   =         0.5000    "));
    for (const std::string& l : lines) EXPECT_EQ(l.find("final point"), std::string::npos);
    EXPECT_TRUE(has(lines, "Initial Discretized Value (    1)         = " + std::string(6, ' ') +
                               "1.000    ," + std::string(6, ' ') + "2.000    "));
  }
  {
    const auto lines = lines_of([](McdArgs& a) {
      a.ny = 3;
      a.neq = 2;
      a.nuv = 2;  // = NEQ: NONE after the index lines
      a.iusm[0] = 3;
      a.iusm[2] = 1;
      a.iuseq[1] = 1;
      a.iuseq[2] = 7;  // beyond NEQ: not written
      for (int i = 2; i < 3; ++i) std::fill_n(&a.yname[i * 30], 30, ' ');
      a.ystart[2] = 3.0;
      a.yend[2] = 3.5;
    });
    const std::vector<std::string> block = {
        "Unsmoothed variable index (   1)          =              3",
        "Unsmoothed equation index (   2)          =              1",
        "Unsmoothed variable index (   3)          =              1", smoothing + "          NONE"};
    const auto at = std::find(lines.begin(), lines.end(), block[0]);
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::vector<std::string>(at, at + 4), block);
  }
  {
    const auto lines = lines_of([](McdArgs& a) {
      a.nuv = 1;
      a.iuseq[0] = 2;
    });
    const std::vector<std::string> block = {
        smoothing + "         MIXED", "Number of unsmoothed variables            =              1",
        "Unsmoothed equation index (   1)          =              2"};
    const auto at = std::find(lines.begin(), lines.end(), block[0]);
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::vector<std::string>(at, at + 3), block);
  }
  {
    const auto lines = lines_of([](McdArgs& a) {
      a.title = std::string(5 * 80, ' ');
      a.nuv = 0;
      a.neq = 0;
    });
    EXPECT_EQ(lines[3], "Title = ' '");
    EXPECT_TRUE(has(lines, smoothing + "           ALL"));
  }
}

TEST_F(McdWriteTest, SizesBeyondTheArraysWriteNothing) {
  for (const auto& change : std::vector<std::function<void(McdArgs&)>>{
           [](McdArgs& a) { a.ns = 6; }, [](McdArgs& a) { a.ny = 4; }, [](McdArgs& a) { a.nu = 4; },
           [](McdArgs& a) { a.ns = -1; }}) {
    McdArgs a(5, 3);
    reactor(a);
    change(a);
    a.call(dir_, "model", 0);
    EXPECT_EQ(a.nerr, 1);
    EXPECT_FALSE(std::filesystem::exists(file_name()));
    EXPECT_TRUE(a.guards_intact());
  }
  const std::vector<std::string> lines = std_lines();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[3],
            "                 Error writing model collocation file \"" + file_name() + "\".");
  EXPECT_EQ(lines[5], "                 Number of splines                      =      6");
  EXPECT_EQ(lines[6], "                 Number allocated for                   =      5");
}

TEST_F(McdWriteTest, AFileThatCannotBeCreated) {
  McdArgs a(5, 2);
  reactor(a);
  a.call(dir_ + "no/such/dir/", "model", 0);
  EXPECT_EQ(a.nerr, -1);
  EXPECT_EQ(std_lines().size(), 8u);
}

// Written and read back, the data come back to 4 significant digits; orders above 9 too.
TEST_F(McdWriteTest, RoundTrip) {
  McdArgs w(6, 3);
  reactor(w);
  w.ns = 6;
  const std::vector<i64> orders{3, 11, 13, 4, 3, 3};
  for (int e = 0; e < 6; ++e) w.ntdmd[e] = orders[e];
  const std::vector<double> zf{0.0, 0.123456, 0.98765, 1.5, 2.25, 3.0, 1234.5678};
  for (int e = 0; e <= 6; ++e) w.zf[e] = zf[e];
  w.nuv = 1;
  w.iusm[0] = 2;
  w.iuseq[0] = 2;
  w.uinit[0] = 1.0;  // the default: left out, and back as the default
  w.call(dir_, "model", 0);
  ASSERT_EQ(w.nerr, 0);

  McdArgs r(6, 3);
  r.ny = 2;  // the console tools pass the sizes they know
  r.nu = 1;
  r.call(dir_, "model", 2);
  EXPECT_EQ(r.nerr, 0);
  EXPECT_EQ(r.ny, 2);
  EXPECT_EQ(r.nu, 1);
  EXPECT_EQ(r.neq, 2);
  EXPECT_EQ(r.nzero, 1);
  EXPECT_EQ(r.ns, 6);
  EXPECT_EQ(r.method, 2);
  EXPECT_EQ(r.nuv, 1);
  EXPECT_EQ(r.iusm[0], 2);
  EXPECT_EQ(r.iuseq[0], 2);
  EXPECT_EQ(r.orders(), orders);
  for (int e = 0; e <= 6; ++e) EXPECT_NEAR(r.zf[e], zf[e], 5e-4 * std::abs(zf[e])) << e;
  EXPECT_DOUBLE_EQ(r.zf[1], 0.1235);
  EXPECT_EQ(r.dz, 0.5);
  EXPECT_EQ(r.zstop, 2.5);
  EXPECT_EQ(r.ystart[1], 0.25);
  EXPECT_DOUBLE_EQ(r.yend[1], 12350.0);
  EXPECT_EQ(r.uinit[0], 1.0);
  EXPECT_EQ(r.yname_of(1), vuk::fpad("temperature", 30));
  EXPECT_EQ(r.uname_of(1), vuk::fpad("flow rate", 30));
  std::string title = kSide;
  title.replace(35, 9, "Reactor A");
  EXPECT_EQ(r.title_line(3), title);
}

}  // namespace
