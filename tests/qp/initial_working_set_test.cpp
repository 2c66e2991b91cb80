// The initial working set: bound-status tags, the two small sorts, the SET file written and
// read back, and the structural test with its candidate swaps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "qp/qp_message_capture.h"
#include "qp/vuk_qp.h"

namespace {

using vuk::i64;
using Ints = std::vector<i64>;

std::string tag_of(double x, double l, double u, i64 fl, i64 fu, double s = 1.0) {
  const i64 j = 1, zero = 0;
  char tag[4];
  VUK_INITACT_TAG(&j, &x, &s, &l, &u, &zero, &fl, &fu, nullptr, nullptr, nullptr, tag, nullptr,
                  4);
  return std::string(tag, 4);
}

struct TagCase {
  double x, l, u;
  i64 fl, fu;
  const char* tag;
};

TEST(InitialWorkingSetTag, SingleDistancesDecideTheBoundStatus) {
  const std::vector<TagCase> cases = {
      {1.0 + 5e-11, 1.0, 9.0, 1, 1, "  LO"},
      {1.0 - 2e-5, 1.0, 9.0, 1, 1, "< LO"},
      {1.0 - 5e-6, 1.0, 9.0, 1, 1, "    "},
      {1e-10, 0.0, 9.0, 1, 1, "    "},  // rounded to single precision the distance exceeds 1e-10
      {-1e-5, 0.0, 9.0, 1, 1, "    "},  // and this one falls short of -1e-5
      {2.0, 2.0, 2.0, 1, 1, " FIX"},
      {9.0, 1.0, 9.0, 1, 1, "  UP"},
      {9.5, 1.0, 9.0, 1, 1, "> UP"},
      {9.0, 9.0, 9.0, 0, 1, "  UP"},  // only the upper bound counts
      {0.0, 0.0, 9.0, 0, 1, "    "},
      {0.0, 0.0, 0.0, 0, 0, "    "},
      {std::nan(""), 0.0, 0.0, 1, 1, "    "},
  };
  for (const TagCase& c : cases)
    EXPECT_EQ(tag_of(c.x, c.l, c.u, c.fl, c.fu), c.tag) << c.x << " in " << c.l << ".." << c.u;
}

TEST(InitialWorkingSetSorts, SortizDescendsWithItsCompanionsAndActsrtAscendsPastK) {
  Ints key = {3, -5, 7, 7}, comp = {1, 2, 3, 4};
  const i64 n = 4, unused = 0;
  VUK_SORTIZ(&n, key.data(), comp.data(), &unused);
  EXPECT_EQ(key, (Ints{7, 7, 3, -5}));
  EXPECT_EQ(comp[2], 1);
  EXPECT_EQ(comp[3], 2);

  Ints list = {9, 8, 5, 1, 4, 1};
  const i64 six = 6, two = 2;
  ACTSRT(&six, &two, list.data());
  EXPECT_EQ(list, (Ints{9, 8, 1, 1, 4, 5}));
}

// A SET file in a directory of its own, the problem named PLANT.
class SetFileTest : public vuk::testing::QpMessageTest {
 protected:
  void SetUp() override {
    QpMessageTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("vuk_set_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    vuk::fassign(OPTFIL.path, sizeof OPTFIL.path, "plant");
    OPTFIL.length = 6;
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
    QpMessageTest::TearDown();
  }
  std::filesystem::path file() const { return dir_ / "PLANT.SET"; }

  // The problem: N = 4 variables, M = 1 equation, every variable a calculated one.
  static constexpr i64 kN = 4, kM = 1;
  i64 read(i64 capacity, Ints& members, Ints& marks, i64& count) {
    const i64 mode = 1, none = 0;
    i64 status = 0;
    VUK_SETFILE(&capacity, &kM, &none, &count, members.data(), nullptr, marks.data(), &none,
                nullptr, &none, &none, nullptr, nullptr, nullptr, nullptr, nullptr, &mode,
                &status, 0, 0);
    return status;
  }
  i64 check(i64 count, const Ints& members, const Ints& marks, Ints& list) {
    Ints accepted(kN - kM, 0), inverse = {1, 2, 3, 4};
    const std::string prb(kN, 'B'), spc(kN, ' ');
    const i64 nfix = 0, solution_case = 1;
    i64 status = 0;
    VUK_CHECKIZ(&kN, &kM, &count, &nfix, &solution_case, members.data(), marks.data(),
                accepted.data(), list.data(), inverse.data(), prb.data(), spc.data(), &status, 1,
                1);
    return status;
  }

  std::filesystem::path dir_, old_;
};

TEST_F(SetFileTest, AWrittenWorkingSetReadsBackAsItsLabels) {
  // The QP's working list: the equation, an active lower bound of variable 2, an active upper
  // bound of variable 3, variable 4 free, and the slack's upper bound (never written).
  const i64 n = kN + 1, nb = kN + 1, skip = kM, nact = 3, write = 2;
  const Ints list = {1, kM + 2, kM + nb + 3, -4, kM + nb + 5}, map = {1, 2, 3, 4, 5};
  const Ints bounds = {1, 2, 3, 4, 5};
  const std::string var_desc = vuk::fpad("Flow A", 30) + vuk::fpad("Flow B", 30) +
                               vuk::fpad("Temp C", 30) + vuk::fpad("Press D", 30) +
                               vuk::fpad("slack", 30);
  const std::string eq_desc = vuk::fpad("Balance", 65);
  i64 status = 9, unused = 0;
  VUK_SETFILE(&n, &kM, &skip, &unused, nullptr, map.data(), nullptr, &nact, list.data(), &nb, &nb,
              bounds.data(), bounds.data(), var_desc.data(), eq_desc.data(), map.data(), &write,
              &status, 30, 65);
  ASSERT_EQ(status, 0);
  std::ifstream in(file());
  std::vector<std::string> records;
  for (std::string line; std::getline(in, line);) records.push_back(line);
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[0], "   VERSION            1       [VUK] SET HEADER -- DO NOT DELETE");
  EXPECT_EQ(records[3], "     2  *  Lower bnd Flow B" + std::string(24, ' '));
  EXPECT_EQ(records[4], "     3  *  Upper Bnd Temp C" + std::string(24, ' '));
  EXPECT_EQ(records[5], "     4     Iz column Press D" + std::string(23, ' '));

