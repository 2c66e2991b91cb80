// The variable data of the MVB direct-access file: variable and equation records at byte
// level, the objective code, the model table completed from the CXN file or the name, the
// tag indexes, the pending-flag protocol, the text entries and bad files.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "datafile_fixture.h"
#include "datafiles/mvb_file.h"
#include "datafiles/tag_index.h"
#include "platform/fortran/format.h"

namespace vuk::testing {
namespace {

constexpr size_t kRecord = 12288;

// The arguments of VUK_MVDRBN beyond those of the text entry.
struct MvbArrays : RuvArrays {
  MvbArrays(i64 n_, i64 m_) : RuvArrays(n_, m_), softw(1500, 0.0), isort(n_, -1) {}

  std::vector<double> softw;
  std::vector<i64> isort;

  i64 mvd(const std::string& dir, const std::string& name, i64 mode, i64 keepob = 0) {
    i64 istat = 0;
    const i64 iflag = 0;
    VUK_MVDRBN(dir.data(), name.data(), title.data(), &iflag, &keepob, &n, &m, &nlb, &nub, x.data(),
               xlb.data(), xub.data(), xsb.data(), softw.data(), ilb.data(), iub.data(), &idum,
               desc.data(), tag.data(), eqdesc.data(), bnd.data(), prb.data(), pob.data(),
               oob.data(), prt.data(), str.data(), spc.data(), &mode, &istat, isort.data(),
               dir.size(), name.size(), 80);
    return istat;
  }

  // A valid model: every variable bounded and free in both cases but the first N - M, which
  // both cases specify; short tags.
  void fill_valid() {
    for (i64 i = 1; i <= n; ++i) {
      const auto k = static_cast<size_t>(i - 1);
      x[k] = 1.0e-30 * static_cast<double>(i) - 0.5 * static_cast<double>(i);
      xlb[k] = -1.0e20;
      xub[k] = 100.0 + static_cast<double>(i);
      xsb[k] = 2.0e20;
      set_desc(i, "var " + std::to_string(i));
      std::string t = "U" + std::to_string(i % 97) + ".S" + std::to_string(i);
      t = fpad(t, 65);
      t[21] = ':';
      t[37] = ':';
      set_tag(i, t);
      bnd[k] = 'D';
      prb[k] = 'B';
      spc[k] = i <= n - m ? 'B' : ' ';
      pob[k] = oob[k] = prt[k] = ' ';
      str[k] = static_cast<std::int8_t>(i % 100);
    }
    for (i64 j = 1; j <= m; ++j) set_eqdesc(j, "eq " + std::to_string(j));
    set_title(1, "Variable data");
  }
};

class MvbVariablesTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    datafiles::mvb::reset_mvb_state();
    VUK_VUKOB1.sense = 1;
    VUK_VUKOB1.objective_var = 0;
  }

  // The MPD part of NMODEL models for N variables and M equations.
  void write_mpd_part(const std::string& name, i64 n, i64 m, i64 nmodel) {
    std::string title(400, ' ');
    std::string models(static_cast<size_t>(std::max<i64>(nmodel, 1)) * 20, ' ');
    for (i64 i = 1; i <= nmodel; ++i)
      fassign(&models[(i - 1) * 20], 20, "M" + std::to_string(i) + ", VUKSTD");
    i64 nlb = n, nub = n, nz = 4500, minrow = 3, maxrow = 12, ngroup = 7, nclass = 0, x = 0;
    i64 maxmdl = std::max<i64>(nmodel, 1), mode = 0, istat = 0;
    const i64 iflag = 0;
    double densty = 0.505;
    VUK_MPDBIN(dir().data(), name.data(), title.data(), &iflag, &n, &m, &nlb, &nub, &nz, &minrow,
               &maxrow, &ngroup, &densty, models.data(), &nmodel, &maxmdl, &nclass, &x, &x, &x,
               &mode, &istat, dir().size(), name.size(), 80, 20);
    ASSERT_EQ(istat, 0);
  }

