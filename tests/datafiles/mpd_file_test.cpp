// The model-dimensions file: its exact lines, positional reading, class lines and model list
// entries, the capacity test, the dense defaults and bad files.
#include <filesystem>
#include <string>
#include <vector>

#include "datafile_fixture.h"

namespace vuk::testing {
namespace {

// The arguments of one VUK_MPDFIL call.
struct Mpd : ModelDimensions {
  explicit Mpd(i64 maxmdl_ = 10, flen entry_len_ = 32) : ModelDimensions(maxmdl_, entry_len_) {}

  i64 x1 = 0, x2 = 0, x3 = 0;

  i64 call(const std::string& dir, const std::string& name, i64 mode, i64 iflag = 0) {
    i64 istat = 99;
    VUK_MPDFIL(dir.data(), name.data(), title.data(), &iflag, &n, &m, &nlb, &nub, &nz, &minrow,
               &maxrow, &ngroup, &densty, models.data(), &nmodel, &maxmdl, &nclass, &x1, &x2, &x3,
               &mode, &istat, dir.size(), name.size(), 80, entry_len);
    return istat;
  }
};

std::string titles_and_sizes(const std::string& n = "1000", const std::string& densty = "0.505") {
  std::string s;
  for (int k = 1; k <= 5; ++k) s += "Title " + std::to_string(k) + "\n";
  s += "\n";
  const auto field = [](const std::string& v) {
    return std::string(10 - std::min<size_t>(10, v.size()), ' ') + v;
  };
  s += "N       =>" + field(n) + "\n";
  s += "M       =>" + field("900") + "\n";
  s += "Nlb     =>" + field("12") + "\n";
  s += "Nub     =>" + field("13") + "\n";
  s += "Nz      =>" + field("4000") + "\n";
  s += "Minrow  =>" + field("2") + "\n";
  s += "Maxrow  =>" + field("9") + "\n";
  s += "Ngroup  =>" + field("11") + "\n";
  s += "Densty  =>" + field(densty) + "\n";
  return s;
}

const std::vector<std::string> kTooManyBox = {
    "",
    "               +------------------- ERROR -------------------+",
    "                 Number of models inferred from model parameter",
    "",  // the data file line, filled per test
    "                 is greater than the maximum allowed.",
    "",
    "                 Number inferred from MPD file =     7",
    "                 Maximum allowed               =     5",
    "",
    "               +---------------------------------------------------+"};

class MpdFileTest : public DataFileTest {};

TEST_F(MpdFileTest, WritesExactLinesAndReadsThemBack) {
  Mpd out;
  out.title.replace(0, 9, "Plant one");
  out.n = 1000, out.m = 900, out.nlb = 3, out.nub = 4, out.nz = 4500, out.minrow = 1;
  out.maxrow = 12, out.ngroup = 7, out.densty = 0.505;
  out.nmodel = 2;
  out.set_model(1, "REACTOR, VUKSTD");
  out.set_model(2, "R2, DMDMSD");
  ASSERT_EQ(out.call(dir(), "plant", 0), 0);
  const std::vector<std::string> expected = {std::string(fpad("Plant one", 80)),
                                             std::string(80, ' '),
                                             std::string(80, ' '),
                                             std::string(80, ' '),
                                             std::string(80, ' '),
                                             "",
                                             "N       =>      1000",
                                             "M       =>       900",
                                             "Nlb     =>         3",
                                             "Nub     =>         4",
                                             "Nz      =>      4500",
                                             "Minrow  =>         1",
                                             "Maxrow  =>        12",
                                             "Ngroup  =>         7",
                                             "Densty  =>     0.505",
                                             "Class   => REACTOR, VUKSTD",
                                             "Class   => R2, DMDMSD"};
  EXPECT_EQ(file_lines("plant.MPD"), expected);

  // With the sparsity file beside it the sizes come back as written; NLB and NUB become N.
  write_file("plant.MSD", "");
  Mpd in;
  ASSERT_EQ(in.call(dir(), "plant", 1), 0);
  EXPECT_EQ(in.title_line(1), fpad("Plant one", 80));
  EXPECT_EQ(in.n, 1000);
  EXPECT_EQ(in.m, 900);
  EXPECT_EQ(in.nlb, 1000);
  EXPECT_EQ(in.nub, 1000);
  EXPECT_EQ(in.nz, 4500);
  EXPECT_EQ(in.minrow, 1);
  EXPECT_EQ(in.maxrow, 12);
  EXPECT_EQ(in.ngroup, 7);
  EXPECT_DOUBLE_EQ(in.densty, 0.505);
  EXPECT_EQ(in.nmodel, 2);
  EXPECT_EQ(in.nclass, 2);
  EXPECT_EQ(in.model(1), "REACTOR, VUKSTD");
  EXPECT_EQ(in.model(2), "R2, DMDMSD");
}

TEST_F(MpdFileTest, ReadsByPositionWhateverTheLabelsAndTitlesOnlyForSeverityZeroOrTwo) {
  std::string file = titles_and_sizes("1000", "505");
  // Other words in columns 1-10 read the same.
  for (const char* label : {"N       =>", "M       =>", "Nz      =>"}) {
    const auto at = file.find(label);
    file.replace(at, 10, "whatever =");
  }
  write_file("p.MPD", file);
  write_file("p.MSD", "");
  for (const i64 severity : {0, 1, 2, 10}) {
    SCOPED_TRACE(severity);
    OPTPBS.severity = severity;
    Mpd in;
    in.title.replace(0, 6, "Caller");
    ASSERT_EQ(in.call(dir(), "p", 1), 0);
    EXPECT_EQ(in.title_line(1), fpad(severity == 0 || severity == 2 ? "Title 1" : "Caller", 80));
    EXPECT_EQ(in.n, 1000);
    EXPECT_EQ(in.m, 900);
    EXPECT_EQ(in.nlb, 1000);
    EXPECT_EQ(in.nub, 1000);
    EXPECT_EQ(in.nz, 4000);
    EXPECT_EQ(in.ngroup, 11);
    // Without a decimal point the last three digits are decimals.
    EXPECT_DOUBLE_EQ(in.densty, 0.505);
  }
}

struct ClassCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> entries;
  i64 nclass;
};

class MpdClassLines : public MpdFileTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(MpdClassLines, GiveModelListEntries) {
  std::string file = titles_and_sizes();
  for (const auto& l : GetParam().lines) file += l + "\n";
  write_file("c.MPD", file);
  Mpd in;
  ASSERT_EQ(in.call(dir(), "c", 1), 0);
  ASSERT_EQ(in.nmodel, static_cast<i64>(GetParam().entries.size()));
  EXPECT_EQ(in.nclass, GetParam().nclass);
  for (size_t k = 0; k < GetParam().entries.size(); ++k)
    EXPECT_EQ(in.model(static_cast<i64>(k) + 1), GetParam().entries[k]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MpdClassLines,
    ::testing::Values(
        ClassCase{"LowerCaseAfterBlanks", {"   class => reactor,pmlstd"}, {"REACTOR, VUKSTD"}, 1},
        ClassCase{"NothingAfterTheComma",
                  {"Class   => R1, DMDMSD", "Class   => R2,"},
                  {"R1, DMDMSD", "R2, VUKSTD"},
                  2},
        ClassCase{"PmlmsdAndNotmsd",
                  {"Class   => R3, pmlmsd", "Class   => R4, notmsd"},
                  {"R3, VUKMSD", "R4, NOTMSD"},
                  2},
        // Within a file a class line without a comma repeats the class word before it; the
        // first such line of a file starts from a blank word.
        ClassCase{"NoCommaRepeatsTheWordBefore",
                  {"Class => R0", "Class => R1, DMDSTD", "Class => R2"},
                  {"R0, VUKSTD", "R1, DMDSTD", "R2, DMDSTD"},
                  3},
        // Names are cut to 16 characters and class words to six.
        ClassCase{"LongNameAndWordCut",
                  {"Class => ABCDEFGHIJKLMNOPQRST, PMLSTDX"},
                  {"ABCDEFGHIJKLMNOP, VUKSTD"},
                  1},
        // Lines that are not class lines are passed over.
        ClassCase{"OtherLinesPassedOver",
                  {"", "Comment => X, Y", "Class without arrow", "CLASS=>U1,VUKADI"},
                  {"U1, VUKADI"},
                  1},
        // A line is read in its first 80 columns only, before its leading blanks are passed
        // over: text that starts beyond column 80 leaves a blank line, and a class line that
        // runs past column 80 is cut there.
        ClassCase{"TextBeyondColumn80", {std::string(80, ' ') + "Class   => LATE, VUKSTD"}, {}, 0},
        ClassCase{"LineCutAtColumn80",
                  {std::string(70, ' ') + "Class => LONGNAME, DMDSTD"},
                  {"L, VUKSTD"},
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MpdFileTest, FirstClassLineWithoutCommaIsStandardEvenAfterAnotherFile) {
  write_file("a.MPD", titles_and_sizes() + "Class => A1, DMDSTD\n");
  write_file("b.MPD", titles_and_sizes() + "Class => B1\n");
  Mpd a, b;
  ASSERT_EQ(a.call(dir(), "a", 1), 0);
  EXPECT_EQ(a.model(1), "A1, DMDSTD");
  ASSERT_EQ(b.call(dir(), "b", 1), 0);
  EXPECT_EQ(b.model(1), "B1, VUKSTD");
}

TEST_F(MpdFileTest, NameNotStartingWithLetterWarnsAndEndsTheList) {
  write_file("w.MPD", titles_and_sizes() + "Class => R1, VUKSTD\nClass => 2R, VUKSTD\n" +
                          "Class => R3, VUKSTD\n");
  Mpd in;
  ASSERT_EQ(in.call(dir(), "w", 1), 0);
  EXPECT_EQ(in.nmodel, 0);
  EXPECT_EQ(in.nclass, 2);
  // The dense defaults still apply (no sparsity file).
  EXPECT_EQ(in.nz, 500000);
  const std::vector<std::string> box = {
      "",
      "               +--------------------- WARNING ---------------------+",
      "",
      "                 Reading model parameters file \"" + path("w.MPD") + "\".",
      "                 Invalid model type-class format for model #   2",
      "                 Existence of SUB file assumed",
      "",
      "               +---------------------------------------------------+"};
  EXPECT_EQ(std_lines(), box);
}

TEST_F(MpdFileTest, MoreModelsThanCapacityFailOnlyInModeOne) {
  std::string file = titles_and_sizes();
  for (int k = 1; k <= 7; ++k) file += "Class => M" + std::to_string(k) + ", VUKSTD\n";
  write_file("big.MPD", file);
  std::vector<std::string> box = kTooManyBox;
  box[3] = "                 data file \"" + path("big.MPD") + "\"";

  Mpd one(5);
  EXPECT_EQ(one.call(dir(), "big", 1), -1);
  EXPECT_EQ(one.nmodel, 7);
  EXPECT_EQ(one.model(5), "M5, VUKSTD");
  EXPECT_EQ(std_lines(), box);

  Mpd two(5);
  EXPECT_EQ(two.call(dir(), "big", 2), 0);
  EXPECT_EQ(two.nmodel, 7);
  EXPECT_EQ(two.model(1), "M1, VUKSTD");
  EXPECT_EQ(std_lines().size(), box.size());  // no second box

  // A write with too many models refuses before it opens anything.
  two.nmodel = 6;
  EXPECT_EQ(two.call(dir(), "refused", 0), -1);
  EXPECT_FALSE(std::filesystem::exists(path("refused.MPD")));
  box[3] = "                 data file \"" + path("refused.MPD") + "\"";
  box[6] = "                 Number inferred from MPD file =     6";
  const auto lines = std_lines();
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(box.size()), lines.end()),
            box);
}

TEST_F(MpdFileTest, DenseDefaultsWithoutSparsityFileCappedHereUncappedForTheProblem) {
  write_file("d.MPD", titles_and_sizes());
  Mpd in;
  ASSERT_EQ(in.call(dir(), "d", 1), 0);
  EXPECT_EQ(in.nz, 500000);
  EXPECT_EQ(in.minrow, 1000);
  EXPECT_EQ(in.maxrow, 1000);
  EXPECT_EQ(in.ngroup, 1000);
  EXPECT_DOUBLE_EQ(in.densty, 100.0);

  const std::string problem = path("d");
  set_problem_path(problem);
  i64 n = 0, m = 0, nlb = 0, nub = 0, nz = 0, minrow = 0, maxrow = 0, ngroup = 0, istat = 5;
  double densty = 0.0;
  const i64 mode = 1;
  PARDAT(&n, &m, &nlb, &nub, &nz, &minrow, &maxrow, &ngroup, &densty, &mode, &istat);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(nz, 900000);
  EXPECT_EQ(minrow, 1000);

  write_file("d.MSD", "");
  PARDAT(&n, &m, &nlb, &nub, &nz, &minrow, &maxrow, &ngroup, &densty, &mode, &istat);
  EXPECT_EQ(nz, 4000);
  EXPECT_EQ(minrow, 2);
  EXPECT_EQ(maxrow, 9);
  EXPECT_DOUBLE_EQ(densty, 0.505);
}

TEST_F(MpdFileTest, RefusedModesAndTheExternalHookStatus) {
  Mpd any;
  EXPECT_EQ(any.call(dir(), "x", 5), -1);
  const std::vector<std::string> invalid = {
      "",
      "               +---------------------- ERROR ----------------------+",
      "                 Reading model parameters file \"" + path("x.MPD") + "\".",
      "",
      "                 Invalid read option specified. ",
      "                 Valid options are 0=WRITE, 1=READ.",
      "",
      "               +---------------------------------------------------+"};
  EXPECT_EQ(std_lines(), invalid);

  // The empty hook reports the kept status word: success until an open fails.
  any.n = 42;
  EXPECT_EQ(any.call(dir(), "x", 1, 1), 0);
  EXPECT_EQ(any.nlb, 42);
  EXPECT_EQ(any.call(dir(), "missing", 1), -1);
  EXPECT_EQ(any.call(dir(), "x", 0, 1), -1);
  const std::vector<std::string> external = {
      "",
      "               +---------------------- ERROR ----------------------+",
      "",
      "                 Writing MPD data in external mode",
      "                 for file \"" + path("x.MPD") + "\".",
      "",
      "               +---------------------------------------------------+"};
  EXPECT_EQ(out_lines(), external);
  const auto lines = std_lines();
  EXPECT_EQ(std::vector<std::string>(lines.end() - 7, lines.end()), external);
  EXPECT_TRUE(holds(
      lines, "                 Opening model parameters file \"" + path("missing.MPD") + "\"."));
}

TEST_F(MpdFileTest, BinaryFormIsHandedOverAfterTheHook) {
  VUKMVT.file_type = 1;
  Mpd any;
  EXPECT_EQ(any.call(dir(), "plant", 1), -1);
  EXPECT_TRUE(holds(std_lines(), "                 Opening model parameters file \"" +
                                     path("plant.MVB") + "\"."));
  EXPECT_EQ(any.call(dir(), "plant", 1, 1), 0);  // the external hook goes first
}

struct BadMpd {
  const char* label;
  std::string bytes;
  i64 istat;
  bool read_error_box;
};

class MpdBadFiles : public MpdFileTest, public ::testing::WithParamInterface<BadMpd> {};

TEST_P(MpdBadFiles, GiveTheirStatusAndKeepWhatWasRead) {
  write_file("bad.MPD", GetParam().bytes);
  write_file("bad.MSD", "");
  Mpd in(2);
  in.n = -1, in.m = -1, in.nz = -1, in.densty = -1.0;
  EXPECT_EQ(in.call(dir(), "bad", 1), GetParam().istat);
  const auto lines = std_lines();
  EXPECT_EQ(holds(lines, "                 Tryed to read improper variable type."),
            GetParam().read_error_box);
}

std::string with_line(std::string file, const std::string& label, const std::string& field) {
  const auto at = file.find(label);
  file.replace(at + 10, file.find('\n', at) - at - 10, field);
  return file;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MpdBadFiles,
    ::testing::Values(
        BadMpd{"empty", "", 0, false}, BadMpd{"titles only", "a\nb\nc\n", 0, false},
        BadMpd{"ends after N", titles_and_sizes().substr(0, titles_and_sizes().find("M  ")), 0,
               false},
        BadMpd{"ends inside the Nlb line",
               titles_and_sizes().substr(0, titles_and_sizes().find("Nlb") + 4), 0, false},
        BadMpd{"asterisks", with_line(titles_and_sizes(), "Nz ", "**********"), -1, true},
        BadMpd{"letters", with_line(titles_and_sizes(), "M  ", "      nine"), -1, true},
        BadMpd{"density asterisks", with_line(titles_and_sizes(), "Densty", "**********"), -1,
               true},
        BadMpd{"long lines",
               std::string(300, 'x') + "\n" + titles_and_sizes() + "Class => " +
                   std::string(300, 'Q') + ", " + std::string(300, 'Z') + "\n",
               0, false},
        BadMpd{"binary",
               std::string("\x00\x01\xff\xfe\n\x00\x00\x00\n\n\n\n\n\n\x7f\x80\x81", 17) +
                   std::string(64, '\0'),
               -1, true},
        BadMpd{"three models for two", titles_and_sizes() + "Class => A\nClass => B\nClass => C\n",
               -1, false}),
    [](const ::testing::TestParamInfo<BadMpd>& info) {
      std::string s = info.param.label;
      for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return s;
    });

TEST_F(MpdFileTest, EndOfFileKeepsValuesAndIsNoError) {
  write_file("short.MPD", titles_and_sizes().substr(0, titles_and_sizes().find("Nlb")));
  write_file("short.MSD", "");
  Mpd in;
  in.nz = 77;
  in.densty = 1.5;
  ASSERT_EQ(in.call(dir(), "short", 1), 0);
  EXPECT_EQ(in.n, 1000);
  EXPECT_EQ(in.m, 900);
  EXPECT_EQ(in.nlb, 1000);
  EXPECT_EQ(in.nz, 77);
  EXPECT_DOUBLE_EQ(in.densty, 1.5);
  EXPECT_EQ(in.nmodel, 0);
}

TEST_F(MpdFileTest, FailedWritesGiveMinusOne) {
  Mpd out;
  out.n = 3;
  EXPECT_EQ(out.call(dir() + "missing/", "x", 0), -1);
  std::filesystem::create_symlink("/dev/full", path("full.MPD"));
  EXPECT_EQ(out.call(dir(), "full", 0), -1);
  // A good write after them succeeds.
  EXPECT_EQ(out.call(dir(), "good", 0), 0);
}

// N and M of up to ten digits each: sizes whose product, the entries of a dense Jacobian, no
// 64-bit integer holds are refused with the file named; the largest that fit are read.
// Negative sizes, and sizes whose dense Jacobian count N*M no 64-bit integer holds, are refused
// with a box naming the file and the sizes; zero and the largest products that fit are read.
TEST_F(MpdFileTest, RefusesNegativeSizesAndSizesWhoseProductNoIntegerHolds) {
  const std::string in17(17, ' ');
  const std::string too_many = "give N*M Jacobian entries, more than 9223372036854775807.";
  struct Case {
    std::string n, m;
    std::vector<std::string> reason;  // the lines that say why, none when the sizes are read
  };
  const std::vector<Case> cases = {
      {"3037000499", "3037000499", {}},
      {"3037000500", "3037000500", {"The sizes N = 3037000500 and M = 3037000500", too_many}},
      {"9999999999", "9999999999", {"The sizes N = 9999999999 and M = 9999999999", too_many}},
      {"3037000500", "3037000499", {}},
      {"4294967296", "2147483648", {"The sizes N = 4294967296 and M = 2147483648", too_many}},
      {"0", "0", {}},
      {"-4", "900", {"The number of variables N = -4 is negative."}},
      {"4", "-1", {"The number of equations M = -1 is negative."}},
      {"-999999999", "-1", {"The number of variables N = -999999999 is negative."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n + " * " + c.m);
    write_file("big.MPD", with_line(with_line(titles_and_sizes(), "N  ", c.n), "M  ", c.m));
    const flen before = std_lines().size();
    Mpd in;
    EXPECT_EQ(in.call(dir(), "big", 1), c.reason.empty() ? 0 : -1);
    std::vector<std::string> shown = std_lines();
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(before));
    if (c.reason.empty()) {
      // The dense pattern's count, at the reader's cap.
      EXPECT_EQ(in.nz, c.n == "0" ? 0 : 500000);
      EXPECT_TRUE(shown.empty());
      continue;
    }
    std::vector<std::string> box = {
        "", "               +---------------------- ERROR ----------------------+", "",
        in17 + "Reading model parameters file \"" + dir() + "big.MPD\".", ""};
    for (const std::string& line : c.reason) box.push_back(in17 + line);
    box.insert(box.end(), {"", in17 + "Action : Please correct the sizes in this file.", "",
                           "               +---------------------------------------------------+"});
    EXPECT_EQ(shown, box);
  }
}

}  // namespace
}  // namespace vuk::testing
