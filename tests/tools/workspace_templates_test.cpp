// The work-array lengths of a generated solver and the main program written from a template.
#include <string>
#include <vector>

#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "platform/sparse/sparse_sizing.h"
#include "tools/vuk_tools.h"
#include "tools_fixture.h"

namespace vuk::testing {
namespace {

struct Sizes {
  i64 lrw = -5, liw = -5, lcw = -5, status = 99;
};

Sizes tmpcalc(const char* mode, i64 n, i64 m, i64 nlb, i64 nub, i64 nz, i64 licn, i64 nzcap,
              i64 ncxn = 0) {
  Sizes s;
  const i64 nhupd = 10, nqpupd = 20, ltxt1 = 65, ltxt2 = 30, ltxt3 = 65, naswf = 2;
  VUK_TMPCALC(&n, &m, &nlb, &nub, &nz, &ncxn, &licn, &nhupd, &nqpupd, &ltxt1, &ltxt2, &ltxt3,
              &naswf, &s.lrw, &s.liw, &s.lcw, mode, &nzcap, &s.status, 1);
  return s;
}

class WorkspaceTemplatesTest : public ToolsTest {
 protected:
  // VUK_GENTMP on "t.tmp" and "out.f" for the plant N = 3, M = 2, NLB = NUB = 3, NZ = 5,
  // LICN = 30 without connections.
  i64 gentmp(const char* mode, i64 nzcap = 500000, i64 n = 3, i64 m = 2, i64 nz = 5) {
    const std::string tname = fpad("t.tmp", 80), oname = fpad("out.f", 80);
    const std::string plant = fpad("PLANT1", 32);
    const i64 tunit = 81, ounit = 82, nlb = 3, nub = 3, licn = 30, ncxn = 0;
    i64 status = 99;
    VUK_GENTMP(&tunit, tname.data(), &ounit, oname.data(), &n, &m, &nlb, &nub, &nz, &licn, &ncxn,
               mode, plant.data(), &nzcap, &status, 80, 80, 1, 32);
    return status;
  }
};

TEST_F(WorkspaceTemplatesTest, LengthsOfBothBuilds) {
  struct Case {
    const char* mode;
    i64 nzcap;
    i64 lrw, liw, lcw;
  };
  for (const Case& c : {Case{"O", 500000, 553, 331, 693}, Case{"S", 500000, 29, 59, 502},
                        Case{"S", 4, 27, 55, 502}}) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.nzcap));
    const Sizes s = tmpcalc(c.mode, 3, 2, 3, 3, 5, 30, c.nzcap);
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.lrw, c.lrw);
    EXPECT_EQ(s.liw, c.liw);
    EXPECT_EQ(s.lcw, c.lcw);
  }
  // The connection equations that the work term lets in.
  VUKMAI.work_term = 1;
  const Sizes capped = tmpcalc("O", 3, 2, 3, 3, 5, 30, 0, 4);
  VUKMAI.work_term = -1;
  const Sizes all = tmpcalc("O", 3, 2, 3, 3, 5, 30, 0, 4);
  EXPECT_LT(capped.lrw, all.lrw);

  const Sizes bad = tmpcalc("X", 3, 2, 3, 3, 5, 30, 0);
  EXPECT_EQ(bad.status, -1);
  EXPECT_EQ(bad.lrw, -5);
  EXPECT_EQ(bad.liw, -5);
  EXPECT_EQ(bad.lcw, -5);
  EXPECT_EQ(std_lines(), (std::vector<std::string>{
                             "               Error calculaing workspace: Option not supported"}));
}

// A generated solver's arrays pass the run entry's size check, whoever keeps the LU factor
// work, also where the factor work dominates.
TEST_F(WorkspaceTemplatesTest, LengthsAtLeastThoseOfTheHostSizing) {
  struct Plant {
    i64 n, m, nz, licn;
  };
  for (const bool own : {false, true}) {
    for (const Plant p : {Plant{3, 2, 5, 30}, Plant{10, 8, 30, 0}, Plant{10, 8, 30, 4000},
                          Plant{200, 150, 900, 20000}, Plant{1000, 900, 900000, 3600000}}) {
      SCOPED_TRACE(std::to_string(p.n) + (own ? " own" : " caller's"));
      VUK_SETDEF();
      vuk::sparse::set_own_factor_work(own);
      VUKPM3.max_sqp_updates = VUKPM3.sqp_updates;
      VUKPM3.max_qp_updates = VUKPM3.qp_updates;
      OPTPT2.lu_factor_work = p.licn;
      i64 liw = 0, lrw = 0, lcw = 0;
      const i64 unused = 0;
      const std::string name = "PLANT1";
      std::array<i64, 42> iparam{};
      VUK_HEKSIZ(&p.n, &p.m, &p.nz, &unused, name.data(), iparam.data(), &liw, &lrw, &lcw,
                 name.size());
      const Sizes s = tmpcalc("O", p.n, p.m, p.n, p.n, p.nz, p.licn, 0);
      ASSERT_GT(lrw, 0);
      EXPECT_GE(s.lrw, lrw);
      EXPECT_GE(s.liw, liw);
      EXPECT_GE(s.lcw, lcw);
    }
  }
  vuk::sparse::set_own_factor_work(true);
}