  // The plant connection file <name>.cxn with NMODEL models, model i named R<i> with the
  // integers 10 i and 100 i.
  void write_cxn(const std::string& name, i64 nmodel) {
    const auto i5 = [](i64 v) { return fortran::fmt_i(v, 5); };
    std::string s;
    for (int k = 1; k <= 5; ++k) s += "title\n";
    s += "\n" + fpad("Number of models", 25) + i5(nmodel) + fpad(" plants", 30) + i5(0) + "\n";
    s += fpad("Connections", 25) + i5(0) + fpad(" version", 30) + i5(3) + "\n\n";
    for (i64 i = 1; i <= nmodel; ++i)
      s += i5(i) + "   R" + std::to_string(i) + "      text" + std::to_string(i) + "\n";
    for (const i64 scale : {10, 100}) {
      s += "\n";
      for (i64 i = 1; i <= nmodel + 1; ++i) {
        s += fortran::fmt_i(scale * i, 10);
        if (i % 7 == 0 || i == nmodel + 1) s += "\n";
      }
    }
    s += "\n";
    write_file(name + ".cxn", s);
  }

  std::string error_line(i64 i, std::string_view text) const {
    return " MVB File Read Error: Index-" + fortran::fmt_i(i, 5) + std::string(text);
  }
  std::string open_box_line(const std::string& file) const {
    return "                 Error opening MVB file " + path(file);
  }
};

TEST_F(MvbVariablesTest, VariableDataAtTheirBytesAndReadBackExactly) {
  write_mpd_part("plant", 1000, 990, 3);
  write_cxn("plant", 3);
  MvbArrays out(1000, 990);
  out.fill_valid();
  out.pob[24] = out.oob[24] = '*';  // variable 25: code B
  VUK_VUKOB1.objective_var = 30;    // minimised: code -
  VUK_VUKOB1.sense = 1;
  out.bnd[24] = 'T';
  out.softw[0] = 7.5;
  out.x[0] = 1.0e-300;  // small values are not set to 0 in this form  // the first soft-bounded
                        // variable's weight
  i64 exists = 0, istat = 0;
  VUKMVT.file_type = 1;
  VUK_INQMDL(dir().data(), "plant", "RUV", &exists, &istat, dir().size(), 5, 3);
  EXPECT_EQ(exists, kFalse);

  ASSERT_EQ(out.mvd(dir(), "plant", 0), 1) << ::testing::PrintToString(std_lines());
  const std::string b = file_bytes("plant.MVB");
  ASSERT_EQ(b.size(), 749568u);   // 61 records
  EXPECT_EQ(word_at(b, 8), 0);    // pending flag
  EXPECT_EQ(word_at(b, 16), 63);  // sparse entries: 16, 32, ..., 992, 1000
  const size_t v25 = 73728;       // record 7, entry 1
  EXPECT_EQ(b.substr(v25, 65), out.tag_of(25));
  EXPECT_EQ(b.substr(v25 + 65, 30), out.desc_of(25));
  EXPECT_EQ(real_at(b, v25 + 95), out.x[24]);
  EXPECT_EQ(real_at(b, v25 + 103), out.xlb[24]);
  EXPECT_EQ(real_at(b, v25 + 119), out.xsb[24]);
  EXPECT_EQ(b[v25 + 127], 'T');
  EXPECT_EQ(b[v25 + 129], 'B');
  EXPECT_EQ(b[v25 + 130], ' ');
  EXPECT_EQ(b[v25 + 132], 25);
  EXPECT_EQ(real_at(b, v25 + 134), 7.5);
  EXPECT_EQ(real_at(b, v25 + 154 + 134), 1.0);  // not soft-bounded
  EXPECT_EQ(b[v25 + 5 * 154 + 129], '-');       // variable 30
  EXPECT_EQ(b[v25 + 154 + 129], ' ');
  // The first equation record and the model table completed from the CXN file.
  EXPECT_EQ(b.substr(47 * kRecord, 65), out.eqdesc_of(1));
  EXPECT_EQ(b.substr(kRecord + 158 + 80, 32), fpad("R2", 32));
  EXPECT_EQ(word_at(b, kRecord + 158 + 142), 20);
  EXPECT_EQ(word_at(b, kRecord + 158 + 150), 200);
  EXPECT_EQ(b.substr(kRecord + 158, 80), fpad("M2, VUKSTD", 80));  // the list entry stays
  // The sorted tag index lists the tags in ascending order.
  for (size_t p = 1; p < 768; ++p) {
    const i64 a = word_at(b, 2 * kRecord + 8 * (p - 1)), c = word_at(b, 2 * kRecord + 8 * p);
    ASSERT_LE(out.tag_of(a), out.tag_of(c)) << p;
  }

  VUK_INQMDL(dir().data(), "plant", "RUV", &exists, &istat, dir().size(), 5, 3);
  EXPECT_EQ(exists, kTrue);
  EXPECT_EQ(istat, 0);

  MvbArrays in(1000, 990);
  VUK_VUKOB1.objective_var = 0;
  ASSERT_EQ(in.mvd(dir(), "plant", 1), 1) << ::testing::PrintToString(std_lines());
  EXPECT_EQ(std::memcmp(in.x.data(), out.x.data(), 8 * 1000), 0);  // identical doubles
  EXPECT_EQ(in.xlb, out.xlb);
  EXPECT_EQ(in.xub, out.xub);
  EXPECT_EQ(in.xsb, out.xsb);
  EXPECT_EQ(in.tag, out.tag);
  EXPECT_EQ(in.desc, out.desc);
  EXPECT_EQ(in.eqdesc, out.eqdesc);
  EXPECT_EQ(in.str, out.str);
  EXPECT_EQ(in.spc, out.spc);
  EXPECT_EQ(in.title.substr(0, 80), out.title.substr(0, 80));
  EXPECT_EQ(in.pob[24], '*');
  EXPECT_EQ(in.oob[24], '*');
  EXPECT_EQ(in.pob[29], '*');  // the objective variable
  EXPECT_EQ(VUK_VUKOB1.objective_var, 30);
  EXPECT_EQ(VUK_VUKOB1.source, 0);
  EXPECT_EQ(VUK_VUKOB1.sense, 1);
  EXPECT_EQ(in.softw[0], 7.5);
  EXPECT_EQ(VUK_MVBBIN.soft_bounded[0], 25);
  EXPECT_EQ(in.ilb[999], 1000);
  EXPECT_EQ(in.nlb, 1000);
  EXPECT_EQ(OPTPRB.spc_b, 10);

  i64 exists_zez = 5;
  VUK_INQMDL(dir().data(), "plant", "ZEZ", &exists_zez, &istat, dir().size(), 5, 3);
  EXPECT_EQ(istat, -1);
  EXPECT_EQ(exists_zez, kFalse);
}

