// Whole solves through the host interface with "Save JDF File" on: the file a solve leaves is
// read back by a separate process, which finds the host's Jacobian at the solution in unscaled
// variables and the solution itself; a file that cannot be written leaves the host status to
// the termination code.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "solve/hs_problems.h"
#include "solve/solve_fixture.h"

extern char** environ;

namespace vuk::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileVariable = "VUK_TEST_JDF_FILE";
constexpr const char* kOutVariable = "VUK_TEST_JDF_OUT";

// What the reading process found, one item to a line: "M m", "E column row value" per entry,
// "G variable value" per gradient entry, "X value name" per variable, "INFO info".
struct ReadBack {
  i64 info = 0, m = 0;
  std::map<std::pair<i64, i64>, double> entries;  // (row, column) -> value
  std::map<i64, double> gradient;
  std::vector<double> x;
  std::vector<std::string> names;
};

ReadBack parse(const fs::path& file) {
  ReadBack r;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string key;
    s >> key;
    if (key == "INFO") {
      s >> r.info;
    } else if (key == "M") {
      s >> r.m;
    } else if (key == "E") {
      i64 col = 0, row = 0;
      std::string v;
      s >> col >> row >> v;
      r.entries[{row, col}] += std::strtod(v.c_str(), nullptr);
    } else if (key == "G") {
      i64 j = 0;
      std::string v;
      s >> j >> v;
      r.gradient[j] = std::strtod(v.c_str(), nullptr);
    } else if (key == "X") {
      std::string v, name;
      s >> v >> name;
      r.x.push_back(std::strtod(v.c_str(), nullptr));
      r.names.push_back(name);
    }
  }
  return r;
}

// Runs this test program again, alone, as the reading process; false when it did not end
// normally.
bool read_in_fresh_process(const fs::path& jdf, const fs::path& out) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=JdfReaderProcess.DISABLED_ReadsTheFileItIsGiven";
  std::string also = "--gtest_also_run_disabled_tests";
  char* argv[] = {const_cast<char*>(self.c_str()), filter.data(), also.data(), nullptr};
  ::setenv(kFileVariable, jdf.c_str(), 1);
  ::setenv(kOutVariable, out.c_str(), 1);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ);
  ::unsetenv(kFileVariable);
  ::unsetenv(kOutVariable);
  if (spawned != 0) return false;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The reading process: a program of its own, as an analysis program would be, that reads the
// file named in its environment and writes what it found.
TEST(JdfReaderProcess, DISABLED_ReadsTheFileItIsGiven) {
  const char* file = std::getenv(kFileVariable);
  const char* out_name = std::getenv(kOutVariable);
  ASSERT_NE(file, nullptr);
  ASSERT_NE(out_name, nullptr);
  VUK_SETDEF();  // an analysis program sets the library's defaults first
  const fs::path jdf = file;
  const std::string dir = jdf.parent_path().string() + "/";
  const std::string name = jdf.stem().string();
  constexpr i64 kMax = 100;
  i64 m = 0, nobj = 0, n = 0, nzread = 0, info = 1;
  const i64 nmax = kMax, nzmax = kMax, mode = 1, iord = 0;
  const double s = 1.0;
  std::vector<double> a(kMax), grad(kMax), x(kMax);
  std::vector<i64> jcol(kMax), irp(kMax), iobj(kMax);
  std::string prb(kMax, ' '), spc(kMax, ' '), desc(30 * kMax, ' '), vname(65 * kMax, ' ');
  VUK_JDFFIL(dir.data(), name.data(), &m, a.data(), jcol.data(), irp.data(), &s, &nobj, grad.data(),
             iobj.data(), &n, x.data(), &iord, prb.data(), spc.data(), desc.data(), vname.data(),
             &nzread, &nmax, &nzmax, &mode, &info, dir.size(), name.size(), 1, 1, 30, 65);
  FILE* out = std::fopen(out_name, "w");
  ASSERT_NE(out, nullptr);
  std::fprintf(out, "INFO %lld\nM %lld\n", static_cast<long long>(info), static_cast<long long>(m));
  for (i64 k = 0; k < nzread; ++k)
    std::fprintf(out, "E %lld %lld %a\n", static_cast<long long>(jcol[k]),
                 static_cast<long long>(irp[k]), a[k]);
  for (i64 k = 0; k < nobj; ++k)
    std::fprintf(out, "G %lld %a\n", static_cast<long long>(iobj[k]), grad[k]);
  for (i64 k = 0; k < n; ++k)
    std::fprintf(out, "X %a %s\n", x[k],
                 std::string(ftrim(std::string_view(vname).substr(65 * k, 65))).c_str());
  std::fclose(out);
}

