// Option lookup by keyword: the key tables, host mode, the home directory and the ranges.
#include "lookup/option_lookup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_records.h"
#include "include/fstring.h"
#include "options/option_records.h"
#include "options/path_extraction.h"
#include "runtime/symbol_store.h"
#include "platform/hostutil/traz_fles.h"
#include "reports/report_records.h"
#include "runtime/message_router.h"
#include "sqp/sqp_records.h"
#include "support/symbols.h"
#include "tools/command_line.h"

namespace {

using vuk::i64;
using vuk::options::opt_char;
using vuk::options::opt_dble;
using vuk::options::opt_int;

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class OptionLookupTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }

  static void reset() {
    VUK_SETDEF();
    VUKEXE = {};
    TRAZ_FLES = {};
    OPTUSR = {};
    VUKMOD = {};
    OPTPBS = {};
    OPTDAT = {};
    VUKNAM = {};
    VUKINF = {};
    VUKCVG = {};
    VUK_ARGI = {};
    VUK_ARGC = {};
    VUK_SYM.nsym = 0;
    vuk::options::reset_path_extraction();
    const i64 n = kMessageLines;
    VUK_WRITE("INIT", &VUK_WRITECMN.line[0][0], &n, 4, kMessageWidth);
  }

  static std::string trimmed_char(std::string_view key, vuk::flen len = 80) {
    return std::string(vuk::frtrim(opt_char(key, len)));
  }
};

TEST_F(OptionLookupTest, KeyPreparationAndPrefixMatching) {
  struct Case {
    std::string_view key;
    i64 want;
  };
  OPTPBS.severity = 4;
  const std::vector<Case> cases = {
      {"OUT", 70},
      {" out", 70},
      {"OUTPUT", 70},
      {"\t\x01OUT", 70},  // leading controls go
                          // too
      {"ou", -1},
      {"O UT", -1},
      {"PBS", 4},
      {"pbs   x", 4},  // "PBS " with its blank
      {"PBSX", -1},
      {"SILENT", 0},
      {"LUN10", 81},
      {"DQPX", 0},
      {"ICMPXYZ", 12},
      {"IOPS", 7},
      {"MXCM", 13},
      {"STD", 73},
      {"", -1},
      {"    ", -1},
      {"\x01\x02", -1},
      {"'OUT'", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key '" << c.key << "'");
    EXPECT_EQ(opt_int(c.key), c.want);
  }
}

TEST_F(OptionLookupTest, KeysLongerThanTheWorkFieldAreCut) {
  const std::string long_key = std::string(100, ' ') + "ACT";
  EXPECT_EQ(opt_int(long_key), 71);  // leading blanks are dropped before the cut
  EXPECT_EQ(opt_int("MCD" + std::string(200, 'x')), 72);
  EXPECT_EQ(VUK_INT(nullptr, 0), -1);
  EXPECT_EQ(VUK_DBLE(nullptr, 0), -1.0);
}

// Every integer key returns its own word: each word gets a distinct value first.
TEST_F(OptionLookupTest, IntegerKeysReadTheirWords) {
  struct Case {
    std::string_view key;
    i64* word;
  };
  const std::vector<Case> cases = {
      {"BASE", &OPTUSR.base},
      {"MODE", &OPTUSR.mode},
      {"ITER", &OPTUSR.iteration},
      {"CASE", &OPTUSR.solution_case},
      {"STAT", &OPTUSR.status},
      {"MNDX", &VUKMOD.index},
      {"PBS ", &OPTPBS.severity},
      {"OUT", &OPTUIO.out_unit},
      {"QLM", &VUKQLM.flag},
      {"ZKE", &VUKZKE.flag},
      {"SCR", &VUKSCREEN.console},
      {"DER", &OPTPM8.jacobian_source},
      {"ACT", &OPTUIO.act_unit},
      {"STD", &OPTUIO.std_unit},
      {"MCD", &OPTUIO.data_unit},
      {"CFG", &OPTLUN.cfg_unit},
      {"KVL", &OPTLUN.kvl_unit},
      {"PCL", &OPTLUN.pcl_unit},
      {"PROP", &OPTLUN.prop_unit},
      {"MVFT", &VUKMVT.file_type},
      {"FPCK", &VUKDBG.fpck},
      {"LUN1", &OPTLUN.pool[0]},
      {"LUN5", &OPTLUN.pool[4]},
      {"LUN9", &OPTLUN.pool[8]},
      {"NPLT", &OPTDAT.n},
      {"MXCM", &VUK_OPTMCH.max_computer_type},
      {"LXNM", &OPTCHR.variable_name_len},
      {"LXDS", &OPTCHR.variable_desc_len},
      {"LEDS", &OPTCHR.equation_desc_len},
      {"ICMP", &VUK_OPTMCH.computer_type},
      {"CITR", &VUKP12.creep_iterations},
      {"MVDV", &VUKSEL.ruv_version},
      {"DVUK", &VUKDBG.dvuk},
      {"DHEK", &VUKDBG.dhek},
      {"DDFN", &VUKDBG.ddfn},
      {"DSQP", &VUKDBG.dsqp},
      {"DQP", &VUKDBG.dqp},
      {"DLS", &VUKDBG.dls},
      {"DPML", &VUKDBG.dpml},
      {"DFLA", &VUKDBG.dfla},
      {"DPCL", &VUKDBG.dpcl},
      {"DTHR", &VUKDBG.dthr},
      {"IOPS", &VUK_OPTMCH.os_code},
      {"SIL", &VUK_ARGI.silent},
      {"PBLD", &VUK_ARGI.build},
      {"NOCL", &VUK_ARGI.no_clear},
      {"INFO", &VUKINF.stage},
  };
  i64 value = 1000;
  for (const Case& c : cases) *c.word = ++value;
  value = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << c.key);
    EXPECT_EQ(opt_int(c.key), ++value);
  }
}