TEST_F(MvbVariablesTest, SmallFilesTakeAnEmptyLastRecordAndTheModelNameOfTheirPath) {
  std::filesystem::create_directories(path("C:/PLANTS"));
  write_mpd_part("C:\\PLANTS\\UNIT1", 24, 76, 1);
  MvbArrays out(24, 76);
  out.fill_valid();
  ASSERT_EQ(out.mvd(dir(), "C:\\PLANTS\\UNIT1", 0), 1);
  const std::string b = file_bytes("C:/PLANTS/UNIT1.MVB");
  ASSERT_EQ(b.size(), 6 * kRecord);  // variables 3 and 4, equations 5 and 6
  EXPECT_EQ(b.substr(2 * kRecord, 65), out.tag_of(1));
  EXPECT_EQ(b.substr(3 * kRecord, kRecord), std::string(kRecord, '\0'));
  EXPECT_EQ(b.substr(4 * kRecord + 75 * 65, 65), out.eqdesc_of(76));
  EXPECT_EQ(b.substr(5 * kRecord, kRecord), std::string(kRecord, '\0'));
  EXPECT_EQ(b.substr(kRecord + 80, 32), fpad("UNIT1", 32));
  EXPECT_EQ(word_at(b, kRecord + 142), 1);
  EXPECT_EQ(word_at(b, kRecord + 150), 1);
  EXPECT_EQ(word_at(b, 16), 0);  // no sparse index

  // A path with "/" and no directory argument, longer than 32 characters.
  std::filesystem::create_directories(path("plants"));
  const std::string name = dir() + "plants/unit1";
  ASSERT_GT(name.size(), 32u);
  i64 n = 24, m = 76, nlb = 0, nub = 0, nz = 1, mr = 1, nmodel = 1, maxmdl = 1, nclass = 0, x = 0;
  i64 mode = 0, istat = 0;
  double densty = 1.0;
  std::string title(400, ' '), models = "U, VUKSTD";
  VUK_MPDBIN(" ", name.data(), title.data(), &x, &n, &m, &nlb, &nub, &nz, &mr, &mr, &mr, &densty,
             models.data(), &nmodel, &maxmdl, &nclass, &x, &x, &x, &mode, &istat, 1, name.size(),
             80, models.size());
  ASSERT_EQ(istat, 0);
  ASSERT_EQ(out.mvd(" ", name, 0), 1);
  EXPECT_EQ(file_bytes("plants/unit1.MVB").substr(kRecord + 80, 32), fpad("UNIT1", 32));
}