TEST_F(WorkspaceTemplatesTest, TemplateLines) {
  const std::string pad75 = std::string(75, 'x');
  struct Case {
    std::string line;
    std::vector<std::string> out;
  };
  const std::vector<Case> cases = {
      // The nine-character token takes ten columns: what follows moves one to the right.
      {"      PARAMETER (LRW=%LWVALUE%)", {fpad("      PARAMETER (LRW=       553)", 80)}},
      {"      PARAMETER (LIW=%LIWVALUE%, LCW=%LCWVALUE%)",
       {fpad("      PARAMETER (LIW=       331, LCW=       693)", 80)}},
      {"%MODELDEF%", {"       MDLDEF = 'PLANT1                          '", std::string(80, ' ')}},
      {"      X = %lwvalue% %LIWVALUE%", {fpad("      X = %lwvalue% %LIWVALUE%", 80)}},
      {"      X = %AB% %LIWVALUE%", {fpad("      X = %AB% %LIWVALUE%", 80)}},
      {"C  % single                %LIWVALUE% end",
       {fpad("C  % single                       331 end", 80)}},
      {"      no token at all", {fpad("      no token at all", 80)}},
      // Pushed beyond column 80, the end of the line is lost.
      {"%LWVALUE%" + std::string(70, 'y') + "Z", {fpad("       553" + std::string(70, 'y'), 80)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    write_file("t.tmp", text({c.line}));
    EXPECT_EQ(gentmp("O"), 0);
    EXPECT_EQ(file_lines("out.f"), c.out);
  }
  EXPECT_TRUE(std_lines().empty());

  // Mode S sizes the sparsity build.
  write_file("t.tmp", text({"%LWVALUE%%LIWVALUE%%LCWVALUE%"}));
  EXPECT_EQ(gentmp("S", 4), 0);
  EXPECT_EQ(file_lines("out.f"),
            (std::vector<std::string>{fpad("        27        55       502", 80)}));
}

TEST_F(WorkspaceTemplatesTest, FailuresLeaveStatusMinusOne) {
  const std::string in(15, ' ');
  // A long pair whose second '%' stands in column 80: the line so far, then the message.
  write_file("t.tmp",
             text({"      first line", std::string(59, ' ') + "%" + std::string(19, ' ') + "%",
                   "      never copied"}));
  EXPECT_EQ(gentmp("O"), -1);
  EXPECT_EQ(file_lines("out.f"),
            (std::vector<std::string>{fpad("      first line", 80), std::string(80, ' ')}));
  EXPECT_EQ(std_lines(),
            (std::vector<std::string>{in + "Error: Token character out of range in ",
                                      in + "template file ", in + " " + fpad("t.tmp", 80)}));
  // A second '%' in column 79 is still in range.
  write_file("t.tmp", text({std::string(59, ' ') + "%" + std::string(18, ' ') + "%"}));
  EXPECT_EQ(gentmp("O"), 0);

  // Without sizes nothing is generated, and the failure stays.
  std::filesystem::remove(dir() / "out.f");
  write_file("t.tmp", text({"%LWVALUE%"}));
  EXPECT_EQ(gentmp("X"), -1);
  EXPECT_FALSE(exists("out.f"));

  // Lengths wider than their ten columns (N = M = 3e9 without a sparsity file: LRW = 27e18 +
  // 165e9 + 314 with the default options, by hand) are not written
  // as asterisks: nothing is generated.
  const i64 big = 3'000'000'000;
  EXPECT_EQ(gentmp("O", 500000, big, big, big * big), -1);
  EXPECT_FALSE(exists("out.f"));
  EXPECT_EQ(std_lines().back(),
            in + "Error: LRW = 27000000165000000314 does not fit its 10 columns");
  EXPECT_EQ(gentmp("S", 500000, 9'999'999'999, 1, 9'999'999'999), -1);
  EXPECT_FALSE(exists("out.f"));

  // A template that cannot be opened.
  std::filesystem::remove(dir() / "t.tmp");
  EXPECT_EQ(gentmp("O"), -1);
  EXPECT_EQ(std_lines().end()[-2], in + "Error: Unable to open file t.tmp");
  EXPECT_FALSE(exists("out.f"));
}

}  // namespace
}  // namespace vuk::testing
