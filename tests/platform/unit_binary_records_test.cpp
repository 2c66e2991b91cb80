// Unformatted sequential records (length-framed) and direct-access records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/fortran/units.h"
#include "unit_test_dir.h"

namespace vuk::fortran {
namespace {

using vuk::testing::UnitTest;

std::vector<std::byte> bytes(std::string_view text) {
  const auto* p = reinterpret_cast<const std::byte*>(text.data());
  return {p, p + text.size()};
}

std::string text(std::span<const std::byte> b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

TEST_F(UnitTest, UnformattedRecordsAreFramedByLittleEndianCounts) {
  ASSERT_EQ(open(10, spec("u.bin", Status::New, Form::Unformatted)), kOk);
  ASSERT_EQ(write_unformatted(10, bytes("abc")), kOk);
  ASSERT_EQ(write_unformatted(10, {}), kOk);
  ASSERT_EQ(write_unformatted(10, bytes(std::string(300, 'x'))), kOk);
  ASSERT_EQ(flush(10), kOk);
  const std::string file = dir.read("u.bin");
  ASSERT_EQ(file.size(), 11u + 8u + 308u);
  EXPECT_EQ(file.substr(0, 19), std::string("\3\0\0\0abc\3\0\0\0\0\0\0\0\0\0\0\0", 19));
  EXPECT_EQ(file.substr(19, 4), std::string("\x2c\1\0\0", 4));  // 300

  ASSERT_EQ(rewind(10), kOk);
  std::vector<std::byte> payload;
  ASSERT_EQ(read_unformatted(10, payload), kOk);
  EXPECT_EQ(text(payload), "abc");
  ASSERT_EQ(read_unformatted(10, payload), kOk);
  EXPECT_TRUE(payload.empty());
  ASSERT_EQ(read_unformatted(10, payload), kOk);
  EXPECT_EQ(payload.size(), 300u);
  EXPECT_EQ(read_unformatted(10, payload), kEnd);

  // Back over the end of file, then over records by their trailing counts.
  ASSERT_EQ(backspace(10), kOk);
  ASSERT_EQ(backspace(10), kOk);
  ASSERT_EQ(backspace(10), kOk);
  ASSERT_EQ(read_unformatted(10, payload), kOk);
  EXPECT_TRUE(payload.empty());
}

TEST_F(UnitTest, UnformattedRecordsOnTheWrongUnitAreErrors) {
  ASSERT_EQ(open(10, spec("f.txt", Status::New)), kOk);
  ASSERT_EQ(open(11, spec("d.bin", Status::New, Form::Unformatted, Access::Direct, 2)), kOk);
  std::vector<std::byte> payload;
  for (Unit u : {Unit{10}, Unit{11}, Unit{81}, Unit{-1}}) {
    EXPECT_EQ(write_unformatted(u, bytes("x")), kError) << u;
    EXPECT_EQ(read_unformatted(u, payload), kError) << u;
  }
}

struct CorruptCase {
  const char* label;
  std::string file;
};

void PrintTo(const CorruptCase& c, std::ostream* os) {
  *os << c.label;
}

class CorruptUnformatted : public UnitTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptUnformatted, IsAnErrorNotACrash) {
  dir.write("bad.bin", GetParam().file);
  ASSERT_EQ(open(10, spec("bad.bin", Status::Old, Form::Unformatted)), kOk);
  std::vector<std::byte> payload;
  EXPECT_EQ(read_unformatted(10, payload), kError);
  EXPECT_TRUE(payload.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorruptUnformatted,
    ::testing::Values(CorruptCase{"ShortHeader", std::string("\3\0", 2)},
                      CorruptCase{"ShortPayload", std::string("\x64\0\0\0abcdefghij", 14)},
                      CorruptCase{"MissingTrailer", std::string("\3\0\0\0abc", 7)},
                      CorruptCase{"TrailerMismatch", std::string("\3\0\0\0abc\4\0\0\0", 11)},
                      CorruptCase{"HugeCount", std::string("\xff\xff\xff\x7f"
                                                           "abc",
                                                           7)},
                      CorruptCase{"NegativeCount", std::string("\xff\xff\xff\xff"
                                                               "abc",
                                                               7)}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(UnitTest, BackspaceOverACorruptTrailerIsAnError) {
  dir.write("bad.bin", std::string("\3\0\0\0abc\x50\0\0\0", 11));
  ASSERT_EQ(open(10, spec("bad.bin", Status::Old, Form::Unformatted, Access::Append)), kOk);
  EXPECT_EQ(backspace(10), kError);
}

TEST_F(UnitTest, DirectRecordsHaveFixedLengthInFourByteUnits) {
  ASSERT_EQ(open(10, spec("d.bin", Status::New, Form::Unformatted, Access::Direct, 3072)), kOk);
  ASSERT_EQ(write_direct(10, 1, bytes("one")), kOk);
  ASSERT_EQ(flush(10), kOk);
  EXPECT_EQ(dir.read("d.bin").size(), 12288u);  // short payload padded with zeros
  ASSERT_EQ(write_direct(10, 3, bytes(std::string(12288, '3'))), kOk);
  ASSERT_EQ(write_direct(10, 2, bytes("two")), kOk);
  ASSERT_EQ(close(10), kOk);
  const std::string file = dir.read("d.bin");
  ASSERT_EQ(file.size(), 3u * 12288u);
  EXPECT_EQ(file.substr(0, 4), std::string("one\0", 4));
  EXPECT_EQ(file.substr(12288, 4), std::string("two\0", 4));
  EXPECT_EQ(file.back(), '3');

  // Re-opened: record 2 is overwritten in place, its neighbours stay as they were.
  ASSERT_EQ(open(10, spec("d.bin", Status::Unknown, Form::Unformatted, Access::Direct, 3072)), kOk);
  ASSERT_EQ(write_direct(10, 2, bytes("TWO!")), kOk);
  std::vector<std::byte> record(12288);
  ASSERT_EQ(read_direct(10, 3, record), kOk);
  EXPECT_EQ(text(record), std::string(12288, '3'));
  ASSERT_EQ(read_direct(10, 2, std::span(record).first(5)), kOk);
  EXPECT_EQ(text(std::span(record).first(5)), std::string("TWO!\0", 5));
  ASSERT_EQ(close(10), kOk);
  const std::string after = dir.read("d.bin");
  EXPECT_EQ(after.substr(0, 12288), file.substr(0, 12288));
  EXPECT_EQ(after.substr(2 * 12288), file.substr(2 * 12288));
}

TEST_F(UnitTest, BadDirectAccessRequestsAreErrors) {
  ASSERT_EQ(open(10, spec("d.bin", Status::New, Form::Unformatted, Access::Direct, 2)), kOk);
  ASSERT_EQ(open(11, spec("s.bin", Status::New, Form::Unformatted)), kOk);
  ASSERT_EQ(write_direct(10, 1, bytes("12345678")), kOk);
  std::vector<std::byte> buf(8);
  struct Case {
    const char* label;
    Unit unit;
    std::int64_t record;
    std::size_t size;
  };
  const Case cases[] = {
      {"record 0", 10, 0, 8},
      {"negative record", 10, -1, 8},
      {"absurd record", 10, INT64_MAX, 8},
      {"longer than the record", 10, 1, 9},
      {"sequential unit", 11, 1, 8},
      {"unconnected unit", 81, 1, 8},
      {"negative unit", -1, 1, 8},
  };
  std::vector<std::byte> big(9);
  for (const Case& c : cases) {
    EXPECT_EQ(write_direct(c.unit, c.record, std::span(big).first(c.size)), kError) << c.label;
    EXPECT_EQ(read_direct(c.unit, c.record, std::span(big).first(c.size)), kError) << c.label;
  }
  EXPECT_EQ(read_direct(10, 2, buf), kError);  // beyond the end of file
  ASSERT_EQ(read_direct(10, 1, buf), kOk);
  EXPECT_EQ(text(buf), "12345678");
  ASSERT_EQ(close(10), kOk);
  EXPECT_EQ(dir.read("d.bin").size(), 8u);
}

// A record exists only when the file holds all of it, also the bytes beyond a short payload,
// whatever changed the file's length since the unit was connected: this unit's own writes
// still buffered, or another writer that cut or grew it.
TEST_F(UnitTest, DirectReadsFollowTheFileAsItStandsNow) {
  ASSERT_EQ(open(10, spec("d.bin", Status::New, Form::Unformatted, Access::Direct, 4)), kOk);
  ASSERT_EQ(write_direct(10, 1, bytes("first")), kOk);
  ASSERT_EQ(write_direct(10, 3, bytes("third")), kOk);  // record 2 a hole of zeros
  std::vector<std::byte> whole(16), head(5);
  ASSERT_EQ(read_direct(10, 3, head), kOk);  // not yet flushed
  EXPECT_EQ(text(head), "third");
  ASSERT_EQ(read_direct(10, 2, whole), kOk);
  EXPECT_EQ(text(whole), std::string(16, '\0'));

  struct Case {
    const char* label;
    std::uintmax_t size;  // the file's length, set from outside the unit
    std::int64_t record;
    std::size_t payload;
    int status;
  };
  const Case cases[] = {
      {"cut inside the payload", 40, 3, 16, kError},
      {"cut after a short payload", 40, 3, 5, kError},
      {"cut one byte short", 47, 3, 5, kError},
      {"cut at the record's end", 48, 3, 5, kOk},
      {"cut at the record's start", 32, 3, 0, kError},
      {"grown by a whole record", 64, 4, 16, kOk},
      {"grown into a record", 56, 4, 1, kError},
      {"shrunk back", 32, 2, 16, kOk},
      {"shrunk back, the next record", 32, 3, 1, kError},
  };
  std::vector<std::byte> buf(16);
  for (const Case& c : cases) {
    std::filesystem::resize_file(dir.path("d.bin"), c.size);
    EXPECT_EQ(read_direct(10, c.record, std::span(buf).first(c.payload)), c.status) << c.label;
  }
  ASSERT_EQ(read_direct(10, 1, head), kOk);
  EXPECT_EQ(text(head), "first");

  // A write after the reads extends the file again; the next read sees it.
  ASSERT_EQ(write_direct(10, 5, bytes("fifth")), kOk);
  ASSERT_EQ(read_direct(10, 5, head), kOk);
  EXPECT_EQ(text(head), "fifth");
  ASSERT_EQ(read_direct(10, 4, whole), kOk);
  EXPECT_EQ(text(whole), std::string(16, '\0'));
  ASSERT_EQ(close(10), kOk);
  EXPECT_EQ(dir.read("d.bin").size(), 80u);
}

}  // namespace
}  // namespace vuk::fortran
