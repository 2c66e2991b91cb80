// What a generated solver knows of the plant it was built for: the constants that the main
// program's template receives, and the check at the solver's start against the plant's files.
#include "tools/built_plant.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "include/fstring.h"
#include "tools/vuk_tools.h"
#include "tools_fixture.h"

namespace vuk::testing {
namespace {

const std::string kIn17(17, ' ');

// Model list entries in elements of WIDTH characters.
std::string entries(const std::vector<std::string>& list, flen width) {
  std::string s;
  for (const std::string& e : list) s += fpad(e, width);
  return s;
}

class BuiltPlantTest : public ToolsTest {
 protected:
  // VUK_BLDCHK for PLANT with the sizes and models its MPD file gave, against what the solver
  // was built for: the plant's two models R1, VUKSTD and C1, DMDSTD, N = M = 4, Nz = 10.
  i64 check(i64 n, i64 m, i64 nz, const std::vector<std::string>& list) {
    const std::vector<std::string> built = {"R1, VUKSTD", "C1, DMDSTD"};
    const std::string built_entries = entries(built, 24);
    const i64 nbuilt = 4, mbuilt = 4, zbuilt = 10, kbuilt = 2;
    const i64 hbuilt = tools::model_list_checksum(built_entries.data(), 24, kbuilt);
    const std::string models = entries(list, 80);
    const i64 nmodel = static_cast<i64>(list.size());
    i64 istat = 99;
    VUK_BLDCHK("PLANT", &n, &m, &nz, &nmodel, models.data(), &nbuilt, &mbuilt, &zbuilt, &kbuilt,
               &hbuilt, &istat, 5, 80);
    return istat;
  }
};

// The constants go where the template asks for them, each in a line of its own; the text of
// the token's line after it follows as an 80-column line.
TEST_F(BuiltPlantTest, TemplateReceivesTheSizesAndModelsOfTheBuild) {
  const std::string list = entries({"R1, VUKSTD", "C1, DMDSTD"}, 32);
  tools::set_built_models({2, tools::model_list_checksum(list.data(), 32, 2)});
  write_file("t.tmp", text({"      IMPLICIT NONE", "%BUILTFOR%"}));
  const std::string tname = fpad("t.tmp", 80), oname = fpad("out.f", 80);
  const std::string plant = fpad("PLANT", 32);
  const i64 tunit = 81, ounit = 82, n = 4, m = 4, nlb = 4, nub = 4, nz = 10, licn = 30, ncxn = 0;
  const i64 nzcap = 500000;
  i64 status = 99;
  VUK_GENTMP(&tunit, tname.data(), &ounit, oname.data(), &n, &m, &nlb, &nub, &nz, &licn, &ncxn, "O",
             plant.data(), &nzcap, &status, 80, 80, 1, 32);
  ASSERT_EQ(status, 0);
  const std::string checksum = std::to_string(tools::built_models().checksum);
  std::vector<std::string> expected = {"      IMPLICIT NONE",
                                       "      INTEGER NBUILT, MBUILT, ZBUILT, KBUILT, HBUILT",
                                       "      PARAMETER (NBUILT = 4)",
                                       "      PARAMETER (MBUILT = 4)",
                                       "      PARAMETER (ZBUILT = 10)",
                                       "      PARAMETER (KBUILT = 2)",
                                       "      PARAMETER (HBUILT = " + checksum + ")",
                                       ""};
  for (std::string& line : expected) line = fpad(line, 80);
  EXPECT_EQ(file_lines("out.f"), expected);
  // The checksum fits a 32-bit integer and does not depend on the width of the entries.
  const std::string wide = entries({"R1, VUKSTD", "C1, DMDSTD"}, 80);
  EXPECT_EQ(tools::model_list_checksum(wide.data(), 80, 2), tools::built_models().checksum);
  EXPECT_GE(tools::built_models().checksum, 0);
  EXPECT_LE(tools::built_models().checksum, 2147483647);
}

TEST_F(BuiltPlantTest, FilesChangedSinceTheBuildStopTheSolverAtItsStart) {
  // With the sizes of the build the start checks the MSD file's content too: the page's
  // pattern of 4 variables, 4 equations and 10 non-zeros.
  std::ifstream pattern(std::filesystem::path(VUK_TEST_DATA_DIR) / "plant" / "PLANT1.MSD");
  const std::string msd((std::istreambuf_iterator<char>(pattern)),
                        std::istreambuf_iterator<char>());
  const std::vector<std::string> two = {"R1, VUKSTD", "C1, DMDSTD"};
  struct Case {
    i64 n, m, nz;
    std::vector<std::string> models;
    bool msd;
    std::vector<std::string> changes;  // none: the files agree with the build
  };
  const std::vector<Case> cases = {
      {4, 4, 10, two, true, {}},
      // Without an MSD file the reader's Nz does not count: the solver holds N*M.
      {4,
       4,
       16,
       {"R1, VUKSTD", "C1, DMDSTD"},
       false,
       {"Without PLANT.MSD the Jacobian is dense:", "Nz = N*M = 16 (built for Nz = 10)"}},
      {6,
       5,
       14,
       two,
       true,
       {"PLANT.MPD gives N = 6 (built for N = 4)", "PLANT.MPD gives M = 5 (built for M = 4)",
        "PLANT.MPD gives Nz = 14 (built for Nz = 10)"}},
      {4, 3, 10, two, true, {"PLANT.MPD gives M = 3 (built for M = 4)"}},
      {4, 4, 10, {"R1, VUKSTD"}, true, {"PLANT.MPD lists 1 model (built for 2)"}},
      {4,
       4,
       10,
       {"R1, VUKSTD", "C2, DMDSTD"},
       true,
       {"PLANT.MPD lists other models or classes", "than the solver was built for"}},
      {4,
       4,
       10,
       {"R1, VUKSTD", "C1, DMDMSD"},
       true,
       {"PLANT.MPD lists other models or classes", "than the solver was built for"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changes.empty() ? "agree" : c.changes.front());
    if (c.msd) {
      write_file("PLANT.MSD", msd);
    } else {
      std::filesystem::remove(dir() / "PLANT.MSD");
    }
    const std::size_t before = std_lines().size();
    EXPECT_EQ(check(c.n, c.m, c.nz, c.models), c.changes.empty() ? 0 : -1);
    std::vector<std::string> shown = std_lines();
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(before));
    if (c.changes.empty()) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    std::vector<std::string> box = {
        "", "               +---------------------- ERROR ----------------------+", "",
        kIn17 + "The plant's files changed since this solver was built:", ""};
    for (const std::string& line : c.changes) box.push_back(kIn17 + line);
    box.insert(box.end(), {"", kIn17 + "Action : Please rebuild the solver (vukbld, then compile",
                           kIn17 + "and link) from the files as they are now.", "",
                           "               +---------------------------------------------------+"});
    EXPECT_EQ(shown, box);
  }
}

}  // namespace
}  // namespace vuk::testing
