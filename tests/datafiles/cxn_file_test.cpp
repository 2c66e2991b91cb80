// The plant connection file: its header and line layouts, the read modes and where each
// stops, the model-count and version checks, the optional last table, symbols and bad files.
#include <filesystem>
#include <string>
#include <vector>

#include "datafile_fixture.h"

namespace vuk::testing {
namespace {

constexpr i64 kSentinel = -5;
// Elements shorter than their fields, so that the right-justified writing shows.
constexpr flen kMname = 20, kMtext = 60, kPname = 16, kPtext = 40;

// The arguments of one VUK_CXNFIL2 call, each array sized for the counts and filled with a
// sentinel.
struct CxnArgs {
  CxnArgs(i64 nmodel_, i64 ncxn_, i64 nplant_, i64 lplant_ = -1)
      : nmodel(nmodel_),
        ncxn(ncxn_),
        nplant(nplant_),
        lplant(lplant_ < 0 ? nplant_ : lplant_),
        ima(nmodel + 1, kSentinel),
        imb(nmodel + 1, kSentinel),
        imc(nmodel + 1, kSentinel),
        imd(nmodel + 1, kSentinel),
        ime(nmodel + 1, kSentinel),
        icxa(2 * ncxn, kSentinel),
        imf(nmodel, kSentinel),
        mtxpos(nmodel, kSentinel),
        icxb(ncxn, kSentinel),
        mindex(nmodel, kSentinel),
        pindex(lplant, kSentinel),
        pint(2 * lplant, kSentinel),
        mtext(kMtext * nmodel, '#'),
        mname(kMname * nmodel, '#'),
        pname(kPname * lplant, '#'),
        ptext(kPtext * lplant, '#') {}

  i64 nmodel, ncxn, nplant, lplant;
  std::vector<i64> ima, imb, imc, imd, ime, icxa, imf, mtxpos, icxb, mindex, pindex, pint;
  std::string mtext, mname, pname, ptext;

  std::string mname_of(i64 i) const { return mname.substr(kMname * (i - 1), kMname); }
  std::string mtext_of(i64 i) const { return mtext.substr(kMtext * (i - 1), kMtext); }
  std::string pname_of(i64 k) const { return pname.substr(kPname * (k - 1), kPname); }
  std::string ptext_of(i64 k) const { return ptext.substr(kPtext * (k - 1), kPtext); }
  void set_model(i64 i, std::string_view name, std::string_view text) {
    fassign(&mname[kMname * (i - 1)], kMname, name);
    fassign(&mtext[kMtext * (i - 1)], kMtext, text);
  }

  // A plant of four models, one plant and six connection equations.
  static CxnArgs sample() {
    CxnArgs a(4, 6, 1);
    const char* names[] = {"R1", "MIX", "FLASH", "SPLIT"};
    const char* texts[] = {"reactor", "mixer", "flash_drum", "splitter"};
    for (i64 i = 1; i <= 4; ++i) {
      a.set_model(i, names[i - 1], texts[i - 1]);
      a.mindex[i - 1] = i;
      a.imf[i - 1] = 40 + i;
    }
    for (i64 i = 0; i <= 4; ++i) {
      a.ima[i] = 1 + 10 * i;
      a.imb[i] = 2 + 10 * i;
      a.imc[i] = 3 + 10 * i;
      a.imd[i] = 4 + 10 * i;
      a.ime[i] = 5 + 10 * i;
    }
    for (i64 k = 0; k < 12; ++k) a.icxa[k] = 100 + k;
    for (i64 k = 0; k < 6; ++k) a.icxb[k] = 200 + k;
    a.pindex[0] = 1;
    fassign(a.pname.data(), kPname, "PLANT_A");
    fassign(a.ptext.data(), kPtext, "the whole plant");
    a.pint[0] = 1;
    a.pint[1] = 4;
    return a;
  }

