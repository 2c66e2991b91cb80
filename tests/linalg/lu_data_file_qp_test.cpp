// The LU data file between two processes: a QP solve that saves its analysis, then a new
// process whose first QP reads it back at SQP iteration 0, or refuses it and analyses afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "linalg/vuk_linalg.h"
#include "qp/qp_solver_fixture.h"
#include "qp/qp_solver_state.h"
#include "support/fresh_sparse_package.h"
#include "support/temp_dir.h"

namespace vuk::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// The words of an LU data file record and their framing.
struct LuRecord {
  std::vector<std::int64_t> words;
  static LuRecord read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    const Bytes b{std::istreambuf_iterator<char>(in), {}};
    LuRecord r;
    for (std::size_t at = 4; at + 8 <= b.size() - 4; at += 8) {
      std::uint64_t v = 0;
      for (int k = 7; k >= 0; --k) v = (v << 8) | b[at + static_cast<std::size_t>(k)];
      r.words.push_back(static_cast<std::int64_t>(v));
    }
    return r;
  }
  void write(const fs::path& p) const {
    Bytes b;
    const auto put = [&](std::uint64_t v, int width) {
      for (int k = 0; k < width; ++k) b.push_back(static_cast<unsigned char>(v >> (8 * k)));
    };
    put(8 * words.size(), 4);
    for (std::int64_t w : words) put(static_cast<std::uint64_t>(w), 8);
    put(8 * words.size(), 4);
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  i64 n() const { return words[0]; }
  i64 la() const { return words[1]; }
  i64 lkeep() const { return static_cast<i64>(words.size()) - 4 - la() - n(); }
  std::int64_t& keep(i64 k) { return words[static_cast<std::size_t>(3 + k)]; }
  std::int64_t& irn(i64 k) { return words[static_cast<std::size_t>(3 + lkeep() + k)]; }
  std::int64_t& list(i64 k) { return words[static_cast<std::size_t>(3 + lkeep() + la() + k)]; }
};

class LuDataFileQpTest : public QpSolverTest {
 protected:
  void SetUp() override {
    QpSolverTest::SetUp();
    fassign(OPTFIL.path, sizeof OPTFIL.path, "Plant");
    OPTFIL.length = 6;
    OPTPM6.solution_case = 1;
    VUK_MA28GD = VukMa28gd{};
  }
  void TearDown() override {
    VUK_MA28GD = VukMa28gd{};
    OPTFIL = Optfil{};
    QpSolverTest::TearDown();
  }

  // What a new process starts from: the solver's saved state, the statistics and the sparse
  // package's analysis all gone (the package forgets its matrix when it analyses another).
  void new_process() {
    qp::qp_solver_state().reset();
    VUKQP1 = Vukqp1{};
    VUKPRT.work_reference = 0;
    VUKPRT.singular = kFalse;
    VUK_MA28GD = VukMa28gd{};
    forget_package_analysis();
    units_.reset();
    units_ = std::make_unique<CapturedUnits>(std::initializer_list<fortran::Unit>{kQpStd, kQpOut});
  }

  // A first QP at SQP iteration 0 in LU data-file mode MODE.
  QpResult first_qp(i64 mode, const QpProblem& p) {
    VUKPM7.lu_file_mode = mode;
    QpHarness h(p);
    return h.solve(2, 0);
  }

  // The QP of a process that analyses afresh, for comparison.
  QpResult fresh_qp() {
    new_process();
    return first_qp(2, equalities_and_bounds({1, 3}));
  }

  static bool has_line(const std::vector<std::string>& lines, std::string_view text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }

  static void expect_same_step(const QpResult& got, const QpResult& want) {
    ASSERT_EQ(got.info, 1);
    ASSERT_EQ(got.x.size(), want.x.size());
    for (std::size_t i = 0; i < want.x.size(); ++i)
      EXPECT_NEAR(got.x[i], want.x[i], 1e-10 * std::max(1.0, std::fabs(want.x[i]))) << i;
  }

  ScopedTempDir dir_;
  ScopedWorkingDir cwd_{dir_.path()};
};