TEST_F(MvbVariablesTest, SparseIndexSamplesTheSortedOrder) {
  struct Case {
    i64 n;
    std::vector<i64> positions;
  };
  std::vector<i64> every(40), thirds;
  for (i64 p = 1; p <= 40; ++p) every[p - 1] = p;
  for (i64 p = 3; p <= 129; p += 3) thirds.push_back(p);
  thirds.push_back(130);
  for (const Case& c : {Case{40, every}, Case{130, thirds}}) {
    SCOPED_TRACE(c.n);
    const std::string name = "two" + std::to_string(c.n);
    write_mpd_part(name, c.n, 5, 2);
    write_cxn(name, 2);
    MvbArrays out(c.n, 5);
    out.fill_valid();
    // Extended tags from variable 7 on: their keys keep 41 characters.
    for (i64 i = 7; i <= c.n; ++i) {
      std::string t = fpad("X" + std::to_string(1000 + i) + std::string(30, 'e'), 65);
      t[41] = ':';
      out.set_tag(i, t);
    }
    ASSERT_EQ(out.mvd(dir(), name, 0), 1);
    const std::string b = file_bytes(name + ".MVB");
    const auto count = static_cast<size_t>(word_at(b, 16));
    ASSERT_EQ(count, c.positions.size());
    const size_t sparse = static_cast<size_t>(word_at(b, 104) - 1) * kRecord;
    const size_t sorted = static_cast<size_t>(word_at(b, 96) - 1) * kRecord;
    for (size_t k = 0; k < count; ++k) {
      const i64 p = word_at(b, sparse + 73 * k + 65);
      ASSERT_EQ(p, c.positions[k]);
      const i64 var = word_at(b, sorted + 8 * static_cast<size_t>(p - 1));
      const std::string t = out.tag_of(var);
      const size_t keep = t[21] == ':' ? 21 : 41;
      EXPECT_EQ(b.substr(sparse + 73 * k, 65), fpad(t.substr(0, keep), 65));
    }
  }
}

TEST(TagIndex, SortListsKeysInOrderAndTheShortFormIsTold) {
  const std::string keys = "BACA";
  std::vector<i64> index(4);
  i64 n = 4, ierr = 7;
  VUK_SORTC(&n, keys.data(), index.data(), &ierr, 1);
  EXPECT_EQ(ierr, 0);
  std::string listed;
  for (const i64 i : index) listed += keys[i - 1];
  EXPECT_EQ(listed, "AABC");

  std::string tag(65, ' ');
  i64 iext = 5;
  tag[21] = ':';
  EXTDTR(tag.data(), &iext, 65);
  EXPECT_EQ(iext, 0);
  tag[21] = ' ';
  tag[41] = ':';
  EXTDTR(tag.data(), &iext, 65);
  EXPECT_EQ(iext, 1);
}

// The comparison sort used for distinct keys must give the permutation of the exchange passes;
// with repeated keys the passes themselves decide the order among equal keys.
TEST(TagIndex, FastSortGivesThePermutationOfTheExchangePasses) {
  std::mt19937 rng(33);
  for (const int alphabet : {26, 3}) {
    SCOPED_TRACE(alphabet);
    const i64 n = 3000;
    const flen len = alphabet == 26 ? 8 : 3;
    std::string keys(static_cast<size_t>(n) * len, ' ');
    for (char& c : keys) c = static_cast<char>('A' + rng() % alphabet);
    std::vector<i64> fast(n), passes(n);
    datafiles::sort_keys(n, keys.data(), len, fast.data());
    datafiles::sort_keys_by_passes(n, keys.data(), len, passes.data());
    EXPECT_EQ(fast, passes);
  }
}

TEST_F(MvbVariablesTest, SecondWriteKeepsTheStoredSizesAndRecordNumbers) {
  write_mpd_part("again", 100, 90, 1);  // no sparsity file: the sizes must not become dense
  MvbArrays out(100, 90);
  out.fill_valid();
  ASSERT_EQ(out.mvd(dir(), "again", 0), 1);
  const std::string first = file_bytes("again.MVB");
  ASSERT_EQ(out.mvd(dir(), "again", 0), 1) << ::testing::PrintToString(std_lines());
  const std::string second = file_bytes("again.MVB");
  EXPECT_EQ(second, first);
  EXPECT_EQ(word_at(second, 832), 4500);  // NZ
  EXPECT_EQ(word_at(second, 840), 3);     // MINROW
  EXPECT_EQ(real_at(second, 800), 0.505);
}

