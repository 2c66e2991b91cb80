#include <cstring>
#include <string>
#include <vector>

#include "runtime/file_fixture.h"

namespace {

using vuk::i64;
using vuk::testing::define_symbol;
using vuk::testing::field;
namespace ft = vuk::fortran;

const std::string kErrorRule = "     +---------------------- ERROR ---------------------+";
const std::string kCloseRule = "     +--------------------------------------------------+";

class FileOptions : public vuk::testing::FileTest {
 protected:
  i64 open(i64 unit, const std::string& options, const std::string& name = "plant",
           const std::string& ext = "dat", const std::string& dir = "") {
    i64 ierr = -7;
    VUK_OPEN(&unit, dir.data(), name.data(), ext.data(), options.data(), &ierr, dir.size(),
             name.size(), ext.size(), options.size());
    return ierr;
  }
  i64 close(i64 unit, const std::string& options) {
    i64 ierr = -7;
    VUK_CLOSE(&unit, options.data(), &ierr, options.size());
    return ierr;
  }
  struct Answer {
    i64 ierr;
    i64 result;
    std::string text;
  };
  Answer inquire(i64& unit, const std::string& what, const std::string& name = "plant",
                 const std::string& ext = "dat") {
    Answer a{-7, 99, std::string(12, '#')};
    VUK_INQUIRE(&unit, "", name.data(), ext.data(), what.data(), a.text.data(), &a.result, &a.ierr,
                0, name.size(), ext.size(), what.size(), a.text.size());
    a.text = std::string(vuk::frtrim(a.text));
    return a;
  }
  static std::vector<std::string> open_box(const std::string& file, const std::string& what,
                                           const std::string& field_text) {
    return {"",
            kErrorRule,
            "",
            "        Error opening file \"" + file + "\".",
            "        Invalid " + what + " specified: \"" + field_text + "\".",
            "",
            kCloseRule};
  }
};

TEST_F(FileOptions, InvalidValueWritesItsBoxAndOpensNothing) {
  capture_console();
  // The last field is quoted with the blanks that pad the list to its length.
  EXPECT_EQ(open(10, field("FORM=FORMAT", 20), "plant", "RUV"), 10);
  EXPECT_FALSE(connected(10));
  EXPECT_EQ(console(), open_box("plant.RUV", "FORM", "FORM=FORMAT         "));
  EXPECT_FALSE(exists("plant.RUV"));
}

TEST_F(FileOptions, EachInvalidItemHasItsBoxAndTheLastCodeIsReturned) {
  capture_console();
  EXPECT_EQ(open(10, "STATUS=OLDER, ACCESS=RANDOM"), 30);
  EXPECT_FALSE(connected(10));
  std::vector<std::string> expected = open_box("plant.dat", "STATUS", "STATUS=OLDER");
  const std::vector<std::string> second = open_box("plant.dat", "ACCESS", "ACCESS=RANDOM");
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(console(), expected);
}

TEST_F(FileOptions, EmptyFieldIsAnInvalidOptionAndTheWalkGoesOn) {
  capture_console();
  EXPECT_EQ(open(10, "STATUS=NEW,,FORM=BAD"), 10);
  std::vector<std::string> expected = open_box("plant.dat", "option", "");
  const std::vector<std::string> second = open_box("plant.dat", "FORM", "FORM=BAD");
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(console(), expected);
}

TEST_F(FileOptions, OptionListsAreCheckedWordByWord) {
  struct Case {
    const char* options;
    i64 ierr;
    std::size_t console_lines;  // 7 per invalid item, 9 per parser message
  };
  for (const Case& c : {
           Case{"", 0, 0},
           Case{"FORM=FORMATTED,", 0, 0},  // a final comma ends the list
           Case{"form=unformatted, access=sequential", 0, 0},
           Case{"FORM", 10, 7},  // no value
           Case{"FORM=FORMATTEDX", 10, 7},
           Case{"FORM=(X", 10, 7},
           Case{"STATUS=SCRATCHY", 20, 7},
           Case{"ACCESS=DIRECTLY", 30, 7},
           Case{"CARRIAGECONTROL=FORTRAN", 0, 0},
           Case{"CARRIAGECONTROL=ASA", 40, 7},
           Case{"RECL=12", 0, 0},  // only a direct open uses it
           Case{"RECL=0", 50, 7},
           Case{"RECL=abc", 50, 7},
           Case{"READONLY=ignored", 0, 0},
           Case{"FOO=1", 100, 7},
           Case{"STAT=OLD", 100, 7},             // no abbreviations
           Case{"STATUS='OLD", 20, 16},          // unbalanced apostrophe: the value is lost
           Case{"FORM (X=UNFORMATTED", 10, 16},  // unbalanced parenthesis
           Case{"STATUS=UNKNOWN, 'READONLY", 100, 7},
           Case{"FORM='UNFORMATTED'", 0, 0},
       }) {
    SCOPED_TRACE(c.options);
    capture_console();
    EXPECT_EQ(open(10, c.options), c.ierr);
    EXPECT_EQ(connected(10), c.ierr == 0);
    EXPECT_EQ(console().size(), c.console_lines);
    ft::close(10, true);
  }
}

TEST_F(FileOptions, BlankListOpensAFormattedSequentialFile) {
  EXPECT_EQ(open(10, field("", 30)), 0);
  const ft::Inquiry q = ft::inquire_unit(10);
  EXPECT_EQ(q.form, ft::Form::Formatted);
  EXPECT_EQ(q.access, ft::Access::Sequential);
  EXPECT_TRUE(exists("plant.dat"));
}

// The default status comes from the platform code of the first VUK_OPEN call: NEW on code 1,
// UNKNOWN elsewhere. A direct open on code 7 shows the difference, as only there does NEW
// make a fresh file.
TEST_F(FileOptions, DefaultStatusFollowsThePlatformCodeOfTheFirstOpen) {
  for (const i64 first_code : {7, 1}) {
    SCOPED_TRACE(first_code);
    platform(first_code);
    EXPECT_EQ(open(10, ""), 0);  // the call that keeps the code
    ft::close(10, true);
    VUK_OPTMCH.computer_type = 7;  // seen by the direct open, not by VUK_OPEN's default
    write_file("plant.dat", "12345678");
    ASSERT_EQ(open(10, "ACCESS=DIRECT, RECL=1"), 0);
    ASSERT_EQ(close(10, ""), 0);
    EXPECT_EQ(read_file("plant.dat"), first_code == 1 ? "" : "12345678");
  }
}

TEST_F(FileOptions, ReadOnlyOpenOfAnExistingFileInLowerCase) {
  EXPECT_EQ(open(10, "status=old,   readonly"), 1);  // no such file yet
  write_file("plant.dat", "line\n");
  EXPECT_EQ(open(10, "status=old,   readonly"), 0);
  std::string record;
  ASSERT_EQ(ft::read_record(10, record), ft::kOk);
  EXPECT_EQ(record, "line");
}

TEST_F(FileOptions, AppendWritesAfterTheLastRecord) {
  write_file("plant.dat", "one\ntwo\n");
  ASSERT_EQ(open(10, "ACCESS=APPEND"), 0);
  ASSERT_EQ(ft::write_record(10, "three"), ft::kOk);
  ASSERT_EQ(close(10, ""), 0);
  EXPECT_EQ(read_file("plant.dat"), "one\ntwo\nthree\n");
  // An empty file takes its first record.
  ASSERT_EQ(open(10, "ACCESS=APPEND", "empty"), 0);
  ASSERT_EQ(ft::write_record(10, "first"), ft::kOk);
  ASSERT_EQ(close(10, ""), 0);
  EXPECT_EQ(read_file("empty.dat"), "first\n");
  // A file whose last line has no line end keeps that line as a record of its own.
  write_file("plant.dat", "one\ntwo");
  ASSERT_EQ(open(10, "ACCESS=APPEND"), 0);
  ASSERT_EQ(ft::write_record(10, "three"), ft::kOk);
  ASSERT_EQ(close(10, ""), 0);
  EXPECT_EQ(read_file("plant.dat"), "one\ntwo\nthree\n");
  // Unformatted records are kept too: the new record follows the last one.
  write_file("plant.dat", std::string("\1\0\0\0A\1\0\0\0", 9));
  ASSERT_EQ(open(10, "FORM=UNFORMATTED, ACCESS=APPEND"), 0);
  const std::byte b{'B'};
  ASSERT_EQ(ft::write_unformatted(10, std::span(&b, 1)), ft::kOk);
  ASSERT_EQ(close(10, ""), 0);
  EXPECT_EQ(read_file("plant.dat"), std::string("\1\0\0\0A\1\0\0\0\1\0\0\0B\1\0\0\0", 18));
}

std::vector<std::byte> bytes(std::string_view s) {
  std::vector<std::byte> b(s.size());
  std::memcpy(b.data(), s.data(), s.size());
  return b;
}

TEST_F(FileOptions, DirectAccessIgnoresTheFormAndKeepsOtherRecords) {
  ASSERT_EQ(open(10, "ACCESS=DIRECT, FORM=FORMATTED, RECL=1"), 0);
  i64 unit = 10;
  EXPECT_EQ(inquire(unit, "ACCESS").text, "DIRECT");
  EXPECT_EQ(inquire(unit, "FORM").text, "UNFORMATTED");
  for (const char* r : {"1111", "2222", "3333"}) {
    const i64 n = r[0] - '0';
    ASSERT_EQ(ft::write_direct(10, n, bytes(r)), ft::kOk);
  }
  ASSERT_EQ(close(10, "STATUS=KEEP"), 0);
  // Re-opened by the same name: the layer is given the full name length.
  ASSERT_EQ(open(10, "ACCESS=DIRECT,RECL=1,STATUS=OLD"), 0);
  ASSERT_EQ(ft::write_direct(10, 2, bytes("bbbb")), ft::kOk);
  std::vector<std::byte> got(4);
  ASSERT_EQ(ft::read_direct(10, 3, got), ft::kOk);
  EXPECT_EQ(got, bytes("3333"));
  ASSERT_EQ(close(10, ""), 0);
  EXPECT_EQ(read_file("plant.dat"), "1111bbbb3333");
  EXPECT_EQ(entries(), std::vector<std::string>{"plant.dat"});
}

TEST_F(FileOptions, ScratchOpenLeavesNoFile) {
  ASSERT_EQ(open(10, "STATUS=SCRATCH"), 0);
  ASSERT_TRUE(connected(10));
  ASSERT_EQ(ft::write_record(10, "temp"), ft::kOk);
  ASSERT_EQ(ft::rewind(10), ft::kOk);
  std::string record;
  ASSERT_EQ(ft::read_record(10, record), ft::kOk);
  EXPECT_EQ(record, "temp");
  ASSERT_EQ(close(10, "STATUS=KEEP"), 0);
  EXPECT_EQ(entries(), std::vector<std::string>{});
}

TEST_F(FileOptions, NameLongerThanTheFieldIsCut) {
  const std::string name(120, 'n');
  ASSERT_EQ(open(10, "", name, "dat"), 0);
  ASSERT_EQ(close(10, ""), 0);
  EXPECT_EQ(entries(), std::vector<std::string>{std::string(80, 'n')});
}

TEST_F(FileOptions, CloseKeepsOrDeletes) {
  struct Case {
    const char* options;
    i64 ierr;
    bool closed;
    bool kept;
  };
  for (const Case& c :
       {Case{"", 0, true, true}, Case{"STATUS=KEEP", 0, true, true},
        Case{"STATUS='KEEP'", 0, true, true}, Case{"status = delete", 0, true, false},
        Case{"STATUS=KEEP, STATUS=DELETE", 0, true, false}, Case{"STATUS=REMOVE", 10, false, true},
        Case{"STATUS=DELETE, MODE=X", 100, false, true}, Case{"STATUS", 100, false, true},
        Case{"STATUS=DELETE,", 0, true, false}}) {
    SCOPED_TRACE(c.options);
    ASSERT_EQ(open(10, ""), 0);
    EXPECT_EQ(close(10, c.options), c.ierr);
    EXPECT_EQ(connected(10), !c.closed);
    EXPECT_EQ(exists("plant.dat"), c.kept);
    ft::close(10, true);
  }
  // A unit nobody opened closes without error either way.
  EXPECT_EQ(close(55, "STATUS=DELETE"), 0);
  EXPECT_EQ(close(55, ""), 0);
}

TEST_F(FileOptions, CloseErrorsAreReportedPerItem) {
  ASSERT_EQ(open(10, ""), 0);
  capture_console();
  EXPECT_EQ(close(10, "STATUS=REMOVE, MODE=X"), 100);
  EXPECT_EQ(console(),
            (std::vector<std::string>{
                "", "    ===== ERROR from VUK_CLOSE =====", "    Error closing logical unit  10.",
                "    Invalid STATUS specified: \"STATUS=REMOVE\".", "",
                "    ===== ERROR from VUK_CLOSE =====", "    Error closing logical unit  10.",
                "    Invalid option specified: \"MODE=X\"."}));

  // A field without "=" has the parser's box, then an empty field, and ends the walk.
  capture_console();
  EXPECT_EQ(close(10, "STATUS"), 100);
  const std::vector<std::string> out = console();
  ASSERT_EQ(out.size(), 13u);
  EXPECT_EQ(out[5], "       No equal sign detected on line      1");
  EXPECT_EQ(out.back(), "    Invalid option specified: \"\".");
  EXPECT_TRUE(connected(10));

  // A comma before the first "=" does not end a close field.
  capture_console();
  EXPECT_EQ(close(10, "STATUS, FOO=1"), 100);
  EXPECT_EQ(console().back(), "    Invalid option specified: \"STATUS, FOO=1\".");
}

TEST_F(FileOptions, ConsoleUnitStaysOpenOnKeepingPlatforms) {
  for (i64 code : {3, 4, 5}) {
    SCOPED_TRACE(code);
    platform(code);
    ft::OpenSpec spec;
    spec.file = "six.dat";
    ASSERT_EQ(ft::open(6, spec), ft::kOk);
    EXPECT_EQ(close(6, "STATUS=KEEP"), 0);
    EXPECT_TRUE(connected(6));
    EXPECT_EQ(close(6, "STATUS=DELETE"), 0);
    EXPECT_FALSE(connected(6));
    EXPECT_FALSE(exists("six.dat"));
  }
}

TEST_F(FileOptions, FileNameIsBuiltFromItsThreePieces) {
  struct Case {
    i64 code;
    const char* dir;
    const char* name;
    const char* ext;
    std::string expected;
  };
  const std::string longdir = std::string(70, 'd') + "\\";
  for (const Case& c :
       {Case{12, "", "plant", "RUV", "plant.RUV"}, Case{12, " ", "plant", " RUV", "plant"},
        Case{12, "  DATA\\ ", "  plant", "RUV", "DATA\\plant.RUV"},
        Case{4, "DATA\\", " plant", "RUV", "plant RUV *"}, Case{4, "", "plant", "", "plant *"},
        Case{12, longdir.c_str(), "plantname", "RUV", longdir + "plantname"}}) {
    SCOPED_TRACE(c.expected);
    platform(c.code);
    std::string full(80, '#');
    VUK_FILENAME(c.dir, c.name, c.ext, full.data(), std::strlen(c.dir), std::strlen(c.name),
                 std::strlen(c.ext), full.size());
    EXPECT_EQ(vuk::frtrim(full), c.expected);
  }
  char small[6];
  VUK_FILENAME("", "plant", "RUV", small, 0, 5, 3, sizeof small);
  EXPECT_EQ(std::string(small, 6), "plant.");
}

TEST_F(FileOptions, InquiryAnswersByNameAndByUnit) {
  write_file("plant.dat", "");
  i64 unit = 10;
  EXPECT_EQ(inquire(unit, "exist").result, vuk::kTrue);
  EXPECT_EQ(inquire(unit, "  Exist").result, vuk::kTrue);
  EXPECT_EQ(inquire(unit, "EXIST", "other").result, vuk::kFalse);
  const Answer bad = inquire(unit, "EXISTS");
  EXPECT_EQ(bad.ierr, 1);
  EXPECT_EQ(bad.result, vuk::kFalse);

  EXPECT_EQ(inquire(unit, "OPENED").result, vuk::kFalse);
  unit = 0;
  EXPECT_EQ(inquire(unit, "ACCESS").text, "UNDEFINED");
  ASSERT_EQ(open(10, "form=unformatted"), 0);
  unit = 10;
  EXPECT_EQ(inquire(unit, "OPENED").result, vuk::kTrue);
  EXPECT_EQ(inquire(unit, "ACCESS").text, "SEQUENTIAL");
  unit = 0;
  const Answer byname = inquire(unit, "FORM");
  EXPECT_EQ(byname.ierr, 0);
  EXPECT_EQ(byname.result, vuk::kFalse);
  EXPECT_EQ(byname.text, "UNFORMATTED");
  EXPECT_EQ(inquire(unit, "NUMBER").ierr, 0);
  EXPECT_EQ(unit, 10);
}

TEST_F(FileOptions, InquiryExpandsSymbolsAndChecksThePlatformCode) {
  std::filesystem::create_directory(dir_ / "data");
  write_file("data/plant.dat", "");
  define_symbol("DATA", "data/");
  i64 unit = 0;
  EXPECT_EQ(inquire(unit, "EXIST", "%DATA%plant").result, vuk::kTrue);

  platform(14);
  const Answer a = inquire(unit, "EXIST");
  EXPECT_EQ(a.ierr, 2);
  EXPECT_EQ(a.result, 99);  // left as it was
}

TEST_F(FileOptions, DataFileExtensionCheck) {
  capture_console();
  EXPECT_EQ(VUK_EXIST("", "ruv", 0, 3), vuk::kFalse);
  EXPECT_EQ(VUK_EXIST("", " PBD", 0, 4), vuk::kFalse);
  EXPECT_EQ(console(), std::vector<std::string>{});
  capture_console();
  EXPECT_EQ(VUK_EXIST("", "xyz", 0, 3), vuk::kFalse);
  EXPECT_EQ(console(), (std::vector<std::string>{"  << ERROR: ILLEGAL EXTENSION XYZ",
                                                 "     TESTED FOR IN VUK_EXIST.          >>"}));
}

TEST_F(FileOptions, FileVersionIsZeroOnlyOnPlatformNine) {
  i64 version = 7;
  const i64 keep = 40;
  VUK_FILVER("", "plant", "dat", &keep, &version, 0, 5, 3);
  EXPECT_EQ(version, 7);
  platform(9);
  write_file("plant.dat", "");
  VUK_FILVER("", "PLANT", "DAT", &keep, &version, 0, 5, 3);
  EXPECT_EQ(version, 0);
  EXPECT_EQ(entries(), std::vector<std::string>{"plant.dat"});
}

}  // namespace