  i64 call(const std::string& base, i64 mode, i64 istat = 0) {
    std::string name = base;
    name.resize(80, ' ');
    const i64 ipos = static_cast<i64>(base.size()) + 1;
    i64 unused = 0;
    VUK_CXNFIL2(&nmodel, &ncxn, ima.data(), imb.data(), imc.data(), imd.data(), ime.data(),
                icxa.data(), imf.data(), name.data(), &ipos, mtext.data(), mtxpos.data(),
                mname.data(), icxb.data(), pname.data(), mindex.data(), pindex.data(), ptext.data(),
                pint.data(), &nplant, &lplant, &unused, &unused, &mode, &istat, name.size(), kMtext,
                kMname, kPname, kPtext);
    return istat;
  }
};

std::string padded(std::string_view s, flen len) {
  return fpad(s, len);
}

class CxnFileTest : public DataFileTest {
 protected:
  // The sample written to <dir>plant.cxn.
  void write_sample() {
    CxnArgs a = CxnArgs::sample();
    ASSERT_EQ(a.call(dir() + "PLANT", 0), 0);
  }
  std::string box_line(std::string_view text) const {
    return std::string(15, ' ') + std::string(text);
  }
};

TEST_F(CxnFileTest, WritesVersionThreeLayoutInLowerCaseName) {
  write_sample();
  EXPECT_FALSE(std::filesystem::exists(path("PLANT.cxn")));
  const auto lines = file_lines("plant.cxn");
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "Number of models      =>     4     Number of plants      =>     1");
  EXPECT_EQ(lines[7], "Number of cxn eqns    =>     6     CXN file version      =>     3");
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9], "    1   " + std::string(12, ' ') + padded("R1", kMname) +
                          std::string(6 + 20, ' ') + padded("reactor", kMtext));
  EXPECT_EQ(lines[13], "");
  EXPECT_EQ(lines[14], "         1        11        21        31        41");
  EXPECT_EQ(lines[18], "    1  " + padded("PLANT_A", kPname) + "      1      4  " +
                           padded("the whole plant", kPtext));
  EXPECT_EQ(lines[28], "       100       101       102       103       104       105       106");
  EXPECT_EQ(lines[29], "       107       108       109       110       111");
  EXPECT_EQ(lines[31], "       200       201       202       203       204       205");
  EXPECT_TRUE(std_lines().empty());
}

TEST_F(CxnFileTest, WrittenFileReadsBackTheSameTables) {
  write_sample();
  const CxnArgs out = CxnArgs::sample();
  CxnArgs in(4, 6, 1);
  in.nmodel = 0;  // the file's count
  EXPECT_EQ(in.call(dir() + "plant", 1), 0);
  EXPECT_EQ(in.nmodel, 4);
  EXPECT_EQ(in.ncxn, 6);
  EXPECT_EQ(in.nplant, 1);
  for (const auto& [got, want] : {std::pair{&in.ima, &out.ima},
                                  {&in.imb, &out.imb},
                                  {&in.imc, &out.imc},
                                  {&in.imd, &out.imd},
                                  {&in.ime, &out.ime},
                                  {&in.imf, &out.imf},
                                  {&in.icxa, &out.icxa},
                                  {&in.icxb, &out.icxb},
                                  {&in.pindex, &out.pindex},
                                  {&in.pint, &out.pint}})
    EXPECT_EQ(*got, *want);
  EXPECT_EQ(in.mname, out.mname);
  EXPECT_EQ(in.mtext, out.mtext);
  EXPECT_EQ(in.pname, out.pname);
  EXPECT_EQ(in.ptext, out.ptext);
  EXPECT_EQ(in.mtxpos, (std::vector<i64>{8, 6, 11, 9}));
  EXPECT_EQ(in.mindex, std::vector<i64>(4, kSentinel));  // not set by the reader
  EXPECT_TRUE(std_lines().empty());
}