TEST_F(MvbVariablesTest, PendingFlagProtocol) {
  MvbArrays arrays(10, 9);
  arrays.fill_valid();
  // Variable data need the MPD part first.
  EXPECT_EQ(arrays.mvd(dir(), "none", 0), -1);
  EXPECT_TRUE(holds(std_lines(), open_box_line("none.MVB")));
  EXPECT_FALSE(std::filesystem::exists(path("none.MVB")));
  // A read while the variable data are pending is refused.
  write_mpd_part("fresh", 10, 9, 1);
  EXPECT_EQ(arrays.mvd(dir(), "fresh", 1), -1);
  EXPECT_TRUE(holds(std_lines(), " MVB File Read Error: the variable data of " + path("fresh.MVB") +
                                     " have not been written"));
  // A failed CXN read leaves the flag at 1 and the model table as it was.
  write_mpd_part("nocxn", 10, 9, 2);
  const std::string before = file_bytes("nocxn.MVB");
  EXPECT_EQ(arrays.mvd(dir(), "nocxn", 0), -1);
  EXPECT_TRUE(holds(std_lines(), " MVB File Write Error: Unable to read CXN file for Model Names"));
  const std::string after = file_bytes("nocxn.MVB");
  EXPECT_EQ(word_at(after, 8), 1);
  EXPECT_EQ(after.substr(0, 2 * kRecord), before.substr(0, 2 * kRecord));
}

struct ObjectiveCase {
  char pob, oob;
  char code;
  char read_pob, read_oob;
  i64 istat;
};

TEST_F(MvbVariablesTest, ObjectiveCodesWrittenAndRead) {
  const std::vector<ObjectiveCase> cases = {
      {'*', '*', 'B', '*', '*', 1}, {'*', '#', ' ', ' ', ' ', 1}, {'#', '#', ' ', ' ', ' ', 1},
      {'*', ' ', 'P', '*', ' ', 1}, {' ', '*', 'O', ' ', '*', 1}, {' ', ' ', ' ', ' ', ' ', 1},
      {'X', ' ', ' ', ' ', ' ', -1}};
  write_mpd_part("codes", 10, 9, 1);
  for (const ObjectiveCase& c : cases) {
    SCOPED_TRACE(std::string(1, c.pob) + c.oob);
    MvbArrays out(10, 9);
    out.fill_valid();
    out.pob[3] = c.pob;
    out.oob[3] = c.oob;
    EXPECT_EQ(out.mvd(dir(), "codes", 0), c.istat);
    const std::string b = file_bytes("codes.MVB");
    EXPECT_EQ(b[2 * kRecord + 3 * 154 + 129], c.code);
    EXPECT_EQ(word_at(b, 8), 0);  // the file is complete whatever the errors
    if (c.istat < 0) {
      EXPECT_TRUE(
          holds(std_lines(), " MVB File Write Error: Index-    4   Undefined POB Specifier"));
    }
    MvbArrays in(10, 9);
    EXPECT_EQ(in.mvd(dir(), "codes", 1), 1);
    EXPECT_EQ(in.pob[3], c.read_pob);
    EXPECT_EQ(in.oob[3], c.read_oob);
  }

  // Two marks in one file: the second wins, the first loses its marks, ISTAT stays 1.
  std::string b = file_bytes("codes.MVB");
  b[2 * kRecord + 1 * 154 + 129] = '+';
  b[2 * kRecord + 5 * 154 + 129] = '-';
  write_file("codes.MVB", b);
  MvbArrays in(10, 9);
  in.fill_valid();
  EXPECT_EQ(in.mvd(dir(), "codes", 1), 1);
  EXPECT_EQ(VUK_VUKOB1.objective_var, 6);
  EXPECT_EQ(VUK_VUKOB1.sense, 1);
  EXPECT_EQ(VUK_VUKOB1.sense_optimize, 1);
  EXPECT_EQ(VUK_VUKOB1.source, 0);
  EXPECT_EQ(in.pob[1], ' ');
  EXPECT_EQ(in.oob[1], ' ');
  EXPECT_EQ(in.pob[5], '*');
  const auto lines = std_lines();
  EXPECT_TRUE(holds(lines, "                 Objective function variable specifed multiple times"));
  EXPECT_TRUE(holds(lines, "                 Variable " + fpad("var 6", 30) + " overrides"));
  EXPECT_TRUE(holds(lines, "                 variable " + fpad("var 2", 30)));
  EXPECT_TRUE(
      holds(lines, "                 Action: Specify only one variable with \"+\" or \"-\""));
}

