// Formatted sequential records: writing, reading, END and ERR, list-directed integers,
// positioning, and the console units.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/fortran/units.h"
#include "support/param_text.h"
#include "unit_test_dir.h"

namespace vuk::fortran {
namespace {

using vuk::testing::UnitTest;

// Reads records until the first status that is not kOk; returns the records and that status.
std::pair<std::vector<std::string>, int> read_all(Unit unit) {
  std::vector<std::string> records;
  std::string record;
  int status = kOk;
  while ((status = read_record(unit, record)) == kOk) records.push_back(record);
  return {records, status};
}

TEST_F(UnitTest, RecordsAreWrittenAsGivenAndReadBack) {
  ASSERT_EQ(open(10, spec("r.txt", Status::New)), kOk);
  ASSERT_EQ(write_record(10, " Title   "), kOk);
  ASSERT_EQ(write_record(10, ""), kOk);
  ASSERT_EQ(write_partial(10, "Name: "), kOk);
  ASSERT_EQ(write_record(10, "PLANT"), kOk);
  ASSERT_EQ(flush(10), kOk);
  EXPECT_EQ(dir.read("r.txt"), " Title   \n\nName: PLANT\n");

  ASSERT_EQ(rewind(10), kOk);
  const auto [records, status] = read_all(10);
  EXPECT_EQ(records, (std::vector<std::string>{" Title   ", "", "Name: PLANT"}));
  EXPECT_EQ(status, kEnd);
  std::string record;
  EXPECT_EQ(read_record(10, record), kEnd);  // stays at the end
}

TEST_F(UnitTest, LineEndsAreStrippedAndALastLineWithoutOneIsARecord) {
  dir.write("crlf.txt", "one\r\n\r\ntwo\nlast");
  ASSERT_EQ(open(10, spec("crlf.txt", Status::Old)), kOk);
  const auto [records, status] = read_all(10);
  EXPECT_EQ(records, (std::vector<std::string>{"one", "", "two", "last"}));
  EXPECT_EQ(status, kEnd);
}

TEST_F(UnitTest, EndAndErrorAreToldApart) {
  dir.write("empty.txt", "");
  ASSERT_EQ(open(10, spec("empty.txt", Status::Old)), kOk);
  ASSERT_EQ(open(11, spec("bin.dat", Status::New, Form::Unformatted)), kOk);
  ASSERT_EQ(open(12, spec("dir.dat", Status::New, Form::Unformatted, Access::Direct, 4)), kOk);
  std::string record;
  EXPECT_EQ(read_record(10, record), kEnd);
  EXPECT_EQ(read_record(11, record), kError);  // unformatted
  EXPECT_EQ(read_record(12, record), kError);  // direct access
  EXPECT_EQ(read_record(81, record), kError);  // not connected
  EXPECT_EQ(read_record(-1, record), kError);
  EXPECT_EQ(write_record(11, "text"), kError);
  EXPECT_EQ(write_record(12, "text"), kError);
}

TEST_F(UnitTest, ReadingAFileOpenForWritingOnlyIsAnError) {
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  dir.write("wo.txt", "secret\n");
  ASSERT_EQ(::chmod(dir.path("wo.txt").c_str(), 0200), 0);
  ASSERT_EQ(open(10, spec("wo.txt", Status::Old)), kOk);
  std::string record;
  EXPECT_EQ(read_record(10, record), kError);
  EXPECT_EQ(write_record(10, "new"), kOk);
}

struct IntegerCase {
  const char* name;
  const char* file;
  int status;
  std::optional<std::int64_t> value;  // empty: the value is left as it was (-7)
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
  *os << vuk::testing::param_text(c.file);
}

class ListDirectedInteger : public UnitTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(ListDirectedInteger, ReadsTheFirstTokenOfTheFirstRecordWithText) {
  dir.write("in.txt", GetParam().file);
  ASSERT_EQ(open(10, spec("in.txt", Status::Old)), kOk);
  std::int64_t value = -7;
  EXPECT_EQ(read_integer(10, value), GetParam().status);
  EXPECT_EQ(value, GetParam().value.value_or(-7));
}

INSTANTIATE_TEST_SUITE_P(
    Records, ListDirectedInteger,
    ::testing::Values(IntegerCase{"BlanksAround", "  42  \n", kOk, 42},
                      IntegerCase{"AfterEmptyRecords", "\n   \n\t\n7\n", kOk, 7},
                      IntegerCase{"NegativeBeforeAComma", "-3,4\n", kOk, -3},
                      IntegerCase{"PlusSignThenText", "+5 apples\n", kOk, 5},
                      IntegerCase{"LargestWithoutLineEnd", "9223372036854775807", kOk, INT64_MAX},
                      IntegerCase{"NullValue", ",5\n", kOk, std::nullopt},
                      IntegerCase{"SlashEndsTheRead", "12/\n", kOk, 12},
                      IntegerCase{"SlashFirst", "/ 5\n", kOk, std::nullopt},
                      IntegerCase{"Letters", "abc\n", kError, std::nullopt},
                      IntegerCase{"DigitsThenLetters", "12abc\n", kError, std::nullopt},
                      IntegerCase{"Real", "1.5\n", kError, std::nullopt},
                      IntegerCase{"SignAlone", "-\n", kError, std::nullopt},
                      IntegerCase{"TooLarge", "99999999999999999999\n", kError, std::nullopt},
                      IntegerCase{"OnlyBlankRecords", "\n  \n", kEnd, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitTest, RewindAndBackspaceMoveByRecords) {
  dir.write("r.txt", "a\nbb\nccc");  // the last record has no line end
  ASSERT_EQ(open(10, spec("r.txt", Status::Old)), kOk);
  std::string record;
  EXPECT_EQ(backspace(10), kOk);  // at the start: nothing happens
  ASSERT_EQ(read_record(10, record), kOk);
  ASSERT_EQ(read_record(10, record), kOk);
  ASSERT_EQ(backspace(10), kOk);
  ASSERT_EQ(read_record(10, record), kOk);
  EXPECT_EQ(record, "bb");
  ASSERT_EQ(read_record(10, record), kOk);
  ASSERT_EQ(backspace(10), kOk);
  ASSERT_EQ(backspace(10), kOk);
  ASSERT_EQ(read_record(10, record), kOk);
  EXPECT_EQ(record, "bb");
  ASSERT_EQ(rewind(10), kOk);
  ASSERT_EQ(read_record(10, record), kOk);
  EXPECT_EQ(record, "a");
}

TEST_F(UnitTest, BackspaceAfterEndLeavesTheNextWriteAfterTheLastRecord) {
  // How an append open positions itself: read to the end, then step back once.
  dir.write("log.txt", "first\nsecond\n");
  ASSERT_EQ(open(10, spec("log.txt", Status::Unknown)), kOk);
  std::string record;
  while (read_record(10, record) == kOk) {
  }
  ASSERT_EQ(backspace(10), kOk);
  ASSERT_EQ(write_record(10, "third"), kOk);
  ASSERT_EQ(close(10), kOk);
  EXPECT_EQ(dir.read("log.txt"), "first\nsecond\nthird\n");
}

TEST_F(UnitTest, AWriteAfterBackspaceReplacesThatRecordAndEndsTheFile) {
  ASSERT_EQ(open(10, spec("r.txt", Status::New)), kOk);
  for (const char* r : {"a", "b", "c"}) ASSERT_EQ(write_record(10, r), kOk);
  ASSERT_EQ(backspace(10), kOk);
  ASSERT_EQ(backspace(10), kOk);
  ASSERT_EQ(write_record(10, "B"), kOk);
  ASSERT_EQ(close(10), kOk);
  EXPECT_EQ(dir.read("r.txt"), "a\nB\n");
}

// A report many times the stream's buffer, written in blocks as the router writes them: every
// byte arrives in order, a backspace across the buffered part replaces the right record, and
// reconnecting the unit to another file writes out what the first one still held.
TEST_F(UnitTest, LongReportsArriveWholeAcrossTheStreamBuffer) {
  ASSERT_EQ(open(10, spec("long.txt", Status::New)), kOk);
  std::string expected;
  for (int block = 0; block < 300; ++block) {
    std::string records;
    for (int line = 0; line < 39; ++line) {
      std::string record = std::to_string(block) + "." + std::to_string(line);
      record.resize(131, static_cast<char>('a' + line % 26));
      records += record + "\n";
    }
    ASSERT_EQ(write_records(10, records), kOk);
    expected += records;
  }
  ASSERT_EQ(write_record(10, "last"), kOk);
  ASSERT_EQ(backspace(10), kOk);
  ASSERT_EQ(backspace(10), kOk);
  ASSERT_EQ(write_record(10, "replaced"), kOk);
  expected.resize(expected.size() - 132);
  expected += "replaced\n";
  ASSERT_EQ(open(10, spec("other.txt", Status::New)), kOk);
  ASSERT_EQ(write_record(10, "other"), kOk);
  ASSERT_EQ(close(10), kOk);
  EXPECT_EQ(dir.read("long.txt"), expected);
  EXPECT_EQ(dir.read("other.txt"), "other\n");
}

TEST_F(UnitTest, PositioningUnconnectedOrDirectUnits) {
  ASSERT_EQ(open(12, spec("d.dat", Status::New, Form::Unformatted, Access::Direct, 1)), kOk);
  EXPECT_EQ(rewind(81), kOk);
  EXPECT_EQ(backspace(81), kOk);
  EXPECT_EQ(rewind(12), kError);
  EXPECT_EQ(backspace(12), kError);
  EXPECT_EQ(skip_to_end(81), kOk);
  EXPECT_EQ(skip_to_end(12), kError);
  EXPECT_EQ(skip_to_end(-2), kError);
  EXPECT_EQ(rewind(-2), kError);
  EXPECT_EQ(backspace(-2), kError);
  EXPECT_EQ(flush(-2), kError);
}

TEST(ConsoleUnits, UnconnectedUnitsWriteToTheStandardStreams) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(write_record(kStdoutUnit, "six"), kOk);
  EXPECT_EQ(write_partial(73, "prompt> "), kOk);
  EXPECT_EQ(write_record(73, "seventy-three"), kOk);
  EXPECT_EQ(write_record(kStderrUnit, "fatal"), kOk);
  EXPECT_EQ(write_record(0, "zero"), kOk);
  EXPECT_EQ(write_record(-1, "nowhere"), kError);
  flush_all();
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "six\nprompt> seventy-three\n");
  EXPECT_EQ(err, "fatal\nzero\n");
}

TEST(ConsoleUnits, UnitFiveReadsStandardInput) {
  vuk::testing::TempDir dir;
  dir.write("stdin.txt", "  12\nyes\n");
  std::fflush(stdin);
  const int saved = ::dup(0);
  const int fd = ::open(dir.path("stdin.txt").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::dup2(fd, 0), 0);
  ::close(fd);
  std::int64_t value = 0;
  std::string record;
  const int s1 = read_integer(kStdinUnit, value);
  const int s2 = read_record(kStdinUnit, record);
  const int s3 = read_record(kStdinUnit, record);
  ::dup2(saved, 0);
  ::close(saved);
  std::clearerr(stdin);
  EXPECT_EQ(s1, kOk);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(s2, kOk);
  EXPECT_EQ(s3, kEnd);
}

}  // namespace
}  // namespace vuk::fortran