class JdfSolveTest : public SolveTest {
 protected:
  // HS043 as a host states it, with decision variables marked, solved to tight tolerances.
  example::HostRun hs043_run(example::Problem& problem, const example::PlantModel& model) {
    mark_decision_variables(problem, model);
    example::HostRun run = make_run(problem, model);
    run.rparam[0] = run.rparam[1] = 1.0e-10;
    run.iparam[8] = 1;  // save the Jacobian data file
    return run;
  }
};

TEST_F(JdfSolveTest, ASecondProcessReadsTheHostsJacobianAndSolution) {
  const test::HsCase& hs = test::hs_problem("HS043");
  example::Problem problem = hs.problem;
  example::HostRun run = hs043_run(problem, *hs.model);
  ASSERT_EQ(run.solve(), 0) << host_text();
  const fs::path jdf = dir_ / "hs043.jdf";
  ASSERT_TRUE(fs::exists(jdf));
  EXPECT_NE(host_text().find("Saving Jacobian at solution to the JDF file"), std::string::npos);
  // The host's own names keep their dots.
  EXPECT_EQ(run.variable_names.substr(0, 8), "HS043.X1");

  const fs::path out = dir_ / "read_back.txt";
  ASSERT_TRUE(read_in_fresh_process(jdf, out));
  const ReadBack r = parse(out);
  EXPECT_EQ(r.info, 1);
  EXPECT_EQ(r.m, run.m);

  // The host's Jacobian at the solution, in its own variables.
  const std::size_t n = static_cast<std::size_t>(run.n);
  std::vector<double> values(problem.columns.size());
  hs.model->jacobian(std::span<const double>(run.x.data(), n), values);
  std::map<std::pair<i64, i64>, double> expected;
  for (std::size_t i = 0; i + 1 < problem.row_start.size(); ++i)
    for (i64 k = problem.row_start[i]; k < problem.row_start[i + 1]; ++k)
      expected[{static_cast<i64>(i + 1), problem.columns[static_cast<std::size_t>(k - 1)]}] +=
          values[static_cast<std::size_t>(k - 1)];
  ASSERT_EQ(r.entries.size(), expected.size());
  for (const auto& [at, value] : expected) {
    ASSERT_EQ(r.entries.count(at), 1u) << at.first << "," << at.second;
    EXPECT_NEAR(r.entries.at(at), value, 1e-8 * (1.0 + std::abs(value)))
        << at.first << "," << at.second;
  }

  ASSERT_EQ(r.x.size(), n);
  for (std::size_t j = 0; j < n; ++j) EXPECT_EQ(r.x[j], run.x[j]) << j;
  for (std::size_t j = 0; j < hs.x_opt.size(); ++j) EXPECT_NEAR(r.x[j], hs.x_opt[j], 1e-6) << j;
  // The file holds the names upper-cased, with "_" for "." from a host.
  EXPECT_EQ(r.names[0], "HS043_X1");
}

// A file that cannot be written leaves its code in INFO; the host status still follows the
// termination code: 0 for a converged solve, the iteration-limit status for a stopped one.
TEST_F(JdfSolveTest, AnUnwritableFileLeavesTheHostStatusToTheTerminationCode) {
  const struct {
    i64 max_iterations;
    const char* blocked;  // a directory in the way of the file
    i64 status, termination;
  } cases[] = {{300, "hs043.jdf", 0, 1}, {1, "fail.jdf", -4, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocked);
    SetUp();
    fs::create_directory(dir_ / c.blocked);
    const test::HsCase& hs = test::hs_problem("HS043");
    example::Problem problem = hs.problem;
    example::HostRun run = hs043_run(problem, *hs.model);
    run.iparam[0] = c.max_iterations;
    EXPECT_EQ(run.solve(), c.status) << host_text();
    EXPECT_EQ(OPTUSR.status, c.termination);
    EXPECT_NE(host_text().find("Error opening new JDF file " + std::string(c.blocked)),
              std::string::npos)
        << host_text();
    fs::remove(dir_ / c.blocked);
  }
}

}  // namespace
}  // namespace vuk::testing