// What each read mode fills and what it leaves as it was.
TEST_F(CxnFileTest, ReadModesStopWhereTheySay) {
  write_sample();
  struct Case {
    i64 mode;
    bool models, first_tables, plants, later_tables, last_table;
  };
  const Case cases[] = {
      {4, false, false, false, false, false}, {2, true, false, false, false, false},
      {3, true, true, false, false, false},   {7, true, true, true, false, false},
      {5, true, true, true, true, false},     {6, false, true, true, true, true},
      {1, true, true, true, true, true},      {9, true, true, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CxnArgs in(4, 6, 1);
    in.nplant = in.ncxn = kSentinel;
    EXPECT_EQ(in.call(dir() + "plant", c.mode, 7), 7);
    EXPECT_EQ(in.nplant, 1);
    EXPECT_EQ(in.ncxn, 6);
    EXPECT_EQ(in.mname_of(2) == padded("MIX", kMname), c.models);
    EXPECT_EQ(in.mtxpos[1] == 6, c.models);
    EXPECT_EQ(in.ima[4] == 41 && in.imb[0] == 2, c.first_tables);
    EXPECT_EQ(in.pint[1] == 4 && in.ptext_of(1) == padded("the whole plant", kPtext), c.plants);
    EXPECT_EQ(in.imf[3] == 44 && in.icxa[11] == 111, c.later_tables);
    EXPECT_EQ(in.icxb[5] == 205, c.last_table);
    if (!c.first_tables) {
      EXPECT_EQ(in.ima, std::vector<i64>(5, kSentinel));
    }
    if (!c.plants) {
      EXPECT_EQ(in.pindex[0], kSentinel);
    }
    if (!c.later_tables) {
      EXPECT_EQ(in.imc, std::vector<i64>(5, kSentinel));
    }
    if (!c.last_table) {
      EXPECT_EQ(in.icxb, std::vector<i64>(6, kSentinel));
    }
    if (!c.models) {
      EXPECT_EQ(in.mname, std::string(4 * kMname, '#'));
    }
  }
  EXPECT_TRUE(std_lines().empty());
}

TEST_F(CxnFileTest, RefusesOtherModelCountAndOldVersion) {
  write_sample();
  const std::string file = padded(dir() + "plant.cxn", 80);
  CxnArgs three(3, 6, 1);
  EXPECT_EQ(three.call(dir() + "plant", 1), -1);
  EXPECT_EQ(three.ncxn, 6);  // nothing read after the count
  EXPECT_EQ(three.ima, std::vector<i64>(4, kSentinel));
  const std::vector<std::string> count_box = {
      "",
      box_line("+---------------------- ERROR ----------------------+"),
      "",
      box_line("  Error reading plant connection data file "),
      "",
      box_line(file),
      "",
      box_line("  Number of models read for the MPD data     3"),
      box_line("  does not match number of models in the CXN file     4"),
      "",
      box_line("  Action : Verify consistancy of these files.   "),
      "",
      box_line("+---------------------------------------------------+")};
  EXPECT_EQ(std_lines(), count_box);

  auto lines = file_lines("plant.cxn");
  lines[7].replace(64, 1, "2");
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  write_file("plant.cxn", text);
  for (const i64 mode : {4, 1}) {
    CxnArgs in(4, 6, 1);
    EXPECT_EQ(in.call(dir() + "plant", mode), -1);
  }
  const auto shown = std_lines();
  EXPECT_TRUE(holds(shown, box_line("  The version of the connection file is out of date.")));
  EXPECT_TRUE(
      holds(out_lines(), box_line("  Action : Run ziruvi to generate new plant files.   ")));
}

// The last table is optional: missing, or cut short, its values are 0.
TEST_F(CxnFileTest, MissingLastTableReadsAsZeros) {
  write_sample();
  auto lines = file_lines("plant.cxn");
  for (const flen keep : {31u, 30u}) {
    SCOPED_TRACE(keep);
    std::string text;
    for (flen k = 0; k < keep; ++k) text += lines[k] + "\n";
    write_file("cut.cxn", text);
    CxnArgs in(4, 6, 1);
    EXPECT_EQ(in.call(dir() + "cut", 1), 0);
    EXPECT_EQ(in.icxb, std::vector<i64>(6, 0));
    EXPECT_EQ(in.icxa[11], 111);
  }
  EXPECT_TRUE(std_lines().empty());
}

// No connections: ICXA and ICXB are one empty line each.
TEST_F(CxnFileTest, NoConnectionsGiveEmptyLines) {
  CxnArgs a(1, 0, 0);
  a.set_model(1, "ONLY", "alone");
  a.mindex[0] = 1;
  a.imf[0] = 0;
  for (auto* t : {&a.ima, &a.imb, &a.imc, &a.imd, &a.ime}) *t = {1, 2};
  ASSERT_EQ(a.call(dir() + "single", 0), 0);
  const auto lines = file_lines("single.cxn");
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[23], "");
  EXPECT_EQ(lines[24], "");
  EXPECT_EQ(lines[25], "");
  EXPECT_EQ(lines[26], "");
  CxnArgs in(1, 0, 0);
  EXPECT_EQ(in.call(dir() + "single", 1), 0);
  EXPECT_EQ(in.ime, (std::vector<i64>{1, 2}));
}