TEST_F(LuDataFileQpTest, ASecondProcessReadsTheAnalysisAndGivesTheStepOfAFreshOne) {
  VUK_MA28GD = {21, 22};
  ASSERT_EQ(first_qp(1, equalities_and_bounds({1, 3})).info, 1);
  ASSERT_TRUE(fs::exists("plant.olu"));
  EXPECT_TRUE(has_line(std_lines(), "LU factorization data saved."));
  const LuRecord saved = LuRecord::read("plant.olu");
  EXPECT_EQ(saved.lkeep(), USESPEXE() == 1 ? 2 * saved.n() : 10 * saved.n() + 7);
  const QpResult fresh = fresh_qp();

  new_process();
  VUKPRT.lu_print = 1;
  // The caller's first list differs from the saved one; the saved one is the basis again.
  const QpResult read = first_qp(0, equalities_and_bounds({2, 5}));
  expect_same_step(read, fresh);
  EXPECT_EQ(VUK_MA28GD.file_word1, 21);
  EXPECT_EQ(VUK_MA28GD.file_word2, 22);
  const auto out = out_lines();
  EXPECT_TRUE(has_line(out, " Information on a FACTORIZE phase of LU decomposition"));
  EXPECT_FALSE(has_line(out, "ANALYZE")) << "no fresh analysis";
  EXPECT_FALSE(has_line(std_lines(), "LU decomposition data file"));
  EXPECT_FALSE(has_line(std_lines(), "LU factorization data saved."));
}

TEST_F(LuDataFileQpTest, ModeTwoNeitherWritesNorReadsTheFile) {
  ASSERT_EQ(first_qp(2, equalities_and_bounds({1, 3})).info, 1);
  EXPECT_FALSE(fs::exists("plant.olu"));
  std::ofstream("plant.olu") << "not an LU data file";
  new_process();
  VUKPRT.lu_print = 1;
  ASSERT_EQ(first_qp(2, equalities_and_bounds({1, 3})).info, 1);
  EXPECT_TRUE(has_line(out_lines(), "Information on ANALYZE phase"));
  EXPECT_FALSE(has_line(std_lines(), "LU decomposition data file"));
}

// A file the first QP cannot use is reported; the QP then analyses the caller's list afresh
// and solves as a fresh process does.
TEST_F(LuDataFileQpTest, AnUnusableFileGivesWayToAFreshAnalysis) {
  ASSERT_EQ(first_qp(1, equalities_and_bounds({1, 3})).info, 1);
  const LuRecord good = LuRecord::read("plant.olu");
  const QpResult fresh = fresh_qp();
  struct Case {
    const char* what;
    std::function<void(LuRecord&)> spoil;
    const char* message;
    bool refused_by_reader;  // the file is not read at all, so the two words stay
  };
  const std::vector<Case> cases = {
      {"no file", [](LuRecord&) { fs::remove("plant.olu"); },
       "Please check for the existence of this", true},
      {"KEEP of the declared length 10n + 7",
       [](LuRecord& r) { r.words.insert(r.words.begin() + 4 + r.lkeep(), 8 * r.n() + 7, 0); },
       "Sparsity pattern has changed.", true},
      {"truncated", [](LuRecord& r) { r.words.resize(r.words.size() - 3); },
       "Sparsity pattern has changed.", true},
      {"another problem: no equation at the head of the list", [](LuRecord& r) { r.list(1) = -1; },
       "Sparsity pattern has changed.", false},
      {"a list entry that names no constraint", [](LuRecord& r) { r.list(r.n()) = 999; },
       "Sparsity pattern has changed.", false},
      {"a list entry twice", [](LuRecord& r) { r.list(r.n()) = r.list(r.n() - 1); },
       "Sparsity pattern has changed.", false},
      {"a pivot order that is no permutation", [](LuRecord& r) { r.keep(2) = r.keep(1); },
       "Sparsity pattern has changed.", false},
      // The package's row indices of another pattern of the same sizes, as a file written
      // before a model changed holds them: an entry in another column, or left out.
      {"an entry of the row indices in another column",
       [](LuRecord& r) { r.irn(1) += r.irn(1) + r.n() <= r.n() * r.n() ? r.n() : -r.n(); },
       "Sparsity pattern has changed.", false},
      {"row indices zeroed",
       [](LuRecord& r) {
         for (i64 k = 1; k <= std::min<i64>(r.la(), 15); ++k) r.irn(k) = 0;
       },
       "Sparsity pattern has changed.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LuRecord spoilt = good;
    spoilt.write("plant.olu");
    c.spoil(spoilt);
    if (fs::exists("plant.olu")) spoilt.write("plant.olu");
    new_process();
    VUKPRT.lu_print = 1;
    VUK_MA28GD = {-3, -4};
    const QpResult got = first_qp(0, equalities_and_bounds({1, 3}));
    expect_same_step(got, fresh);
    EXPECT_TRUE(has_line(std_lines(), c.message));
    EXPECT_TRUE(has_line(out_lines(), "Information on ANALYZE phase")) << "a fresh analysis";
    if (c.refused_by_reader) {
      EXPECT_EQ(VUK_MA28GD.file_word1, -3);
    }
  }
}

}  // namespace
}  // namespace vuk::testing
