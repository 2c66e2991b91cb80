// The DMD model registry: names after the "$", registration and lookup, the DMD model path,
// and the limits of the plant and of the registry.
#include "dmd/model_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dmd/vuk_dmd.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "support/captured_units.h"

namespace {

using vuk::i64;

class ModelRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VUK_SETDEF();
    vuk::dmd::reset_model_registry();
    VUK_OPTIME = {};
    vuk::fassign(VUKMOD.file, sizeof VUKMOD.file, "D:\\models\\plant.mdf");
    units_ = std::make_unique<vuk::testing::CapturedUnits>(
        std::initializer_list<vuk::fortran::Unit>{OPTUIO.std_unit});
  }
  void TearDown() override {
    units_.reset();
    vuk::dmd::reset_model_registry();
  }

  // One call: the index and INFO it returns.
  std::pair<i64, i64> call(const std::string& name, i64 mdl, i64 info) {
    i64 im = -5;
    DMDIDX(name.data(), &im, &mdl, &info, name.size());
    return {im, info};
  }
  std::string path() const { return std::string(VUK_OPTIME.dmd_path, sizeof VUK_OPTIME.dmd_path); }
  std::vector<std::string> messages() const { return units_->records(OPTUIO.std_unit); }

  std::unique_ptr<vuk::testing::CapturedUnits> units_;
};

const std::string kIndent(15, ' ');

TEST_F(ModelRegistryTest, RegistersTheNameAfterTheDollarAndSetsThePath) {
  EXPECT_EQ(call("PLANT$  Reactor1", 3, 1), std::make_pair(i64{1}, i64{1}));
  EXPECT_EQ(path(), vuk::fpad("D:\\models\\reactor1", 80));
  EXPECT_EQ(VUK_OPTIME.dmd_path_length, 19);
  // A second set-up call of the same model finds it and leaves the path alone.
  EXPECT_EQ(call("Mixer", 3, 1), std::make_pair(i64{2}, i64{1}));
  EXPECT_EQ(call("X$REACTOR1", 3, 1), std::make_pair(i64{1}, i64{1}));
  EXPECT_EQ(path(), vuk::fpad("D:\\models\\mixer", 80));
  EXPECT_EQ(VUK_OPTIME.dmd_path_length, 16);
  // Lookups: any other INFO, which comes back unchanged.
  EXPECT_EQ(call("ab$reactor1", 3, 2), std::make_pair(i64{1}, i64{2}));
  EXPECT_EQ(call("mixer", 3, 5), std::make_pair(i64{2}, i64{5}));
  // Text after a second "$" stays part of the name.
  EXPECT_EQ(call("P$Tank$2", 3, 1), std::make_pair(i64{3}, i64{1}));
  EXPECT_EQ(path(), vuk::fpad("D:\\models\\tank$2", 80));
  EXPECT_TRUE(messages().empty());
}

TEST_F(ModelRegistryTest, AnUnknownNameIsNotFound) {
  call("p$reactor1", 2, 1);
  EXPECT_EQ(call("p$Other", 2, 2), std::make_pair(i64{0}, i64{-1}));
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"", kIndent + "ERROR return from DMD system: Model not found",
                                      kIndent + "Did not find model " + vuk::fpad("other", 32),
                                      kIndent + "in list of DMD models."}));
}

TEST_F(ModelRegistryTest, APlantWithMoreModelsThanCompiledIsRefused) {
  call("a", 2, 1);
  call("b", 2, 1);
  EXPECT_EQ(call("c", 2, 1), std::make_pair(i64{0}, i64{-1}));
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"", kIndent + "ERROR retrun from DMD system: Number of DMD ",
                                      kIndent + "models in the plant exceeds the maximum allowed: ",
                                      kIndent + "DMD model index              =    3",
                                      kIndent + "Maximum number of DMD models =    2",
                                      kIndent + "DMD Model name: " + vuk::fpad("c", 32)}));
  // The refusal leaves the count: the next refusal shows the same index, and the stored
  // names are still found.
  call("d", 2, 1);
  EXPECT_EQ(messages()[9], kIndent + "DMD model index              =    3");
  EXPECT_EQ(call("a", 2, 2).first, 1);
  EXPECT_EQ(call("b", 2, 1).first, 2);
  EXPECT_EQ(path(), vuk::fpad("D:\\models\\b", 80));
}

TEST_F(ModelRegistryTest, MoreModelsThanTheRegistryHoldsAtTheFirstCall) {
  EXPECT_EQ(call("a", 1001, 1), std::make_pair(i64{-5}, i64{-1}));
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "", kIndent + "ERROR retrun from DMD system: Maximum number of DMD",
                            kIndent + "models exceeds maximum number of VUK models: ",
                            kIndent + "Maximum number of DMD models = 1001",
                            kIndent + "Maximum number of VUK models = 1000"}));
  EXPECT_EQ(VUK_OPTIME.dmd_path_length, 0);
}

// The capacity is tested at every registration, not only against the MDL of the first call.
TEST_F(ModelRegistryTest, TheRegistryNeverHoldsMoreThanItsCapacity) {
  call("m0", 5, 2);  // the first call, with a small MDL
  for (int k = 1; k <= 1000; ++k)
    ASSERT_EQ(call("p$m" + std::to_string(k), 2000, 1), std::make_pair(i64{k}, i64{1}));
  EXPECT_EQ(call("p$m1001", 2000, 1), std::make_pair(i64{0}, i64{-1}));
  const std::vector<std::string> lines = messages();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[lines.size() - 2], kIndent + "Maximum number of DMD models = 2000");
  EXPECT_EQ(path(), vuk::fpad("D:\\models\\m1000", 80));
  for (int k = 1; k <= 1000; ++k)
    ASSERT_EQ(call("x$M" + std::to_string(k), 2000, 2), std::make_pair(i64{k}, i64{2}));
  EXPECT_EQ(call("m1001", 2000, 2).second, -1);
}

}  // namespace