TEST_F(MvbVariablesTest, ValidationMessagesAndFreedomWarningsWhateverTheSeverity) {
  write_mpd_part("check", 3, 2, 1);
  MvbArrays out(3, 2);
  out.fill_valid();
  out.spc[0] = ' ';  // no variable specified: both warnings
  out.bnd[1] = 'Q';
  out.str[2] = 100;
  EXPECT_EQ(out.mvd(dir(), "check", 0), 1);
  for (const i64 severity : {0, 1}) {
    SCOPED_TRACE(severity);
    OPTPBS.severity = severity;
    MvbArrays in(3, 2);
    EXPECT_EQ(in.mvd(dir(), "check", 1), -1);
    const auto lines = std_lines();
    EXPECT_TRUE(holds(lines, error_line(2, "   Invalid BOUND type \" \"")));
    EXPECT_TRUE(holds(lines, error_line(3, "   Invalid STR specifier (use 1-99)")));
    EXPECT_TRUE(holds(lines, " MVB File Read Warning:"));
    EXPECT_TRUE(holds(lines, "      Number of OPTIMIZE case SPECIFY variables    0"));
    EXPECT_TRUE(holds(lines, "      does not match number of degrees of freedom    1"));
    EXPECT_TRUE(holds(
        out_lines(),
        "                 Warnings encountered in MVB file or data for " + path("check.MVB")));
  }
  // Only the warnings: an error only with severity 1.
  out.bnd[1] = 'D';
  out.str[2] = 5;
  EXPECT_EQ(out.mvd(dir(), "check", 0), 1);
  OPTPBS.severity = 0;
  MvbArrays in(3, 2);
  EXPECT_EQ(in.mvd(dir(), "check", 1), 1);
  OPTPBS.severity = 1;
  EXPECT_EQ(in.mvd(dir(), "check", 1), -1);
}

TEST_F(MvbVariablesTest, TemplateWriteLeavesItsValuesInTheArrays) {
  write_mpd_part("tmpl", 3, 2, 1);
  MvbArrays t(3, 2);
  EXPECT_EQ(t.mvd(dir(), "tmpl", -1), 1);
  EXPECT_DOUBLE_EQ(t.x[0], 1.0001);
  EXPECT_DOUBLE_EQ(t.x[2], 1.0003);
  EXPECT_EQ(t.desc_of(3), fpad("X(    3)", 30));
  EXPECT_EQ(t.eqdesc_of(2), fpad("F(    2)", 65));
  EXPECT_EQ(t.tag_of(1)[21], ':');
  EXPECT_EQ(t.xlb[1], -VUKBN1.infinite_bound);
  EXPECT_EQ(t.xsb[1], 2 * VUKBN1.infinite_bound);
  MvbArrays in(3, 2);
  in.mvd(dir(), "tmpl", 1);
  EXPECT_EQ(in.x, t.x);
  EXPECT_EQ(in.bnd, "SSS");
}

TEST_F(MvbVariablesTest, SoftBoundWeightsByOrderOrByVariableNumber) {
  write_mpd_part("soft", 6, 5, 1);
  MvbArrays out(6, 5);
  out.fill_valid();
  out.bnd[1] = out.bnd[4] = 'T';
  out.softw[0] = 2.5;
  out.softw[1] = 4.5;
  ASSERT_EQ(out.mvd(dir(), "soft", 0), 1);
  MvbArrays in(6, 5);
  ASSERT_EQ(in.mvd(dir(), "soft", 1), 1);
  EXPECT_EQ(in.softw[0], 2.5);
  EXPECT_EQ(in.softw[1], 4.5);
  EXPECT_EQ(VUK_MVBBIN.soft_bounded[1], 5);
  // KEEPOB: the weights follow the variable numbers of the last read.
  in.bnd[1] = 'D';  // variable 5 is now the first soft-bounded one
  in.softw[0] = 8.0;
  in.softw[1] = 9.0;
  in.pob[0] = '#';
  ASSERT_EQ(in.mvd(dir(), "soft", 0, 1), 1);
  const std::string b = file_bytes("soft.MVB");
  EXPECT_EQ(real_at(b, 2 * kRecord + 4 * 154 + 134), 9.0);
  EXPECT_EQ(b[2 * kRecord + 129], '#');  // stored as it is
  MvbArrays kept(6, 5);
  EXPECT_EQ(kept.mvd(dir(), "soft", 1, 1), 1);
  EXPECT_EQ(kept.pob[0], '#');
}

