// Values a host hands over wrongly, from the C host of the examples: each run ends with a
// failure status and a box that names the request, the item and the value, never with success
// or with the diagnosis of a QP that the value broke.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "c_host/plant.h"
#include "host/vuk_host.h"
#include "solve_fixture.h"

namespace vuk::testing {
namespace {

class HostValues : public SolveTest {};

TEST_F(HostValues, TheCHostSolvesTheMixer) {
  CPlantResult result;
  c_plant_solve(C_PLANT_NO_FAULT, dir_.string().c_str(), &result);
  EXPECT_EQ(result.status, VUK_STATUS_CONVERGED) << host_text();
  // The independent solution: F1 + F2 = 10 and 300 F1 + 350 F2 = 330 x 10.
  EXPECT_NEAR(result.x[0], 4.0, 1e-6);
  EXPECT_NEAR(result.x[1], 6.0, 1e-6);
  EXPECT_NEAR(result.x[5], 330.0, 1e-6);
}

// Where the run cannot step back (the start point, a Jacobian or gradient at an accepted point)
// the value ends the run with the abort status; at a trial point every trial is rejected until
// the line search runs out of trials.
TEST_F(HostValues, AValueThatIsNoFiniteNumberIsNamedWhereItEnters) {
  constexpr const char* kEntered = "Error return because a value from the host is not";
  constexpr const char* kTrial = "The last trial point has a value that is not a";
  const struct {
    CPlantFault fault;
    std::int64_t status;
    const char* heading;
    std::int64_t termination;
    std::vector<std::string> named;
  } cases[] = {
      {C_PLANT_NAN_RESIDUAL,
       VUK_STATUS_ABORT,
       kEntered,
       9,
       {"Request  =      1  residuals", "Equation =      2  MIX.ENERGY",
        "Value    =            NaN"}},
      {C_PLANT_NAN_JACOBIAN,
       VUK_STATUS_ABORT,
       kEntered,
       9,
       {"Request  =      9  Jacobian values", "Entry    =      5", "Equation =      2  MIX.ENERGY",
        "Variable =      2  MIX.F2", "Value    =            NaN"}},
      {C_PLANT_NAN_OBJECTIVE,
       VUK_STATUS_LINE_SEARCH,
       kTrial,
       3,
       {"Item     = objective value", "Value    =            NaN"}},
      {C_PLANT_INFINITE_GRADIENT,
       VUK_STATUS_ABORT,
       kEntered,
       9,
       {"Request  =     12  objective gradient", "Variable =      6  MIX.T3",
        "Value    =       Infinity"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    hostutil::clear_host_messages();
    CPlantResult result;
    c_plant_solve(c.fault, dir_.string().c_str(), &result);
    const std::string text = host_text();
    EXPECT_EQ(result.status, c.status) << text;
    EXPECT_NE(text.find(c.heading), std::string::npos) << text;
    for (const std::string& line : c.named) EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find("UNBOUNDED"), std::string::npos);
    EXPECT_EQ(OPTUSR.status, c.termination);
  }
}

TEST_F(HostValues, ALowerBoundAboveItsUpperBoundIsRefusedAtSetUp) {
  CPlantResult result;
  c_plant_solve(C_PLANT_CROSSED_BOUNDS, dir_.string().c_str(), &result);
  const std::string text = host_text();
  EXPECT_EQ(result.status, VUK_STATUS_REFUSED);
  EXPECT_EQ(result.requests, 0);
  for (const std::string line : {"Error return because the lower bound of a variable",
                                 "lies above its upper bound :", "Variable =      3  MIX.F3",
                                 "Lower    =   5.000000E+01", "Upper    =   2.000000E+01"})
    EXPECT_NE(text.find(line), std::string::npos) << text;
  EXPECT_EQ(text.find("INFEASIBLE"), std::string::npos);
}

TEST_F(HostValues, AnOutputDirectoryThatDoesNotExistIsWarnedOf) {
  CPlantResult result;
  const std::string missing = (dir_.path() / "no-such-folder").string();
  c_plant_solve(C_PLANT_NO_FAULT, missing.c_str(), &result);
  const std::string text = host_text();
  EXPECT_EQ(result.status, VUK_STATUS_CONVERGED);
  EXPECT_NE(text.find("The report file could not be created :"), std::string::npos) << text;
  EXPECT_NE(text.find(missing + "\\plant.qtslv"), std::string::npos) << text;
  EXPECT_NE(text.find(missing + "\\plant.qtact"), std::string::npos) << text;
  EXPECT_NE(text.find("Check that the output directory exists"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace vuk::testing
