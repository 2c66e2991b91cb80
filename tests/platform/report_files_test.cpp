// The host utility's shared report files: created or replaced on a unit of the library.
#include "platform/hostutil/report_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/fortran/units.h"
#include "unit_test_dir.h"

namespace {

namespace ft = vuk::fortran;

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ReportFiles, CreatesOrReplacesTheFileOnTheUnit) {
  vuk::testing::TempDir dir;
  const std::filesystem::path file = dir.path("plant1.qtslv");
  std::ofstream(file) << "old report\n";
  // The library passes a blank-padded field; the name ends at its last character.
  const std::string path = file.string() + "   ";
  const std::int64_t unit = 41;
  std::int64_t status = -1;
  HEK_SHARE_OPENEW(path.data(), &unit, &status, path.size());
  ASSERT_EQ(status, 0);
  ASSERT_EQ(ft::write_record(unit, "line 1"), ft::kOk);
  HEK_FLUSH_UNIT(&unit);
  // The host reads the report while the unit stays open.
  EXPECT_EQ(contents(file), "line 1\n");
  EXPECT_TRUE(ft::inquire_unit(unit).opened);
  ft::close(unit);
}

TEST(ReportFiles, RefusesWhatCannotBeCreated) {
  vuk::testing::TempDir dir;
  const std::int64_t unit = 42;
  for (const std::string& path : {std::string("    "), dir.path("missing/dir/a.qtact")}) {
    SCOPED_TRACE(path);
    std::int64_t status = 0;
    HEK_SHARE_OPENEW(path.data(), &unit, &status, path.size());
    EXPECT_GT(status, 0);
    EXPECT_FALSE(ft::inquire_unit(unit).opened);
  }
  // Flushing a unit that is not connected is harmless.
  HEK_FLUSH_UNIT(&unit);
}

}  // namespace
