// Splitting paths at the directory separator of the configured operating system.
#include "options/path_extraction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "include/fstring.h"
#include "options/option_records.h"
#include "runtime/symbol_store.h"
#include "runtime/message_router.h"
#include "support/captured_units.h"
#include "support/symbols.h"

namespace {

using vuk::i64;
using vuk::testing::define_symbol;

class PathExtractionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VUK_SETDEF();
    VUK_SYM.nsym = 0;
    vuk::options::reset_path_extraction();
    const i64 n = kMessageLines;
    VUK_WRITE("INIT", &VUK_WRITECMN.line[0][0], &n, 4, kMessageWidth);
  }
  void TearDown() override {
    VUK_SYM.nsym = 0;
    VUK_SETDEF();
    vuk::options::reset_path_extraction();
  }

  static void use_os(i64 iops) {
    VUK_OPTMCH.os_code = iops;
    vuk::options::reset_path_extraction();
  }

  struct Split {
    std::string path;  // as XTRACT left it, trailing blanks removed
    i64 ipos;
    i64 ierr;
  };
  // Runs XTRACT on an 80-character field holding TEXT; IERR starts at 99 so that an
  // untouched flag shows.
  static Split xtract(std::string_view text, vuk::flen width = 80) {
    std::string field = vuk::fpad(text, width);
    i64 ipos = -5;
    i64 ierr = 99;
    XTRACT(field.data(), &ipos, &ierr, field.size());
    return {std::string(vuk::frtrim(field)), ipos, ierr};
  }
};

TEST_F(PathExtractionTest, SeparatorByOperatingSystem) {
  struct Case {
    i64 iops;
    std::string_view path;
    i64 ipos;
    i64 ierr;
  };
  const std::vector<Case> cases = {
      {7, "C:\\DATA\\PLANT1", 8, 0},  // the last separator wins
      {7, "DATA/PLANT1", 0, -1},      // "/" is not a Windows separator
      {2, "DATA/PLANT1", 5, 0},
      {2, "C:\\DATA\\PLANT1", 0, -1},
      {7, "C:PLANT1", 0, -1},  // nor is the colon
      {3, "A\\B", 2, 0},
      {1, "DISK:[DIR]PLANT1", 10, 0},  // the closing bracket
      {1, "DISK:PLANT1", 5, 0},
      {1, "DIR/PLANT1", 0, -1},
      {4, "A\\B", 0, -1},
      {5, "A/B", 0, -1},
      {6, "A:B", 0, -1},
      {0, "A\\B", 0, -1},
      {99, "A\\B", 0, -1},
      {7, "PLANT1", 0, 99},  // no separator: the flag is left alone
      {7, "", 0, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "IOPS " << c.iops << " path '" << c.path << "'");
    use_os(c.iops);
    const Split s = xtract(c.path);
    EXPECT_EQ(s.ipos, c.ipos);
    EXPECT_EQ(s.ierr, c.ierr);
    EXPECT_EQ(s.path, c.path);
  }
}

TEST_F(PathExtractionTest, LeadingBlanksAreDroppedFromThePath) {
  const Split s = xtract("   C:\\DATA\\PLANT1");
  EXPECT_EQ(s.path, "C:\\DATA\\PLANT1");
  EXPECT_EQ(s.ipos, 8);
  EXPECT_EQ(s.ierr, 0);
}

TEST_F(PathExtractionTest, SymbolsAreSubstitutedIntoThePath) {
  define_symbol("DATA", "C:\\PLANTS");
  const Split s = xtract("%data%\\PLANT1");
  EXPECT_EQ(s.path, "C:\\PLANTS\\PLANT1");
  EXPECT_EQ(s.ipos, 10);
  EXPECT_EQ(s.ierr, 0);
}

TEST_F(PathExtractionTest, DirectoryOnlyPathComesBackAsWritten) {
  // Ending with its separator, the path is handed back before substitution, without its
  // leading blanks, and IPOS is its last character.
  Split s = xtract("  C:\\DATA\\");
  EXPECT_EQ(s.path, "C:\\DATA\\");
  EXPECT_EQ(s.ipos, 8);
  EXPECT_EQ(s.ierr, 0);

  define_symbol("DATA", "C:\\PLANTS");
  s = xtract("%DATA%\\");
  EXPECT_EQ(s.path, "%DATA%\\");
  EXPECT_EQ(s.ipos, 7);
  EXPECT_EQ(s.ierr, 0);
}

TEST_F(PathExtractionTest, PathsAreHandledWithinEightyCharacters) {
  const std::string dir(78, 'D');
  const std::string path = dir + "\\PLANT1";  // separator in column 79
  Split s = xtract(path, 120);
  EXPECT_EQ(s.path, dir + "\\P");
  EXPECT_EQ(s.ipos, 79);

  // A separator beyond column 80 is lost with the rest of the path.
  s = xtract(std::string(85, 'D') + "\\X", 120);
  EXPECT_EQ(s.path, std::string(80, 'D'));
  EXPECT_EQ(s.ipos, 0);
  EXPECT_EQ(s.ierr, 99);
}