TEST_F(CxnFileTest, WriterExpandsSymbolsInPlace) {
  const VukSym saved = VUK_SYM;
  VUK_SYM.nsym = 1;
  fassign(VUK_SYM.name[0], sizeof VUK_SYM.name[0], "UNIT");
  fassign(VUK_SYM.pool, 2, "R7");
  VUK_SYM.value_end[0] = 2;
  CxnArgs a = CxnArgs::sample();
  a.set_model(2, "%UNIT%_MIX", "at_%unit%");
  const i64 istat = a.call(dir() + "plant", 0);
  VUK_SYM = saved;
  ASSERT_EQ(istat, 0);
  EXPECT_EQ(a.mname_of(2), padded("R7_MIX", kMname));
  EXPECT_EQ(a.mtext_of(2), padded("at_R7", kMtext));
  CxnArgs in(4, 6, 1);
  EXPECT_EQ(in.call(dir() + "plant", 2), 0);
  EXPECT_EQ(in.mname_of(2), padded("R7_MIX", kMname));
}

// Files that end early or hold what is not a number, and more plants than PINT holds: ISTAT
// -1 with the read-error box, nothing written past the arrays (the sanitizers watch them).
TEST_F(CxnFileTest, RefusesShortAndMalformedFilesAndTooManyPlants) {
  write_sample();
  const auto lines = file_lines("plant.cxn");
  for (flen keep = 0; keep < 30; ++keep) {
    std::string text;
    for (flen k = 0; k < keep; ++k) text += lines[k] + "\n";
    write_file("cut.cxn", text);
    CxnArgs in(4, 6, 1);
    SCOPED_TRACE(keep);
    // A file cut after its first header line lacks the version.
    EXPECT_EQ(in.call(dir() + "cut", 1), -1);
  }
  const std::string reading = box_line("  Possible improper variable types trying to be read");
  EXPECT_TRUE(holds(std_lines(), reading));

  struct Bad {
    flen line;
    flen column;
    std::string text;
  };
  for (const Bad& b : {Bad{6, 29, "x"}, Bad{14, 5, "*"}, Bad{18, 27, "?"}, Bad{24, 9, "\x01"}}) {
    auto edited = lines;
    edited[b.line].replace(b.column, b.text.size(), b.text);
    std::string text;
    for (const auto& l : edited) text += l + "\n";
    write_file("bad.cxn", text);
    CxnArgs in(4, 6, 1);
    SCOPED_TRACE(b.line);
    EXPECT_EQ(in.call(dir() + "bad", 1), -1);
  }

  CxnArgs few(4, 6, 0, 0);  // PINT with no room for the file's plant
  EXPECT_EQ(few.call(dir() + "plant", 7), -1);
  CxnArgs many = CxnArgs::sample();
  many.lplant = 0;
  EXPECT_EQ(many.call(dir() + "more", 0), -1);
  EXPECT_FALSE(std::filesystem::exists(path("more.cxn")));
}

TEST_F(CxnFileTest, OpenFailuresGiveTheirBox) {
  CxnArgs in(4, 6, 1);
  EXPECT_EQ(in.call(dir() + "none", 1), -1);
  CxnArgs out = CxnArgs::sample();
  EXPECT_EQ(out.call(dir() + "no/such/plant", 0), -1);
  const auto shown = std_lines();
  EXPECT_TRUE(holds(shown, box_line("  Error opening plant connection data file ")));
  EXPECT_TRUE(holds(shown, box_line(padded(dir() + "none.cxn", 80))));
  EXPECT_TRUE(holds(shown, box_line("  Action : Please check for existence of this file.")));

  std::filesystem::create_symlink("/dev/full", path("full.cxn"));
  EXPECT_EQ(out.call(dir() + "full", 0), -1);
}

}  // namespace
}  // namespace vuk::testing
