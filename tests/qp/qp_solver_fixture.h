// Test fixture of the QP solver: the QP harness (a small elastic QP from dense data, its caller
// and its dense KKT solution) with the solver's environment of a stand-alone run.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "options/vuk_options.h"
#include "platform/sparse/vukprt.h"
#include "qp/qp_solver_state.h"
#include "runtime/message_router.h"
#include "support/captured_units.h"
#include "support/dense_lu.h"
#include "support/message_records.h"
#include "support/qp_harness.h"
#include "support/standalone_run.h"

namespace vuk::testing {

inline constexpr fortran::Unit kQpStd = 73;
inline constexpr fortran::Unit kQpOut = 70;

// Defaults, a stand-alone run, STD and OUT captured, the solver's saved state cleared.
class QpSolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    units_ = start_standalone_run({kQpStd, kQpOut});
    VUKQP1 = Vukqp1{};
    OPTPT2 = Optpt2{};
    qp::qp_solver_state().reset();
  }
  void TearDown() override {
    qp::set_iteration_guard(qp::kIterationGuard);
    qp::qp_solver_state().reset();
    OPTFIX = Optfix{};
    OPTP13 = Optp13{};
    end_standalone_run(units_);
  }

  std::vector<std::string> std_lines() const { return units_->records(kQpStd); }
  std::vector<std::string> out_lines() const { return units_->records(kQpOut); }

  std::unique_ptr<CapturedUnits> units_;
};

}  // namespace vuk::testing
