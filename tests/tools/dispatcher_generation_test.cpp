// The generated model dispatch routine: its text byte for byte, the classification of the
// model list and the refusals that leave nothing generated.
#include <string>
#include <vector>

#include "tools/vuk_tools.h"
#include "tools_fixture.h"

namespace vuk::testing {
namespace {

constexpr flen kEntryLen = 80;

// The arguments of one VUK_RESTMP call on the template "t.tmp" and the output "out.f".
struct Restmp {
  explicit Restmp(std::vector<std::string> entries, i64 namlen_ = 8, i64 maxdmd_ = 10)
      : nmodel(static_cast<i64>(entries.size())),
        namlen(namlen_),
        maxdmd(maxdmd_),
        models(std::max<i64>(nmodel, 1) * kEntryLen, ' '),
        mtype(models.size(), ' '),
        dmdlst(maxdmd * dmd_len(), ' '),
        iclass(std::max<i64>(nmodel, 1), 0) {
    for (i64 i = 1; i <= nmodel; ++i)
      fassign(&models[(i - 1) * kEntryLen], kEntryLen, entries[i - 1]);
  }
  flen dmd_len() const { return static_cast<flen>(std::max<i64>(namlen, 1)); }

  i64 nmodel, namlen, maxdmd;
  std::string models, mtype, dmdlst;
  std::vector<i64> iclass;
  i64 nsi = 4, ntm = 6, nymax = 12, ndmdw = 0, ndmdx = 0;

  std::string model(i64 i) const {
    return std::string(frtrim(models.substr((i - 1) * kEntryLen, kEntryLen)));
  }
  std::string type(i64 i) const {
    return std::string(frtrim(mtype.substr((i - 1) * kEntryLen, kEntryLen)));
  }
  std::string dmd(i64 i) const { return dmdlst.substr((i - 1) * dmd_len(), dmd_len()); }

