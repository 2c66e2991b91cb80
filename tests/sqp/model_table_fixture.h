// Test helper: a stand-alone run with captured STD and OUT units and a model table (names,
// first equations, ratios and Jacobian modes) that every test starts from empty.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/vuk_host.h"
#include "include/fstring.h"
#include "include/vuk_types.h"
#include "qp/qp_message_capture.h"

namespace vuk::testing {

class ModelTableTest : public QpMessageTest {
 protected:
  void SetUp() override {
    QpMessageTest::SetUp();
    clear_model_table();
  }
  void TearDown() override {
    clear_model_table();
    QpMessageTest::TearDown();
  }

  // Models in order, each with its name and the first of its equation rows; the entry after
  // the last model points past row M.
  static void set_models(const std::vector<std::pair<std::string, i64>>& models, i64 m) {
    VUK_VUKCXN.nu = static_cast<i64>(models.size());
    for (std::size_t k = 0; k < models.size(); ++k) {
      fassign(VUK_VUKCXN.unit_name[k], VUK_MODEL_NAME_LEN, models[k].first);
      OPTMOD.first_equation[k] = models[k].second;
    }
    if (models.size() < VUK_MAX_UNITS) OPTMOD.first_equation[models.size()] = m + 1;
  }

  static void clear_model_table() {
    std::memset(&VUK_VUKCXN, 0, sizeof VUK_VUKCXN);
    std::memset(&OPTMOD, 0, sizeof OPTMOD);
    std::memset(&OPTJAC, 0, sizeof OPTJAC);
  }
};

}  // namespace vuk::testing