TEST_F(PathExtractionTest, ShortFieldsAreNeverOverrun) {
  // A field shorter than the substituted text gets only what fits.
  define_symbol("LONG", std::string(30, 'L'));
  std::string buffer = "%LONG%" + std::string(4, '#');  // guard bytes after the field
  i64 ipos = 0;
  i64 ierr = 99;
  XTRACT(buffer.data(), &ipos, &ierr, 6);
  EXPECT_EQ(buffer, "LLLLLL####");
  EXPECT_EQ(ipos, 0);

  char empty = '#';
  XTRACT(&empty, &ipos, &ierr, 0);
  EXPECT_EQ(empty, '#');
  EXPECT_EQ(ipos, 0);
  EXPECT_EQ(ierr, 99);
}

TEST_F(PathExtractionTest, OperatingSystemIsReadOnce) {
  use_os(7);
  EXPECT_EQ(xtract("A\\B").ipos, 2);
  VUK_OPTMCH.os_code = 2;  // not seen by the splitter any more
  EXPECT_EQ(xtract("A\\B").ipos, 2);
  EXPECT_EQ(xtract("A/B").ierr, -1);
}

TEST_F(PathExtractionTest, ExtractSplitsIntoDirectoryAndFile) {
  struct Case {
    i64 iops;
    std::string_view path;
    std::string_view dir;
    std::string_view file;
    i64 ierr;
  };
  const std::vector<Case> cases = {
      {7, "C:\\DATA\\PLANT1", "C:\\DATA\\", "PLANT1", 0},
      {2, "/home/plant/tower", "/home/plant/", "tower", 0},
      {7, "PLANT1", "", "PLANT1", 99},
      {7, "DATA/PLANT1", "", "DATA/PLANT1", -1},
      {7, "C:\\DATA\\", "C:\\DATA\\", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "path '" << c.path << "'");
    use_os(c.iops);
    std::string path = vuk::fpad(c.path, 80);
    std::string dir(80, '#');
    std::string file(80, '#');
    i64 ierr = 99;
    VUK_EXTRACT(path.data(), dir.data(), file.data(), &ierr, path.size(), dir.size(), file.size());
    EXPECT_EQ(vuk::frtrim(dir), c.dir);
    EXPECT_EQ(vuk::frtrim(file), c.file);
    EXPECT_EQ(dir.size(), 80u);
    EXPECT_EQ(ierr, c.ierr);
  }
}

TEST_F(PathExtractionTest, ExtractCutsToShortResults) {
  std::string path = vuk::fpad("C:\\DATA\\PLANT1", 40);
  std::string dir = "###";
  std::string file = "##";
  i64 ierr = 0;
  VUK_EXTRACT(path.data(), dir.data(), file.data(), &ierr, path.size(), 1, 0);
  EXPECT_EQ(dir, "C##");
  EXPECT_EQ(file, "##");
  EXPECT_EQ(ierr, 0);
}

class PathExtractionMessageTest : public PathExtractionTest {
 protected:
  static constexpr vuk::fortran::Unit kOut = 70;
  static constexpr vuk::fortran::Unit kStd = 73;
  vuk::testing::CapturedUnits units_{kOut, kStd};
};

TEST_F(PathExtractionMessageTest, RefusedSeparatorBox) {
  use_os(7);
  const Split s = xtract("DATA/PLANT1");
  EXPECT_EQ(s.ierr, -1);
  const std::string indent(15, ' ');
  const std::vector<std::string> want = {
      indent + "|------------------ ERROR --------------------|",
      "",
      indent + "  ERROR SEPARATING DIRECTORY FROM PROBLEM NAME ",
      indent + "   INCOMPATIBLE DIRECTORY DELIMITER IN STRING: ",
      "",
      indent + "DATA/PLANT1",
      "",
      indent + "|---------------------------------------------|",
  };
  // Records are the message columns 1 to 80, trailing blanks kept.
  std::vector<std::string> want80;
  for (const std::string& w : want) want80.push_back(vuk::fpad(w, 80));
  EXPECT_EQ(units_.records(kOut), want80);
  EXPECT_TRUE(units_.records(kStd).empty());
}

TEST_F(PathExtractionMessageTest, FailedSubstitutionBoxLeavesPathUnchanged) {
  define_symbol("BIG", std::string(50, 'B'));
  const std::string given = "%BIG%\\%BIG%";
  const Split s = xtract(given);
  EXPECT_EQ(s.path, given);
  EXPECT_EQ(s.ierr, -1);
  EXPECT_EQ(s.ipos, 0);

  // The substitution reports the overflow itself; the splitter's box follows on OUT.
  const std::string indent(15, ' ');
  const std::vector<std::string> want = {
      indent + "|------------------ ERROR --------------------|",
      "",
      indent + "  ERROR ATTEMPTING TO TRANSLATE STRING",
      "",
      indent + given,
      indent + "   TO FIND A DIRECTORY",
      "",
      indent + "|---------------------------------------------|",
  };
  std::vector<std::string> got;
  for (const std::string& r : units_.records(kOut)) got.emplace_back(vuk::frtrim(r));
  ASSERT_GE(got.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(got.end() - static_cast<long>(want.size()), got.end()), want);
}

}  // namespace
