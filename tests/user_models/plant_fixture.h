// Test fixture: a stand-alone plant of three models over the fake host's work arrays.
//
//   model TOWER: variables 1-3 (T1, T2, P)    model FEED: 4-5 (F, T1)    model A_B: 6 (C)
//
// Real array: current values from 1, start values from 11, step bounds from 21, lower and
// upper bounds from 31 and 41, multipliers from 51 (M equation rows, then N lower and N
// upper rows), the loop's work area from 71 (scale factors first). Integer array: lower- and
// upper-bound lists from 1 and 11, the variable map from 21. Character array: 65-character
// combined names from 1, descriptions from 401, names from 601, then one letter per
// variable from 1001 (bound type), 1011 (problem type), 1021, 1031, 1041 and 1051
// (specification).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/attribute_queries.h"
#include "host/host_records.h"
#include "host/problem_records.h"
#include "host/slack_records.h"
#include "host/workspace_records.h"
#include "include/fstring.h"
#include "options/option_records.h"
#include "platform/hostutil/traz_fles.h"
#include "reports/report_records.h"
#include "runtime/message_router.h"
#include "sqp/sqp_records.h"
#include "support/captured_units.h"
#include "support/fake_host.h"

namespace vuk::testing {

inline constexpr fortran::Unit kOut = 70;
inline constexpr fortran::Unit kStd = 73;
inline constexpr fortran::Unit kRpt = 80;
inline constexpr fortran::Unit kHostErr = 77;

class PlantTest : public ::testing::Test {
 protected:
  static constexpr i64 kN = 6;
  static constexpr i64 kM = 2;

  void SetUp() override {
    VUK_SETDEF();
    VUKEXE.embedded = kFalse;
    OPTPBS.severity = 1;  // the name table is searched model by model
    VUKPM3.print_frequency = 1;
    VUKINF.stage = 10;
    host::reset_attribute_queries();
    host::reset_variable_access();
    reset_fake_host();
    plant({"TOWER", "FEED", "A_B"}, {1, 4, 6, 7});
    fake_host().names = {"TOWER_T1", "TOWER_T2", "TOWER_P", "FEED_F", "FEED_T1", "A_B_C"};
    OPTDAT.n = kN;
    VUKMSC.m = kM;
    VUKPTR = Vukptr{};
    VUKPTR.current_x = 1;
    VUKPTR.start_x = 11;
    VUKPTR.step_bound = 21;
    VUKPTR.host_lower = 31;
    VUKPTR.host_upper = 41;
    VUKPTR.multipliers = 51;
    VUKPTR.sqp_real_work = 71;
    OPTPT4.scale_factors = 1;
    VUKPTR.lower_list = 1;
    VUKPTR.upper_list = 11;
    VUKPTR.variable_map = 21;
    VUKPTR.combined_names = 1;
    VUKPTR.descriptions = 401;
    VUKPTR.names = 601;
    VUKPTR.bound_type = 1001;
    VUKPTR.problem_type = 1011;
    VUKPTR.letters33 = 1021;
    VUKPTR.letters34 = 1031;
    VUKPTR.letters36 = 1041;
    VUKPTR.specification = 1051;
    FakeHost& h = fake_host();
    h.rw.assign(90, 0.0);
    h.iw.assign(30, 0);
    h.cw.assign(1060, ' ');
    for (i64 v = 1; v <= kN; ++v) rw(VUKPTR.sqp_real_work + v - 1) = 1.0;  // scale factors
    capture({kOut, kStd, kRpt, kHostErr});
    saved_traz_ = TRAZ_FLES;
    TRAZ_FLES.error_unit = kHostErr;
    route_message("INIT");
  }
  void TearDown() override {
    units_.reset();
    VUK_VUKCXN = VukVukcxn{};
    OPTMOD = Optmod{};
    VUKPTR = Vukptr{};
    OPTPT4 = Optpt4{};
    OPTDAT = Optdat{};
    VUKMSC = Vukmsc{};
    VUKSLK = Vukslk{};
    OPTFIX = Optfix{};
    VUKINF = Vukinf{};
    TRAZ_FLES = saved_traz_;
    VUKEXE.embedded = kFalse;
    VUK_SETDEF();
    host::reset_attribute_queries();
    host::reset_variable_access();
  }

  // Models by name, with the first variable of each and one past the last.
  static void plant(const std::vector<std::string>& models, const std::vector<i64>& first) {
    VUK_VUKCXN = VukVukcxn{};
    OPTMOD = Optmod{};
    const i64 nu = static_cast<i64>(models.size());
    VUK_VUKCXN.nu = nu;
    VUK_VUKCXN.order[0] = nu;
    for (i64 k = 1; k <= nu; ++k) {
      VUK_VUKCXN.order[k] = k;
      VUK_VUKCXN.status[k - 1] = k;
      fassign(VUK_VUKCXN.unit_name[k - 1], VUK_MODEL_NAME_LEN, models[k - 1]);
      VUKMAI.inactive[k - 1] = ' ';
    }
    for (std::size_t k = 0; k < first.size(); ++k) OPTMOD.first_variable[k] = first[k];
  }

  static double& rw(i64 pos) { return fake_host().rw[static_cast<std::size_t>(pos - 1)]; }
  static i64& iw(i64 pos) { return fake_host().iw[static_cast<std::size_t>(pos - 1)]; }
  static void put(i64 pos, const std::string& text) {
    fake_host().cw.replace(static_cast<std::size_t>(pos - 1), text.size(), text);
  }
  static std::string chars(i64 pos, i64 n) {
    return fake_host().cw.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(n));
  }

  // Captures UNITS afresh: the earlier capture ends first and its records are dropped.
  void capture(std::initializer_list<fortran::Unit> units) {
    units_.reset();
    units_ = std::make_unique<CapturedUnits>(units);
  }
  std::vector<std::string> records(fortran::Unit u) const { return units_->records(u); }
  // The records of a unit with their trailing blanks removed.
  std::vector<std::string> trimmed(fortran::Unit u) const {
    std::vector<std::string> out;
    for (const std::string& l : records(u)) out.emplace_back(frtrim(l));
    return out;
  }

  std::unique_ptr<CapturedUnits> units_;
  TrazFles saved_traz_{};
};

// An ERROR box as its lines reach a unit through the message router (cut at 80 columns),
// trailing blanks removed: narrow (52 columns) or wide (53), from column COLUMN.
inline std::vector<std::string> box(int column, bool wide, const std::vector<std::string>& text,
                                    std::size_t width = 80) {
  const std::string in(static_cast<std::size_t>(column - 1), ' ');
  std::vector<std::string> out = {
      "",
      in + (wide ? "+---------------------- ERROR ----------------------+"
                 : "+---------------------- ERROR ---------------------+"),
      ""};
  for (const std::string& l : text)
    out.push_back(l.empty() ? "" : std::string(frtrim((in + l).substr(0, width))));
  out.push_back("");
  out.push_back(in + (wide ? "+---------------------------------------------------+"
                           : "+--------------------------------------------------+"));
  return out;
}

// The same box written directly on a unit, not through the router: no line is cut.
inline std::vector<std::string> direct_box(int column, bool wide,
                                           const std::vector<std::string>& text) {
  return box(column, wide, text, std::string::npos);
}

}  // namespace vuk::testing