TEST_F(MvbVariablesTest, WritesBeyondFixedListsAreRefusedBeforeAnythingIsWritten) {
  write_mpd_part("many", 1501, 1500, 1);
  MvbArrays soft(1501, 1500);
  soft.fill_valid();
  std::fill(soft.bnd.begin(), soft.bnd.end(), 'T');
  const std::string before = file_bytes("many.MVB");
  EXPECT_EQ(soft.mvd(dir(), "many", 0), -1);
  EXPECT_TRUE(holds(std_lines(),
                    " MVB File Write Error: Number of soft-bounded variables    1501"
                    " exceeds the maximum    1500"));
  EXPECT_EQ(file_bytes("many.MVB"), before);

  const i64 n = 200001;
  write_mpd_part("big", n, 0, 2);
  MvbArrays big(n, 0);
  const i64 iflag = 0, keepob = 0, mode = 0;
  i64 istat = 0;
  VUK_MVDBIN(dir().data(), "big", big.title.data(), &iflag, &keepob, &big.n, &big.m, &big.nlb,
             &big.nub, big.x.data(), big.xlb.data(), big.xub.data(), big.xsb.data(),
             big.softw.data(), big.ilb.data(), big.iub.data(), &big.idum, big.desc.data(),
             big.tag.data(), big.eqdesc.data(), big.bnd.data(), big.prb.data(), big.pob.data(),
             big.oob.data(), big.prt.data(), big.str.data(), big.spc.data(), &mode, &istat,
             dir().size(), 3, 80);
  EXPECT_EQ(istat, -1);
  EXPECT_TRUE(holds(std_lines(),
                    " MVB File Write Error: Number of variables  200001 exceeds the"
                    " tag index capacity  200000"));
  EXPECT_EQ(file_bytes("big.MVB").size(), 2 * kRecord);
}

TEST_F(MvbVariablesTest, TheTextEntriesReachTheBinaryFile) {
  VUKMVT.file_type = 1;
  write_mpd_part("text", 5, 4, 1);
  RuvArrays out(5, 4);
  MvbArrays valid(5, 4);
  valid.fill_valid();
  static_cast<RuvArrays&>(out) = static_cast<RuvArrays&>(valid);
  VUKSLK.weight[0] = 3.0;
  out.bnd[2] = 'T';
  ASSERT_EQ(out.call(dir(), "text", 0), 1);
  EXPECT_FALSE(std::filesystem::exists(path("text.RUV")));
  // As a fresh process: shared records and options as at load.
  datafiles::mvb::reset_mvb_state();
  VUK_SETDEF();
  VUKMVT.file_type = 1;
  VUKSLK.weight[0] = 0.0;
  RuvArrays in(5, 4);
  ASSERT_EQ(in.call(dir(), "text", 1), 1);
  EXPECT_EQ(in.x, out.x);
  EXPECT_EQ(in.tag, out.tag);
  EXPECT_EQ(in.eqdesc, out.eqdesc);
  EXPECT_EQ(VUKSLK.weight[0], 3.0);
}

// The writer half of the test below, run in a process of its own; skipped in a normal run.
TEST_F(MvbVariablesTest, WriterProcess) {
  const char* target = std::getenv("VUK_MVB_WRITER_DIR");
  if (target == nullptr) GTEST_SKIP() << "runs only as the writer process of another test";
  VUKMVT.file_type = 1;
  const std::string into = target;
  MvbArrays out(1000, 990);
  out.fill_valid();
  std::string models(3 * 20, ' ');
  for (i64 i = 1; i <= 3; ++i) fassign(&models[(i - 1) * 20], 20, "R" + std::to_string(i));
  i64 n = 1000, m = 990, nlb = n, nub = n, nz = 4500, minrow = 3, maxrow = 12, ngroup = 7;
  i64 nmodel = 3, maxmdl = 3, nclass = 0, x = 0, mode = 0, istat = 0;
  const i64 iflag = 0;
  double densty = 0.505;
  VUK_MPDFIL(into.data(), "fresh", out.title.data(), &iflag, &n, &m, &nlb, &nub, &nz, &minrow,
             &maxrow, &ngroup, &densty, models.data(), &nmodel, &maxmdl, &nclass, &x, &x, &x, &mode,
             &istat, into.size(), 5, 80, 20);
  ASSERT_EQ(istat, 0);
  ASSERT_EQ(out.call(into, "fresh", 0), 1);
}

