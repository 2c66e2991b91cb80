// Test fixture: plant reports of the user-model tests' plant (models TOWER, FEED and A_B over
// the fake host), with the report-format files written into a fresh working directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "include/fstring.h"
#include "reports/vuk_reports.h"
#include "runtime/unit_pool.h"
#include "support/temp_dir.h"
#include "user_models/plant_fixture.h"

namespace vuk::testing {

class PlantReportTest : public PlantTest {
 protected:
  void SetUp() override {
    PlantTest::SetUp();
    runtime::reset_unit_pool();
    work_ = std::make_unique<ScopedTempDir>("vuk_plant_report_");
    cwd_ = std::make_unique<ScopedWorkingDir>(work_->path());
    // TOWER_T1, TOWER_T2, TOWER_P, FEED_F, FEED_T1, A_B_C
    const std::vector<double> x = {351.25, 362.5, 1.0125, 1250.0, 298.15, 0.0425};
    for (i64 v = 1; v <= kN; ++v) rw(v) = x[static_cast<std::size_t>(v - 1)];
    for (i64 v = 1; v <= kN; ++v) {
      rw(VUKPTR.host_lower + v - 1) = -10.0 * static_cast<double>(v);
      rw(VUKPTR.host_upper + v - 1) = 1000.0 * static_cast<double>(v);
    }
    put(VUKPTR.descriptions, fpad("Top tray temperature", 30) + fpad("Tray 2 temperature", 30) +
                                 fpad("Column pressure", 30) + fpad("Feed flow", 30) +
                                 fpad("Feed temperature", 30) + fpad("Composition of C", 30));
    put(VUKPTR.names + 3 * 65, fpad("F", 64) + "*");
    put(VUKPTR.names + 5 * 65, fpad("C", 64) + "*");
    put(VUKPTR.bound_type, "NLUDST");
  }
  void TearDown() override {
    cwd_.reset();
    work_.reset();
    runtime::reset_unit_pool();
    PlantTest::TearDown();
  }

  // Writes a file into the working directory.
  void file(const std::string& name, const std::string& text) const {
    std::ofstream(work_->path() / name, std::ios::binary) << text;
  }
  void copy_data(const std::string& name) const {
    std::filesystem::copy_file(std::filesystem::path(VUK_TEST_DATA_DIR) / name,
                               work_->path() / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  // The lines of a file of the working directory (or of the test data).
  static std::vector<std::string> lines_of(const std::filesystem::path& path) {
    std::vector<std::string> out;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
  }
  std::vector<std::string> output_file(const std::string& name) const {
    return lines_of(work_->path() / name);
  }
  bool exists(const std::string& name) const {
    return std::filesystem::exists(work_->path() / name);
  }

  // Runs the report of problem PATH at STAGE; the stage afterwards.
  static i64 report(const std::string& path = "plant", i64 stage = 5) {
    VUK_PLTRPT(path.data(), &stage, path.size());
    return stage;
  }
  // The report of a format file given as text.
  i64 report_of(const std::string& fmt) {
    file("plant.fmt", fmt);
    return report();
  }

  std::unique_ptr<ScopedTempDir> work_;
  std::unique_ptr<ScopedWorkingDir> cwd_;
};

// A 52-column box of the report generator, as its lines reach a unit (trailing blanks cut).
inline std::vector<std::string> report_box(const std::vector<std::string>& text,
                                           bool warning = false) {
  std::vector<std::string> out = {
      "", warning ? "     +-------------------- WARNING ---------------------+"
                  : "     +---------------------- ERROR ---------------------+",
      ""};
  for (const std::string& l : text) out.push_back(std::string(frtrim("     " + l)).substr(0, 80));
  out.push_back("");
  out.push_back("     +--------------------------------------------------+");
  return out;
}

}  // namespace vuk::testing