TEST_F(OptionLookupTest, DerivedIntegerKeys) {
  EXPECT_EQ(opt_int("SPAR"), 1);
  OPTPBS.severity = 3;
  EXPECT_EQ(opt_int("SPAR"), 0);
  EXPECT_EQ(opt_int("EXE"), 0);
  VUKEXE.embedded = vuk::kTrue;
  EXPECT_EQ(opt_int("EXE"), 1);
  VUKEXE.embedded = 2;  // a logical is tested on its lowest bit
  EXPECT_EQ(opt_int("EXE"), 0);
}

TEST_F(OptionLookupTest, ErrorAndReportUnitsFollowHostMode) {
  TRAZ_FLES.error_unit = 33;
  TRAZ_FLES.report_unit = 34;
  OPTUIO.out_unit = 75;
  // Stand-alone: ERR is the OUT unit, not a unit of its own; RPT is the report unit.
  EXPECT_EQ(opt_int("ERR"), 75);
  EXPECT_EQ(opt_int("ERROR"), 75);
  EXPECT_EQ(opt_int("RPT"), 80);

  VUKEXE.embedded = vuk::kTrue;
  EXPECT_EQ(opt_int("ERR"), 33);
  EXPECT_EQ(opt_int("RPT"), 34);
  EXPECT_EQ(opt_int("OUT"), 75);
}

