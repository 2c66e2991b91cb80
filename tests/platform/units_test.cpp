// Connecting units to files: open statuses, re-open, close, inquire and path mapping.
#include "platform/fortran/units.h"

#include <gtest/gtest.h>

#include <string>

#include "unit_test_dir.h"

namespace vuk::fortran {
namespace {

using vuk::testing::UnitTest;

struct StatusCase {
  const char* label;
  Status status;
  bool file_exists;
  int expected;
  const char* content_after;  // file content after writing "new" (nullptr: no write)
};

void PrintTo(const StatusCase& c, std::ostream* os) {
  *os << c.label;
}

class OpenStatus : public UnitTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(OpenStatus, FollowsTheStatusRules) {
  const StatusCase& c = GetParam();
  if (c.file_exists) dir.write("f.txt", "old\n");
  ASSERT_EQ(open(10, spec("f.txt", c.status)), c.expected);
  if (c.expected != kOk) {
    EXPECT_FALSE(inquire_unit(10).opened);
    EXPECT_EQ(dir.exists("f.txt"), c.file_exists);
    return;
  }
  std::string first;
  const int read_status = read_record(10, first);
  EXPECT_EQ(read_status, c.file_exists && c.status != Status::Replace ? kOk : kEnd);
  ASSERT_EQ(rewind(10), kOk);
  ASSERT_EQ(write_record(10, "new"), kOk);
  ASSERT_EQ(close(10), kOk);
  EXPECT_EQ(dir.read("f.txt"), c.content_after);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, OpenStatus,
    ::testing::Values(StatusCase{"OldMissing", Status::Old, false, kError, nullptr},
                      StatusCase{"OldExisting", Status::Old, true, kOk, "new\n"},
                      StatusCase{"NewMissing", Status::New, false, kOk, "new\n"},
                      StatusCase{"NewExisting", Status::New, true, kError, nullptr},
                      StatusCase{"UnknownMissing", Status::Unknown, false, kOk, "new\n"},
                      StatusCase{"UnknownExisting", Status::Unknown, true, kOk, "new\n"},
                      StatusCase{"ReplaceExisting", Status::Replace, true, kOk, "new\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(UnitTest, AFirstWriteAfterReadingEndsTheFileThere) {
  dir.write("f.txt", "a\nb\nc\n");
  ASSERT_EQ(open(10, spec("f.txt", Status::Unknown)), kOk);
  std::string record;
  ASSERT_EQ(read_record(10, record), kOk);
  ASSERT_EQ(write_record(10, "X"), kOk);
  ASSERT_EQ(write_record(10, "Y"), kOk);
  ASSERT_EQ(close(10), kOk);
  EXPECT_EQ(dir.read("f.txt"), "a\nX\nY\n");
}

TEST_F(UnitTest, AppendAccessWritesAfterTheLastRecord) {
  dir.write("log.txt", "a\nb\n");
  ASSERT_EQ(open(10, spec("log.txt", Status::Unknown, Form::Formatted, Access::Append)), kOk);
  ASSERT_EQ(write_record(10, "c"), kOk);
  ASSERT_EQ(close(10), kOk);
  EXPECT_EQ(dir.read("log.txt"), "a\nb\nc\n");

  // A last record without its line end is ended before the new one, whether the unit was
  // opened for appending or read up to that record.
  dir.write("log.txt", "a\nb");
  ASSERT_EQ(open(10, spec("log.txt", Status::Unknown, Form::Formatted, Access::Append)), kOk);
  ASSERT_EQ(write_record(10, "c"), kOk);
  ASSERT_EQ(close(10), kOk);
  EXPECT_EQ(dir.read("log.txt"), "a\nb\nc\n");
  dir.write("log.txt", "a\nb");
  ASSERT_EQ(open(10, spec("log.txt", Status::Old)), kOk);
  std::string record;
  ASSERT_EQ(read_record(10, record), kOk);
  ASSERT_EQ(read_record(10, record), kOk);
  ASSERT_EQ(write_record(10, "c"), kOk);
  ASSERT_EQ(close(10), kOk);
  EXPECT_EQ(dir.read("log.txt"), "a\nb\nc\n");
}

TEST_F(UnitTest, ReopeningAUnitClosesItsOldFileFirst) {
  ASSERT_EQ(open(10, spec("a.txt", Status::New)), kOk);
  ASSERT_EQ(write_record(10, "first"), kOk);
  ASSERT_EQ(open(10, spec("b.txt", Status::New)), kOk);
  EXPECT_EQ(dir.read("a.txt"), "first\n");  // written out by the implicit close
  EXPECT_FALSE(inquire_file(dir.path("a.txt")).opened);
  EXPECT_EQ(inquire_file(dir.path("b.txt")).unit, 10);
  // The same file may be opened again on its own unit.
  EXPECT_EQ(open(10, spec("b.txt", Status::Old)), kOk);
}

TEST_F(UnitTest, AFileConnectedToAnotherUnitIsRefused) {
  ASSERT_EQ(open(10, spec("data.txt", Status::New)), kOk);
  ASSERT_EQ(write_record(10, "kept"), kOk);
  EXPECT_EQ(open(11, spec("data.txt", Status::Old)), kError);
  EXPECT_EQ(open(11, spec("DATA.TXT", Status::Unknown)), kError);  // same file, other case
  EXPECT_EQ(open(11, spec("data.txt", Status::Replace)), kError);
  EXPECT_FALSE(inquire_unit(11).opened);
  // The first connection is untouched.
  ASSERT_EQ(write_record(10, "more"), kOk);
  ASSERT_EQ(close(10), kOk);
  EXPECT_EQ(dir.read("data.txt"), "kept\nmore\n");
}

TEST_F(UnitTest, CloseKeepsOrDeletesTheFile) {
  ASSERT_EQ(open(10, spec("keep.txt", Status::New)), kOk);
  ASSERT_EQ(open(11, spec("drop.txt", Status::New)), kOk);
  EXPECT_EQ(close(10), kOk);
  EXPECT_EQ(close(11, true), kOk);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"keep.txt"});
  EXPECT_EQ(close(10), kOk);  // no longer connected: no error
  EXPECT_EQ(close(12, true), kOk);
  EXPECT_EQ(close(-1), kError);
}

TEST_F(UnitTest, AScratchFileIsAnonymousAndGoesWithItsUnit) {
  OpenSpec s;
  s.status = Status::Scratch;
  ASSERT_EQ(open(10, s), kOk);
  ASSERT_EQ(write_record(10, "temporary"), kOk);
  ASSERT_EQ(rewind(10), kOk);
  std::string record;
  ASSERT_EQ(read_record(10, record), kOk);
  EXPECT_EQ(record, "temporary");
  const Inquiry q = inquire_unit(10);
  EXPECT_TRUE(q.opened);
  EXPECT_EQ(q.name, "");
  EXPECT_EQ(close(10), kOk);
  EXPECT_TRUE(dir.entries().empty());
}

TEST_F(UnitTest, AReadonlyUnitRefusesWrites) {
  dir.write("in.txt", "line\n");
  OpenSpec s = spec("in.txt", Status::Old);
  s.readonly = true;
  ASSERT_EQ(open(10, s), kOk);
  EXPECT_EQ(write_record(10, "x"), kError);
  std::string record;
  EXPECT_EQ(read_record(10, record), kOk);
  EXPECT_EQ(record, "line");
  ASSERT_EQ(close(10), kOk);
  EXPECT_EQ(dir.read("in.txt"), "line\n");
  // Nothing to read: a readonly open does not create the file.
  s = spec("none.txt", Status::Unknown);
  s.readonly = true;
  EXPECT_EQ(open(10, s), kError);
  EXPECT_FALSE(dir.exists("none.txt"));
}

TEST_F(UnitTest, BadOpenRequestsGiveAnErrorStatus) {
  std::filesystem::create_directory(dir.dir() / "sub");
  struct Case {
    const char* label;
    Unit unit;
    OpenSpec spec;
  };
  const Case cases[] = {
      {"negative unit", -3, spec("a.bin", Status::Unknown)},
      {"blank name", 10, OpenSpec{"   ", Status::Unknown}},
      {"directory", 10, spec("sub", Status::Old)},
      {"directory replaced", 10, spec("sub", Status::Replace)},
      {"missing directory", 10, spec("nodir/a.txt", Status::New)},
      {"direct without recl", 10, spec("a.bin", Status::New, Form::Unformatted, Access::Direct)},
      {"negative recl", 10, spec("a.bin", Status::New, Form::Unformatted, Access::Direct, -1)},
      {"huge recl", 10,
       spec("a.bin", Status::New, Form::Unformatted, Access::Direct, std::int64_t{1} << 40)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(open(c.unit, c.spec), kError) << c.label;
    EXPECT_FALSE(inquire_unit(c.unit).opened) << c.label;
  }
  EXPECT_FALSE(dir.exists("a.bin"));
}

TEST_F(UnitTest, InquireAnswersByNameAndByUnit) {
  dir.write("plain.txt", "");
  ASSERT_EQ(open(10, spec("seq.dat", Status::New, Form::Unformatted)), kOk);
  ASSERT_EQ(open(11, spec("dir.dat", Status::New, Form::Formatted, Access::Direct, 3072)), kOk);
  ASSERT_EQ(open(12, spec("app.txt", Status::New, Form::Formatted, Access::Append)), kOk);

  struct Case {
    const char* name;
    bool exists, opened;
    Unit unit;
    const char* access;
    const char* form;
    std::int64_t recl;
  };
  const Case cases[] = {
      {"missing.txt", false, false, -1, "UNDEFINED", "UNDEFINED", 0},
      {"plain.txt", true, false, -1, "UNDEFINED", "UNDEFINED", 0},
      {"seq.dat", true, true, 10, "SEQUENTIAL", "UNFORMATTED", 0},
      {"dir.dat", true, true, 11, "DIRECT", "UNFORMATTED", 3072},  // direct is unformatted
      {"APP.TXT", true, true, 12, "SEQUENTIAL", "FORMATTED", 0},
  };
  for (const Case& c : cases) {
    const Inquiry q = inquire_file(dir.path(c.name) + "   ");
    EXPECT_EQ(q.exists, c.exists) << c.name;
    EXPECT_EQ(q.opened, c.opened) << c.name;
    EXPECT_EQ(q.unit, c.unit) << c.name;
    EXPECT_EQ(access_name(q), c.access) << c.name;
    EXPECT_EQ(form_name(q), c.form) << c.name;
    EXPECT_EQ(q.recl, c.recl) << c.name;
  }
  const Inquiry by_unit = inquire_unit(11);
  EXPECT_TRUE(by_unit.opened);
  EXPECT_EQ(by_unit.name, dir.path("dir.dat"));
  EXPECT_EQ(by_unit.access, Access::Direct);
  EXPECT_FALSE(inquire_unit(81).opened);
  EXPECT_EQ(inquire_unit(81).unit, -1);
  EXPECT_FALSE(inquire_unit(-5).opened);
}

TEST(NativePath, MapsSeparatorsAndDropsThePadding) {
  EXPECT_EQ(native_path("dir\\sub\\vuk.ini    "), "dir/sub/vuk.ini");
  EXPECT_EQ(native_path("C:\\vuk\\a.out"), "C:/vuk/a.out");
  EXPECT_EQ(native_path("/tmp/x y.txt "), "/tmp/x y.txt");
  EXPECT_EQ(native_path("      "), "");
}

TEST_F(UnitTest, ExistingFilesAreFoundRegardlessOfCase) {
  dir.write("Plant.ZEZ", "keyword\n");
  std::string windows_name = dir.path("PLANT.zez");
  std::replace(windows_name.begin(), windows_name.end(), '/', '\\');

  EXPECT_TRUE(inquire_file(windows_name).exists);
  EXPECT_EQ(inquire_file(windows_name).name, dir.path("Plant.ZEZ"));
  ASSERT_EQ(open(10, OpenSpec{windows_name, Status::Old}), kOk);
  std::string record;
  ASSERT_EQ(read_record(10, record), kOk);
  EXPECT_EQ(record, "keyword");
  EXPECT_EQ(inquire_file(dir.path("plant.zez")).unit, 10);
  ASSERT_EQ(close(10), kOk);

  // New files get the name as given; a New open does not replace a case variant.
  EXPECT_EQ(open(10, spec("plant.zez", Status::New)), kError);
  ASSERT_EQ(open(10, spec("Report.OUT", Status::New)), kOk);
  ASSERT_EQ(close(10), kOk);
  // Unknown on a case variant opens the existing file instead of creating a second one.
  ASSERT_EQ(open(10, spec("report.out", Status::Unknown)), kOk);
  ASSERT_EQ(close(10, true), kOk);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"Plant.ZEZ"});
}

TEST_F(UnitTest, AnAmbiguousCaseMatchFindsNothing) {
  dir.write("vuk.INI", "a\n");
  dir.write("Vuk.ini", "b\n");
  EXPECT_FALSE(inquire_file(dir.path("VUK.INI")).exists);
  EXPECT_EQ(open(10, spec("VUK.INI", Status::Old)), kError);
  // The exact name still wins.
  ASSERT_EQ(open(10, spec("Vuk.ini", Status::Old)), kOk);
}

}  // namespace
}  // namespace vuk::fortran