  i64 call() {
    const std::string tname = fpad("t.tmp", 80), oname = fpad("out.f", 80);
    const std::string plant = fpad("PLANT1", 32);
    const i64 tunit = 81, ounit = 82;
    i64 status = 99;
    VUK_RESTMP(&tunit, tname.data(), &ounit, oname.data(), plant.data(), models.data(),
               mtype.data(), dmdlst.data(), iclass.data(), &namlen, &nmodel, &maxdmd, &nsi, &ntm,
               &nymax, &ndmdw, &ndmdx, &status, 80, 80, 32, kEntryLen, kEntryLen, dmd_len());
    return status;
  }
};

const std::string kBlank80(80, ' ');

// The four VUKSTD lines and the thirteen DMDSTD lines for the names R1 and C1.
std::vector<std::string> vukstd_block(const std::string& name) {
  return {fpad("        IF ( INFO .EQ. 6 ) RETURN", 64),
          fpad("        IF ( INFO .EQ. 7 ) RETURN", 64), fpad("        CALL " + name, 72),
          fpad("     &       (N(J),M(J),X(IXM(J)),F(IFM(J)),INFO)", 64)};
}
std::vector<std::string> dmdstd_block(const std::string& name) {
  return {
      fpad("        CALL DMDIDX( MDLNAM, IM, MDL, INFO )", 67),
      fpad("        IF ( INFO .LT. 0 ) RETURN", 67),
      fpad("        IF(INFO.EQ.1) CALL VUK_DMDPAR( NYMAX, NSI, NTM, INFO )", 67),
      fpad("        IF ( INFO .LT. 0 ) RETURN", 67),
      fpad("        CALL DMDMDL (N(J),M(J),F(IFM(J)),X(IXM(J)),FSAVE,NY(IM),", 67),
      fpad("     &             NU(IM),NUV(IM),NZERO(IM),NEQ(IM),NS(IM),", 67),
      fpad("     &             NM(IM),NSI,NTM,NYI(IM),DZ(IM),ZSTOP(IM),", 67),
      fpad("     &             ZF(0,IM),NTDMD(1,IM),H(1,IM),NYMAX,IUSM(1,IM),", 67),
      fpad("     &             IUSMX(1,IM),IUSEQ(1,IM),IUSMEQ(1,IM),NST(IM),", 67),
      fpad("     &             NSM(IM),LW,IS1(IM),IR1(IM),IAC(IM),IXP(IM),", 67),
      fpad("     &             ID1(IM),ID2(IM),ID3(IM),IRT(IM),IDF(IM),IDL(IM),", 67),
      fpad("     &             IU1(IM),IY1(IM),W(1,IM),N0,N1,NP,ALFA,BETA,INFO,", 67),
      fpad("     &             " + fpad(name, 8) + "                                       )", 72)};
}
const std::vector<std::string> kClosing = {
    "      ELSE                      ", "         WRITE(JUNIT,1020)MDLSUB",
    "         INFO = -1              ", "      END IF                    "};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class DispatcherGenerationTest : public ToolsTest {};

TEST_F(DispatcherGenerationTest, WorkedExampleByteForByte) {
  write_file("t.tmp", text({"      SUBROUTINE VUKRES", "          PARAMETER ( NTMX = %NTM     % )",
                            "&DMD&      INTEGER LW", "%DMDEXTER%",
                            "      PARAMETER (NSI=%nsi     %, NYMAX=%NYMAX   %)",
                            "      PARAMETER (MDL=%MDL     %, LW=%LW      %, AW=%ANLWS   %)",
                            "   %SUBCALLS% whatever follows", " 1020 FORMAT(A)"}));
  Restmp r({"R1, VUKSTD", "C1, DMDSTD"});
  ASSERT_EQ(r.call(), 0);
  const std::vector<std::string> expected =
      std::vector<std::string>{fpad("      SUBROUTINE VUKRES", 80),
                               "      PARAMETER ( NTMX =  6         )",
                               fpad("           INTEGER LW", 80),
                               "      EXTERNAL C1",
                               "      PARAMETER (NSI=  4       , NYMAX=%NYMAX   %)",
                               "      PARAMETER (MDL=    1     , LW=%LW      %, AW=%ANLWS   %)",
                               "      IF (MDLSUB     .EQ.'R1      ' ) THEN"} +
      vukstd_block("R1") + std::vector<std::string>{"      ELSEIF (MDLSUB .EQ.'C1      ' ) THEN"} +
      dmdstd_block("C1") + kClosing + std::vector<std::string>{fpad(" 1020 FORMAT(A)", 80)};
  EXPECT_EQ(file_lines("out.f"), expected);
  EXPECT_EQ(r.model(1), "R1");
  EXPECT_EQ(r.model(2), "C1");
  EXPECT_EQ(r.dmd(1), "C1      ");
  // The name fields of the worked example.
  const std::vector<std::string> out = file_lines("out.f");
  EXPECT_EQ(out[6].substr(26, 8), "R1      ");
  EXPECT_EQ(out[9].substr(13, 8), "R1      ");
  EXPECT_EQ(out[24].substr(19, 8), "C1      ");
  EXPECT_TRUE(std_lines().empty());
}

TEST_F(DispatcherGenerationTest, ValueTokens) {
  write_file("t.tmp", text({"      X = %LW      %", "      X = %ANLWS   %", "      X = %NYMAX   %",
                            "      X = %NSI     %", "      X = %MDL     %"}));
  Restmp r({"C1, DMDSTD", "C1, DMDSTD"});
  r.ntm = 10, r.nsi = 20, r.nymax = 50, r.ndmdw = 100;
  ASSERT_EQ(r.call(), 0);
  EXPECT_EQ(file_lines("out.f"),
            (std::vector<std::string>{"      X =   17151", "      X =   500000", "      X =    50",
                                      "      X =  20", "      X =     2"}));
}

TEST_F(DispatcherGenerationTest, TokenScanEdgeCases) {
  write_file("t.tmp", text({"&DMD&      DMD ONLY", "%DMDEXTER%", "      A = %NTM%",
                            "      B = %NTM     %%NSI     %", "      C = %NTM      X%",
                            "&dmd&  lower case mark"}));
  Restmp r({"R1, VUKSTD"});
  ASSERT_EQ(r.call(), 0);
  // Without DMD models the "&DMD&" lines go and DMDEXTER gives nothing; a short span and a
  // long one are no tokens; only the first token of a line is replaced.
  EXPECT_EQ(file_lines("out.f"),
            (std::vector<std::string>{fpad("      A = %NTM%", 80), "      B =  6        %NSI     %",
                                      fpad("      C = %NTM      X%", 80),
                                      fpad("&dmd&  lower case mark", 80)}));
}

TEST_F(DispatcherGenerationTest, RepeatedNamesAndTheNameField) {
  write_file("t.tmp", text({"%SUBCALLS%", "%DMDEXTER%", "      N = %MDL     %"}));
  Restmp r({"C1, DMDSTD", "R1, VUKSTD", "C1, DMDSTD", "R1, VUKSTD", "LONGNAME_A, VUKSTD",
            "LONGNAME_B, VUKSTD"});
  ASSERT_EQ(r.call(), 0);
  const std::vector<std::string> out = file_lines("out.f");
  const auto count = [&](const std::string& line) {
    return std::count(out.begin(), out.end(), line);
  };
  // A repeated DMDSTD name gets a block of its own; a repeated VUKSTD name does not.
  EXPECT_EQ(count("      ELSEIF (MDLSUB .EQ.'C1      ' ) THEN"), 1);
  EXPECT_EQ(count("      IF (MDLSUB     .EQ.'C1      ' ) THEN"), 1);
  EXPECT_EQ(count("      ELSEIF (MDLSUB .EQ.'R1      ' ) THEN"), 1);
  // Names that share their first eight characters give tests of the same text.
  EXPECT_EQ(count("      ELSEIF (MDLSUB .EQ.'LONGNAME' ) THEN"), 2);
  EXPECT_EQ(count("      EXTERNAL C1"), 1);
  EXPECT_EQ(out.back(), "      N =     2");
  EXPECT_EQ(r.dmd(1), "C1      ");
  EXPECT_EQ(r.dmd(2), std::string(8, ' '));
}

TEST_F(DispatcherGenerationTest, ClassBlocksOfEveryClass) {
  write_file("t.tmp", text({"%SUBCALLS%"}));
  Restmp r({"M3, VUKMSD", "M4, DMDMSD", "M5, NOTMSD", "VUK_STRX, VUKSTD", "M6, VUKADI"});
  ASSERT_EQ(r.call(), 0);
  EXPECT_EQ(r.iclass, (std::vector<i64>{3, 4, 3, 5, 6}));
  EXPECT_EQ(r.type(4), "PMLANA");
  const std::vector<std::string> out = file_lines("out.f");
  // 1 + 5 (VUKMSD) + 1 + 15 (DMDMSD) + 1 + 5 + 1 + 6 (PMLANA) + 1 + 38 (VUKADI) + 4.
  ASSERT_EQ(out.size(), 78u);
  // The name fills a field of NAMLEN columns from the '%' on; the argument list stays put.
  EXPECT_EQ(out[2], fpad("        CALL M3                (N(J),M(J),X(IXM(J)),F(IFM(J)),", 72));
  EXPECT_EQ(out[21],
            fpad("     &             M4                                             )", 72));
  EXPECT_EQ(out[30], fpad("        CALL VUK_STRX          (N(J),M(J),NZ,X(IXM(J)),F(IFM(J)),", 72));
  EXPECT_EQ(out[33], fpad("     &                        AWORK, MAX_AWORK,", 67));
  EXPECT_EQ(out[61], fpad("          CALL G_M6", 72));
  EXPECT_EQ(out[73], fpad("        END DO", 67));
}

TEST_F(DispatcherGenerationTest, ClassificationOfEntries) {
  struct Case {
    std::string entry;
    std::string preset_type;  // what the caller's MTYPE held
    i64 status;
    std::string model, type;
    i64 iclass;
    std::vector<std::string> message;
  };
  const std::string in(15, ' ');
  const std::vector<Case> cases = {
      {"reactor, vukstd", "", 0, "REACTOR", "VUKSTD", 1, {}},
      {"  VUK_COLUMN,VUKSTD", "", 0, "VUK_COLUMN", "PMLANA", 5, {}},
      {"VUK_MSRC1, DMDSTD", "", 0, "VUK_MSRC1", "PMLANA", 5, {}},
      {"R1, XYZSTD",
       "",
       -1,
       "",
       "",
       0,
       {in + "ERROR: INVALID MODEL CLASS:", in + "SUBROUTINE-MODEL CLASS INDEX          =    1",
        in + "SUBROUTINE-MODEL CLASS IS          ", "", in + fpad("R1, XYZSTD", 80)}},
      {"R1, 1STD",
       "",
       -1,
       "",
       "",
       0,
       {in + "ERROR: PROBLEM WITH SUBROUTINE-MODEL CLASS PAIR:",
        in + "SUBROUTINE-MODEL CLASS INDEX          =    1",
        in + "SUBROUTINE-MODEL CLASS IS          ", in + " " + fpad("R1, 1STD", 80)}},
      // Without a comma the caller's old class text does not stand in for a class word.
      {"R1",
       "VUKSTD",
       -1,
       "",
       "",
       0,
       {in + "ERROR: PROBLEM WITH SUBROUTINE-MODEL CLASS PAIR:",
        in + "SUBROUTINE-MODEL CLASS INDEX          =    1",
        in + "SUBROUTINE-MODEL CLASS IS          ", in + " " + fpad("R1", 80)}},
  };
  write_file("t.tmp", text({"%SUBCALLS%"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::filesystem::remove(dir() / "out.f");
    const std::size_t before = std_lines().size();
    Restmp r({c.entry});
    fassign(r.mtype.data(), kEntryLen, c.preset_type);
    EXPECT_EQ(r.call(), c.status);
    const std::vector<std::string> all = std_lines();
    EXPECT_EQ(
        std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
        c.message);
    EXPECT_EQ(exists("out.f"), c.status == 0);
    if (c.status == 0) {
      EXPECT_EQ(r.model(1), c.model);
      EXPECT_EQ(r.type(1), c.type);
      EXPECT_EQ(r.iclass[0], c.iclass);
    }
  }
}

TEST_F(DispatcherGenerationTest, RefusalsWriteNothing) {
  write_file("t.tmp", text({"%SUBCALLS%"}));
  const std::string in(15, ' ');
  {
    Restmp r({});
    EXPECT_EQ(r.call(), -1);
    EXPECT_EQ(std_lines(), (std::vector<std::string>{
                               "", in + "ERROR: MPD DATA FOR THE MODEL OR PLANT: ", "",
                               in + fpad("PLANT1", 32), "", in + "MUST INCLUDE A MODEL TYPE. ",
                               in + "ACTION: CONVERT MPD DATA USING DUZIRA.", ""}));
  }
  {
    Restmp r({"A, DMDSTD", "B, DMDMSD", "A, DMDSTD", "C, DMDSTD"}, 8, 2);
    EXPECT_EQ(r.call(), -1);
    const std::vector<std::string> all = std_lines();
    EXPECT_EQ(std::vector<std::string>(all.end() - 2, all.end()),
              (std::vector<std::string>{in + "ERROR: NUMBER OF DMD TYPES GREATER THAN THE",
                                        in + "MAXIMUM ALLOWED, WHICH IS EQUAL TO    2"}));
  }
  {
    // A name wider than the room of the VUKMSD call line.
    Restmp r({"R1, VUKMSD"}, 19);
    EXPECT_EQ(r.call(), -1);
    EXPECT_NE(std_lines().back().find("NAME LENGTH"), std::string::npos);
  }
  {
    // A value wider than its columns is not written as asterisks.
    VUKAWS.derivative_work = 100000000;
    Restmp r({"R1, VUKSTD"});
    EXPECT_EQ(r.call(), -1);
    EXPECT_EQ(std_lines().end()[-2],
              in + "Error: %ANLWS   % = 100000000 does not fit its 8 columns");
    VUKAWS.derivative_work = 99999999;
    EXPECT_EQ(Restmp({"R1, VUKSTD"}).call(), 0);
    std::filesystem::remove(dir() / "out.f");
  }
  EXPECT_FALSE(exists("out.f"));
  {
    // An output that cannot be written is named and refused.
    std::filesystem::create_directory(dir() / "out.f");
    Restmp r({"R1, VUKSTD"});
    EXPECT_EQ(r.call(), -1);
    EXPECT_EQ(std_lines().end()[-2], in + "Error: Unable to open file out.f");
  }
  {
    std::filesystem::remove(dir() / "t.tmp");
    std::filesystem::remove(dir() / "out.f");
    Restmp r({"R1, VUKSTD"});
    EXPECT_EQ(r.call(), -1);
    EXPECT_EQ(std_lines().end()[-2], in + "Error: Unable to open file t.tmp");
    EXPECT_FALSE(exists("out.f"));
  }
}

TEST_F(DispatcherGenerationTest, ExternalRoutinesOfVukExt) {
  write_file("t.tmp", text({"%DMDEXTER%", "%SUBCALLS%"}));
  write_file("VUK.EXT", text({"  myroutine_long", "", "other"}));
  Restmp r({"R1, VUKSTD", "R2, VUKSTD"});
  ASSERT_EQ(r.call(), 0);
  const std::vector<std::string> expected =
      std::vector<std::string>{"      EXTERNAL MYROUTIN", "      EXTERNAL OTHER",
                               "      IF (MDLSUB     .EQ.'R1      ' ) THEN"} +
      vukstd_block("R1") +
      std::vector<std::string>{"      ELSEIF (MDLSUB .EQ.'MYROUTIN' ) THEN",
                               "         CALL MYROUTIN(N(J),M(J),X(IXM(J)),F(IFM(J)),INFO)",
                               "      ELSEIF (MDLSUB .EQ.'OTHER   ' ) THEN",
                               "         CALL OTHER   (N(J),M(J),X(IXM(J)),F(IFM(J)),INFO)",
                               "      ELSEIF (MDLSUB .EQ.'R2      ' ) THEN"} +
      vukstd_block("R2") + kClosing;
  EXPECT_EQ(file_lines("out.f"), expected);

  // Beyond 100 names the first 100 are kept, and one line says so.
  std::vector<std::string> many;
  for (int k = 1; k <= 101; ++k) many.push_back("E" + std::to_string(k));
  fortran::close(OPTUIO.data_unit);
  write_file("VUK.EXT", text(many));
  Restmp again({"R1, VUKSTD"});
  ASSERT_EQ(again.call(), 0);
  const std::vector<std::string> out = file_lines("out.f");
  EXPECT_EQ(std::count_if(out.begin(), out.end(),
                          [](const std::string& l) { return l.starts_with("      EXTERNAL"); }),
            100);
  EXPECT_EQ(out[99], "      EXTERNAL E100");
  EXPECT_EQ(
      std_lines().back(),
      std::string(15, ' ') + "VUK.EXT holds more than 100 names: only the first 100 are used");
}

}  // namespace
}  // namespace vuk::testing