TEST_F(OptionLookupTest, RealKeys) {
  VUKCVG.residual_conv = 0.25;
  VUKCVG.objective_conv = 0.5;
  OPTPM5.residual_tol = 2e-7;
  VUKBN1.infinite_bound = 3e19;
  VUKP12.creep_step = 0.3;
  VUKPM3.deriv_perturbation = 4e-6;
  VUKDER.offset = 2.5;
  struct Case {
    std::string_view key;
    double want;
  };
  const std::vector<Case> cases = {
      {"RESC", 0.25},  {"REST", 2e-7}, {"OBJC", 0.5}, {"objt", 1e-6}, {"BINF", 3e19}, {"CSTP", 0.3},
      {" DDXY", 4e-6}, {"DOFF", 2.5},  {"DOF", -1.0}, {"RES", -1.0},  {"", -1.0},     {"OUT", -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key '" << c.key << "'");
    EXPECT_EQ(opt_dble(c.key), c.want);
  }
}

TEST_F(OptionLookupTest, CharacterKeysCopyTheirFields) {
  vuk::fassign(VUKMOD.type, sizeof VUKMOD.type, "FLASH");
  vuk::fassign(VUKMOD.file, sizeof VUKMOD.file, "C:\\MODELS\\FLASH.MDL");
  vuk::fassign(VUKMOD.name, sizeof VUKMOD.name, "PLANT$UNIT1");
  vuk::fassign(VUKPML.file, sizeof VUKPML.file, "init.pml");
  vuk::fassign(VUK_ARGC.plant, sizeof VUK_ARGC.plant, "TOWER");
  vuk::fassign(VUKNAM.name, sizeof VUKNAM.name, "  default model");
  struct Case {
    std::string_view key;
    std::string_view want;
  };
  const std::vector<Case> cases = {
      {"MDL", "UNIT1"},
      {"MTYP", "FLASH"},
      {"MDFL", "C:\\MODELS\\FLASH.MDL"},
      {"PML", "init.pml"},
      {"PMLFILE", "init.pml"},
      {"MDEF", "DEFAULT MODEL"},
      {"CMDL", "PLANT$UNIT1"},
      {"plta", "TOWER"},
      {"MDIR", "C:\\MODELS\\"},
      {"XYZ", "???"},
      {"", "???"},
      {"MD", "???"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key '" << c.key << "'");
    EXPECT_EQ(trimmed_char(c.key), c.want);
  }

  vuk::fassign(VUKMOD.name, sizeof VUKMOD.name, "UNIT1");
  EXPECT_EQ(trimmed_char("MDL"), "UNIT1");
  vuk::fassign(VUKMOD.name, sizeof VUKMOD.name, "A$B$C");
  EXPECT_EQ(trimmed_char("MDL"), "B$C");  // after the first "$"
  VUKNAM = {};
  EXPECT_EQ(opt_char("MDEF", 3), "   ");
}

TEST_F(OptionLookupTest, CharacterResultRespectsItsLength) {
  // Guard bytes after the declared length must survive.
  std::string buffer = "######";
  VUK_CHAR(buffer.data(), 0, "XYZ", 3);
  EXPECT_EQ(buffer, "######");
  VUK_CHAR(buffer.data(), 1, "XYZ", 3);
  EXPECT_EQ(buffer, "?#####");
  VUK_CHAR(buffer.data(), 5, "XYZ", 3);
  EXPECT_EQ(buffer, "???  #");
  VUK_CHAR(nullptr, 0, "MDL", 3);

  vuk::fassign(VUKMOD.file, sizeof VUKMOD.file, std::string(80, 'F'));
  std::string big(100, '#');
  VUK_CHAR(big.data(), 90, "MDFL", 4);
  EXPECT_EQ(big, std::string(80, 'F') + std::string(10, ' ') + std::string(10, '#'));
}

TEST_F(OptionLookupTest, HomeDirectoryByComputerType) {
  struct Case {
    i64 icmp;
    std::optional<std::string> env;  // nullopt: unset
    bool host;
    std::string_view want;
  };
  const std::vector<Case> cases = {
      {12, "C:\\VUKHOME", false, "C:\\VUKHOME\\"},
      {12, "C:\\VUKHOME", true, "C:\\VUKHOME\\"},
      {12, "/opt/vuk  ", false, "/opt/vuk\\"},
      {12, std::nullopt, false, "\\VUK\\"},
      {12, std::nullopt, true, "\\"},
      {12, "   ", false, "\\VUK\\"},  // blank counts as unset
      {1, "X", false, "VUK:"},
      {2, "X", false, "\\VUK\\"},
      {3, "X", false, "\\VUK\\"},
      {7, "X", false, "\\VUK\\"},
      {11, "X", false, "\\VUK\\"},
      // No rule for these types: the result is blanks, never the caller's old contents.
      {9, "X", false, ""},
      {8, "X", false, ""},
      {13, "X", false, ""},
      {0, "X", false, ""},
      {-4, "X", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "ICMP " << c.icmp << " host " << c.host);
    ScopedEnv env("VUK", c.env);
    VUK_OPTMCH.computer_type = c.icmp;
    VUKEXE.embedded = vuk::logical(c.host);
    std::string result(60, '#');
    VUK_CHAR(result.data(), result.size(), "VUKD", 4);
    EXPECT_EQ(vuk::frtrim(result), c.want);
    EXPECT_EQ(result.find('#'), std::string::npos);
  }
}

TEST_F(OptionLookupTest, HomeDirectoryIsBuiltWithinEightyCharacters) {
  ScopedEnv env("VUK", std::string(80, 'H'));
  EXPECT_EQ(opt_char("VUKD", 100), std::string(80, 'H') + std::string(20, ' '));
  ScopedEnv shorter("VUK", std::string(79, 'H'));
  EXPECT_EQ(trimmed_char("VUKD", 100), std::string(79, 'H') + "\\");
}

TEST_F(OptionLookupTest, ModelDirectory) {
  struct Case {
    std::string_view file;
    std::string_view want;
  };
  const std::vector<Case> cases = {
      {"C:\\MODELS\\FLASH.MDL", "C:\\MODELS\\"},
      {"FLASH.MDL", ""},        // no separator: a single blank
      {"MODELS/FLASH", "???"},  // refused separator
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "file '" << c.file << "'");
    vuk::fassign(VUKMOD.file, sizeof VUKMOD.file, c.file);
    EXPECT_EQ(trimmed_char("MDIR"), c.want);
  }
}

class ProblemPathTest : public OptionLookupTest {
 protected:
  static void set_path(std::string_view path) {
    vuk::fassign(OPTFIL.path, sizeof OPTFIL.path, path);
    OPTFIL.length = static_cast<i64>(vuk::ftext_len(path)) + 1;
  }
};

TEST_F(ProblemPathTest, FileAndDirectoryParts) {
  struct Case {
    std::string_view path;
    std::string_view file;
    std::string_view dir;
  };
  const std::vector<Case> cases = {
      {"c:\\data\\plant1", "PLANT1", "C:\\DATA\\"},
      {"plant1", "PLANT1", "    "},    // no separator
      {"\\plant1", "PLANT1", "    "},  // separator in column 1
      {"d\\plant1", "PLANT1", "D\\"},
      {"data/plant1", "DATA/PLANT1", "    "},  // refused: whole path, four blanks
      {"", "", "    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "path '" << c.path << "'");
    set_path(c.path);
    EXPECT_EQ(trimmed_char("MCUR"), c.file);
    set_path(c.path);
    EXPECT_EQ(opt_char("PDIR", 10), vuk::fpad(c.dir, 10));
  }
}

TEST_F(ProblemPathTest, SymbolsAreSubstitutedInTheRecord) {
  vuk::testing::define_symbol("DATA", "c:\\plants");
  set_path("%DATA%\\tower");
  EXPECT_EQ(trimmed_char("PDIR"), "C:\\PLANTS\\");
  // The lookup leaves the path with its symbol substituted, whole, and its length word
  // follows the longer text.
  EXPECT_EQ(vuk::frtrim(std::string_view(OPTFIL.path, sizeof OPTFIL.path)), "c:\\plants\\tower");
  EXPECT_EQ(i64{OPTFIL.length}, 16);  // a copy: the packed word is misaligned
  EXPECT_EQ(trimmed_char("MCUR"), "TOWER");
}

// The report set-up ends the path at its first blank: the text after it is no part of the
// path, and neither the lookups nor the record see it or change it.
TEST_F(ProblemPathTest, PathEndsAtItsLengthWord) {
  const std::string field = vuk::fpad("D:\\MY RUNS\\PLANT1", sizeof OPTFIL.path);
  std::copy(field.begin(), field.end(), OPTFIL.path);
  OPTFIL.length = 6;
  EXPECT_EQ(trimmed_char("MCUR"), "MY");
  EXPECT_EQ(trimmed_char("PDIR"), "D:\\");
  EXPECT_EQ(std::string(OPTFIL.path, sizeof OPTFIL.path), field);
  EXPECT_EQ(i64{OPTFIL.length}, 6);  // a copy: the packed word is misaligned

  // A symbol that shortens the path leaves the length word as it was.
  vuk::testing::define_symbol("D", "e:");
  set_path("%D%\\runs\\p1");
  EXPECT_EQ(trimmed_char("PDIR"), "E:\\RUNS\\");
  EXPECT_EQ(vuk::frtrim(std::string_view(OPTFIL.path, sizeof OPTFIL.path)), "e:\\runs\\p1");
  EXPECT_EQ(i64{OPTFIL.length}, 12);
  EXPECT_EQ(trimmed_char("MCUR"), "P1");
}

TEST_F(ProblemPathTest, EmptyOrOutOfRangeLengthWord) {
  // A blank path (length word 1) and a record still as at load give no parts.
  set_path("");
  EXPECT_EQ(trimmed_char("MCUR"), "");
  OPTFIL = {};
  EXPECT_EQ(trimmed_char("MCUR"), "");
  EXPECT_EQ(opt_char("PDIR", 4), "    ");
  EXPECT_EQ(i64{OPTFIL.length}, 0);  // a copy: the packed word is misaligned

  for (i64 length : {i64{-7}, i64{1000}}) {
    SCOPED_TRACE(::testing::Message() << "length word " << length);
    vuk::fassign(OPTFIL.path, sizeof OPTFIL.path, "c:\\data\\plant1");
    OPTFIL.length = length;
    const std::string file = trimmed_char("MCUR");
    EXPECT_TRUE(file.empty() || file == "PLANT1");
  }
}

// Leading control characters are skipped like blanks, also before a separator.
TEST(IntegerRangeTest, RangesAndSingleNumbers) {
  struct Case {
    std::string_view text;
    i64 from, to;
  };
  const std::vector<Case> cases = {
      {"3..7", 3, 7},     {"3 TO 7", 3, 7}, {"3:", 3, 0},     {":7", 0, 7},        {"12", 12, 12},
      {"   ", 0, 0},      {"", 0, 0},       {"3 to 7", 3, 3}, {"  5..", 5, 0},     {"..", 0, 0},
      {"3 TO", 3, 3},     {"-2:4", -2, 4},  {"3:7   ", 3, 7}, {"  8 .. 9 ", 8, 9}, {"TO 4", 0, 4},
      {"1.5", 1, 1},      {"A..B", 0, 0},   {"\t\x01", 0, 0}, {"4:5..6", 4, 5},    {"\t3..7", 3, 7},
      {"\x01\t3:", 3, 0}, {"\t12", 12, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "text '" << c.text << "'");
    i64 from = 99;
    i64 to = 99;
    VUK_INTRANGE(c.text.data(), &from, &to, c.text.size());
    EXPECT_EQ(from, c.from);
    EXPECT_EQ(to, c.to);
  }
}

}  // namespace