  Ints members(kN, 0), marks(kN - kM, 0), labels(kN - kM, 0);
  i64 count = 0;
  ASSERT_EQ(read(kN, members, marks, count), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(members, (Ints{2, 3, -4, 0}));
  EXPECT_EQ(check(count, members, marks, labels), 0);
  EXPECT_EQ(labels, (Ints{kM + 2, kM + kN + 1 + 3, -(kM + 4)}));
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST_F(SetFileTest, MoreMembersThanTheAreasAreCountedButNeverStored) {
  std::string text = "   VERSION            1       [VUK] SET HEADER -- DO NOT DELETE\n";
  for (int i = 1; i <= 7; ++i) text += "     " + std::to_string(i % 4 + 1) + "  *  Upper Bnd x\n";
  write_file(file(), text);
  // Guard words after each area must survive the read.
  Ints members(kN + 2, -77), marks(kN - kM + 2, -77);
  i64 count = 0;
  EXPECT_EQ(read(kN, members, marks, count), -1);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(members[kN], -77);
  EXPECT_EQ(members[kN + 1], -77);
  EXPECT_EQ(marks[kN - kM], -77);
  EXPECT_TRUE(has_block(out_lines(), {"", "*** Warning: Error in Reading set file",
                                      "    Number of set file members larger",
                                      "    than number of variables in problem",
                                      "    Number of variables =        4",
                                      "    Members in set file =        7"}));
}

constexpr char kGarbage[] = "\x00\xff\x12\x9c\n\x01\x02\x03\x04\x05\x06\x07\x08\x09\n\xfe";

TEST_F(SetFileTest, AShortForeignOrGarbledFileGivesItsMessageAndLeavesTheList) {
  struct Case {
    std::string text;
    std::vector<std::string> block;
  };
  const std::string mismatch = "*** WARNING: The SET file contains a different number of degrees of freedom";
  const std::vector<Case> cases = {
      // Truncated: one member of three.
      {"     2  *  Lower bnd x\n", {"", mismatch, "             It should be  :      3",
                                    "             It actually is:      1"}},
      // Another problem: a model index this problem does not have.
      {"     0  *  Lower bnd x\n    -3  *  Lower bnd x\n     9     Iz column\n",
       {"", mismatch, "             It should be  :      3", "             It actually is:      1"}},
      // Binary garbage.
      {std::string(kGarbage, sizeof kGarbage - 1),
       {"", mismatch, "             It should be  :      3", "             It actually is:      0"}},
  };
  for (const Case& c : cases) {
    write_file(file(), c.text);
    Ints members(kN, 0), marks(kN - kM, 0), labels = {11, 12, 13};
    i64 count = 0;
    ASSERT_EQ(read(kN, members, marks, count), 0);
    EXPECT_EQ(check(count, members, marks, labels), 2);
    EXPECT_EQ(labels, (Ints{11, 12, 13}));
    EXPECT_TRUE(has_block(out_lines(), c.block));
  }
}

TEST_F(SetFileTest, AMissingFileIsReportedOnTheConsole) {
  Ints members(kN, 0), marks(kN - kM, 0);
  i64 count = 0;
  EXPECT_NE(read(kN, members, marks, count), 0);
  EXPECT_TRUE(has_block(std_lines(), {"==> Error in opening SET file for read"}));
}

// The structural test on a plant of three variables and one equation in variables 1 and 2:
// with variables 1 and 2 independent, variable 3 is in no row of the basis.
class StructuralTest : public vuk::testing::QpMessageTest {
 protected:
  static constexpr i64 kN = 3, kM = 1;
  const Ints jcol = {1, 2}, iptr = {1, 3};
  Ints work;

  i64 run(Ints& list, const Ints& backup, const Ints& candidates, i64 option, i64 nact = 0) {
    const i64 ncand = static_cast<i64>(candidates.size()), sizing = vuk::kTrue,
              working = vuk::kFalse, unused = 0;
    i64 nact_out = -1, need = 0;
    VUK_TESTACT(&kN, &kM, &nact, &ncand, &nact_out, jcol.data(), iptr.data(), nullptr,
                candidates.data(), list.data(), backup.data(), &unused, &option, &sizing, &need);
    work.assign(static_cast<std::size_t>(need), 0);
    VUK_TESTACT(&kN, &kM, &nact, &ncand, &nact_out, jcol.data(), iptr.data(), work.data(),
                candidates.data(), list.data(), backup.data(), &unused, &option, &working, &need);
    return nact_out;
  }
};

TEST_F(StructuralTest, ACandidateBoundReplacesTheFirstFreeVariableThatKeepsFullRank) {
  Ints list = {-(kM + 1), -(kM + 2)};
  const Ints candidates = {kM + 3};  // variable 3 on its lower bound
  EXPECT_EQ(run(list, list, candidates, 2), 0);
  EXPECT_EQ(list, (Ints{kM + 3, kM + 2}));
  EXPECT_TRUE(has_block(out_lines(), {" TESTING VARIABLE       3 ADDED CALCS =       0"}));
}

TEST_F(StructuralTest, ACandidateThatCannotMakeTheRankFullIsSkipped) {
  Ints list = {-(kM + 1), -(kM + 2)};
  const Ints candidates = {kM + kN + 1 + 1};  // variable 1 is already independent
  run(list, list, candidates, 2);
  EXPECT_EQ(list, (Ints{kM + 1, kM + 2}));
}

TEST_F(StructuralTest, NoFreePositionTriesNoCandidate) {
  Ints list = {kM + 1, kM + 2};
  EXPECT_EQ(run(list, list, {kM + 3}, 2, 2), 2);
  EXPECT_TRUE(out_lines().empty());
}

TEST_F(StructuralTest, ASingularUserListGivesWayToTheSetUpList) {
  Ints list = {kM + 1, kM + kN + 1 + 1};  // two unit rows on variable 1
  const Ints backup = {kM + 1, kM + 3};
  EXPECT_EQ(run(list, backup, {}, 1), 0);
  EXPECT_EQ(list, backup);
  EXPECT_TRUE(has_block(out_lines(), {"",
                                      "*** WARNING: User provided active set initialization failed"
                                      " due to structural singularity.",
                                      "             Rank deficiency is:       1",
                                      "             Default initialization will be used."}));

  list = {kM + 3, -(kM + 1)};
  EXPECT_EQ(run(list, backup, {}, 1), 0);
  EXPECT_EQ(list, (Ints{kM + 3, kM + 1}));
}

}  // namespace