// A file written by one process reads the same in another; the header of a process that
// read or wrote nothing before has its reserved words zero.
TEST_F(MvbVariablesTest, AFileWrittenByAnotherProcessReadsTheSame) {
  write_cxn("fresh", 3);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "VUK_MVB_WRITER_DIR=" + dir() + " " + self +
                              " --gtest_filter=*MvbVariablesTest.WriterProcess > " + dir() +
                              "writer.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string b = file_bytes("fresh.MVB");
  ASSERT_EQ(b.size(), 749568u);
  EXPECT_EQ(word_at(b, 0), 0);
  EXPECT_EQ(word_at(b, 8), 0);
  EXPECT_EQ(word_at(b, 16), 63);
  EXPECT_EQ(b.substr(120, 800 - 120), std::string(680, '\0'));
  EXPECT_EQ(b.substr(3472, 1136), std::string(1136, '\0'));
  VUKMVT.file_type = 1;
  MvbArrays expected(1000, 990);
  expected.fill_valid();
  RuvArrays in(1000, 990);
  ASSERT_EQ(in.call(dir(), "fresh", 1), 1);
  EXPECT_EQ(in.x, expected.x);
  EXPECT_EQ(in.tag, expected.tag);
  EXPECT_EQ(in.eqdesc, expected.eqdesc);
  EXPECT_EQ(in.str, expected.str);
  EXPECT_EQ(b.substr(kRecord + 80, 32), fpad("R1", 32));
}

struct BadCut {
  const char* label;
  size_t keep;
};

TEST_F(MvbVariablesTest, CutFilesGiveTheOpenBox) {
  write_mpd_part("cut", 48, 76, 1);
  MvbArrays out(48, 76);
  out.fill_valid();
  ASSERT_EQ(out.mvd(dir(), "cut", 0), 1);
  const std::string whole = file_bytes("cut.MVB");
  ASSERT_EQ(whole.size(), 7 * kRecord);
  std::vector<size_t> cuts;
  for (size_t r = 0; r < 7; ++r) {
    cuts.push_back(r * kRecord);
    cuts.push_back(r * kRecord + 1000);
  }
  for (const size_t keep : cuts) {
    SCOPED_TRACE(keep);
    write_file("cut.MVB", whole.substr(0, keep));
    MvbArrays in(48, 76);
    EXPECT_EQ(in.mvd(dir(), "cut", 1), -1);
    EXPECT_TRUE(holds(std_lines(), open_box_line("cut.MVB")));
    // A write needs the header and the model table; it extends a file cut after them.
    if (keep < 2 * kRecord) {
      EXPECT_EQ(in.mvd(dir(), "cut", 0), -1);
    }
  }
}

TEST_F(MvbVariablesTest, WrongSizesAndGarbageGiveMinusOneWithTheirMessage) {
  write_mpd_part("size", 48, 76, 1);
  MvbArrays out(48, 76);
  out.fill_valid();
  ASSERT_EQ(out.mvd(dir(), "size", 0), 1);
  MvbArrays wrong_n(47, 76);
  EXPECT_EQ(wrong_n.mvd(dir(), "size", 1), -1);
  EXPECT_EQ(wrong_n.bnd, std::string(47, '\0'));  // only the preset
  auto lines = std_lines();
  EXPECT_TRUE(holds(lines, " MVB File Read Error: Number of variables requested     47"));
  EXPECT_TRUE(holds(lines, "   not equal to number of variables in file     48"));
  MvbArrays wrong_m(48, 75);
  EXPECT_EQ(wrong_m.mvd(dir(), "size", 0), -1);
  lines = std_lines();
  EXPECT_TRUE(holds(lines, " MVB File Write Error: Number of equations requested     75"));
  EXPECT_TRUE(holds(lines, "   not equal to number of equations in file     76"));
  EXPECT_TRUE(holds(out_lines(), "                 Errors encountered in MVB file or data for " +
                                     path("size.MVB")));

  std::string garbage(7 * kRecord, '\0');
  for (size_t k = 0; k < garbage.size(); ++k) garbage[k] = static_cast<char>((k * 7919) % 251);
  write_file("size.MVB", garbage);
  MvbArrays in(48, 76);
  EXPECT_EQ(in.mvd(dir(), "size", 1), -1);
  EXPECT_TRUE(holds(std_lines(), open_box_line("size.MVB")));
  // A header naming more models than the file holds records for.
  write_mpd_part("models", 48, 76, 45);
  std::string b = file_bytes("models.MVB");
  b.resize(3 * kRecord);
  write_file("models.MVB", b);
  write_cxn("models", 45);
  EXPECT_EQ(out.mvd(dir(), "models", 0), -1);
}

}  // namespace
}  // namespace vuk::testing
