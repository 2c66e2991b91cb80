#include "solvers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <vector>

#include "host/vuk_host.h"
#include "options/vuk_options.h"
#include "sqp/vuk_sqp.h"

#ifdef VUK_BENCH_IPOPT
#include <IpStdCInterface.h>
#endif

namespace vuk::bench {
namespace {

using In = std::span<const double>;
using Out = std::span<double>;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor seconds of this process (user and system), which other work on a shared machine
// disturbs far less than the wall clock.
double cpu_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
}

// The problem's model with every evaluation counted and timed, as the host sees them.
class CountedModel final : public example::PlantModel {
 public:
  explicit CountedModel(const BenchModel& model, RunResult& r) : model_(model), r_(r) {}
  void residuals(In x, Out out) const override {
    timed(r_.residuals, [&] { model_.residuals(x, out); });
  }
  void jacobian(In x, Out out) const override {
    timed(r_.jacobians, [&] { model_.jacobian(x, out); });
  }
  double objective(In x) const override {
    double f = 0.0;
    timed(r_.objectives, [&] { f = model_.objective(x); });
    return f;
  }
  void gradient(In x, Out out) const override {
    timed(r_.gradients, [&] { model_.gradient(x, out); });
  }
  void hessian_diagonal(In x, Out out) const override {
    timed(r_.hessians, [&] { model_.hessian_diagonal(x, out); });
  }
  void lagrangian_hessian(In x, double sigma, In lambda, Out values) const {
    timed(r_.hessians, [&] { model_.lagrangian_hessian(x, sigma, lambda, values); });
  }

 private:
  template <class F>
  void timed(i64& count, F&& f) const {
    const auto start = Clock::now();
    f();
    ++count;
    r_.evaluation += seconds_since(start);
  }
  const BenchModel& model_;
  RunResult& r_;
};

// The bench's own measure of the returned point.
void measure_point(const BenchProblem& p, In x, RunResult& r) {
  std::vector<double> res(p.problem.equations.size());
  p.model->residuals(x, res);
  r.equation_violation = 0.0;
  for (double v : res) r.equation_violation = std::max(r.equation_violation, std::fabs(v));
  if (std::isnan(r.equation_violation) || res.empty())
    r.equation_violation = res.empty() ? 0.0 : INFINITY;
  r.bound_violation = 0.0;
  for (std::size_t j = 0; j < x.size(); ++j) {
    const auto& v = p.problem.variables[j];
    r.bound_violation = std::max({r.bound_violation, v.lower - x[j], x[j] - v.upper});
  }
  r.objective = p.model->objective(x);
}

// Bytes of the regular files in DIR (the run's console log and report files), after the
// buffered console output has reached its file.
i64 bytes_written(const std::string& dir) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::error_code ec;
  i64 total = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file(ec)) total += static_cast<i64>(e.file_size(ec));
  return total;
}

RunResult solve_library(const BenchProblem& p, const std::string& output_dir, bool quiet,
                        RunResult r) {
  example::HostRun::initialise_library();
  const CountedModel counted(*p.model, r);
  example::HostRun run(p.problem, counted);
  run.output_dir = output_dir;
  // The residual test on the equations themselves, as the bench measures them.
  OPTPM5.convergence_scaling = 2;
  run.iparam[0] = 3000;                   // maximum SQP iterations
  run.iparam[5] = 3;                      // merit line search
  run.rparam[0] = 1.0e-8;                 // residual tolerance
  run.rparam[1] = 1.0e-8;                 // objective tolerance
  if (quiet) run.iparam[16] = 0;          // print frequency: no report
  const i64 before = bytes_written(".");  // the run's own directory
  const auto start = Clock::now();
  const double cpu_start = cpu_seconds();
  const i64 status = run.solve(10000000);
  r.wall = seconds_since(start);
  r.cpu = cpu_seconds() - cpu_start;
  r.report_bytes = bytes_written(".") - before;
  r.qp = VUK_OPTIME.qp_time;
  r.iterations = OPTPT1.iteration;
  r.success = status == 0;
  r.status = std::to_string(status) + ":" + example::status_text(status);
  measure_point(p, run.x, r);
  return r;
}

#ifdef VUK_BENCH_IPOPT
struct IpoptData {
  const BenchProblem* p;
  const CountedModel* model;
  RunResult* r;
  std::vector<i64> hrows, hcols;
};

IpoptData& data(UserDataPtr u) {
  return *static_cast<IpoptData*>(u);
}
In view(Index n, const Number* x) {
  return In(x, static_cast<std::size_t>(n));
}

Bool eval_f(Index n, Number* x, Bool, Number* f, UserDataPtr u) {
  *f = data(u).model->objective(view(n, x));
  return std::isfinite(*f) ? TRUE : FALSE;
}
Bool eval_grad_f(Index n, Number* x, Bool, Number* g, UserDataPtr u) {
  std::fill(g, g + n, 0.0);
  data(u).model->gradient(view(n, x), Out(g, static_cast<std::size_t>(n)));
  return TRUE;
}
Bool eval_g(Index n, Number* x, Bool, Index m, Number* g, UserDataPtr u) {
  data(u).model->residuals(view(n, x), Out(g, static_cast<std::size_t>(m)));
  return TRUE;
}
Bool eval_jac_g(Index n, Number* x, Bool, Index m, Index nele, Index* rows, Index* cols,
                Number* values, UserDataPtr u) {
  const example::Problem& p = data(u).p->problem;
  if (values == nullptr) {
    for (Index i = 0; i < m; ++i)
      for (i64 k = p.row_start[static_cast<std::size_t>(i)];
           k < p.row_start[static_cast<std::size_t>(i) + 1]; ++k) {
        rows[k - 1] = i;
        cols[k - 1] = static_cast<Index>(p.columns[static_cast<std::size_t>(k - 1)] - 1);
      }
    return TRUE;
  }
  data(u).model->jacobian(view(n, x), Out(values, static_cast<std::size_t>(nele)));
  return TRUE;
}
Bool eval_h(Index n, Number* x, Bool, Number sigma, Index m, Number* lambda, Bool, Index nele,
            Index* rows, Index* cols, Number* values, UserDataPtr u) {
  IpoptData& d = data(u);
  if (values == nullptr) {
    for (std::size_t k = 0; k < d.hrows.size(); ++k) {
      rows[k] = static_cast<Index>(d.hrows[k]);
      cols[k] = static_cast<Index>(d.hcols[k]);
    }
    return TRUE;
  }
  d.model->lagrangian_hessian(view(n, x), sigma, view(m, lambda),
                              Out(values, static_cast<std::size_t>(nele)));
  return TRUE;
}
Bool intermediate(Index, Index iter, Number, Number, Number, Number, Number, Number, Number, Number,
                  Index, UserDataPtr u) {
  data(u).r->iterations = iter;
  return TRUE;
}

const char* ipopt_status(int s) {
  switch (s) {
    case Solve_Succeeded:
      return "Solve_Succeeded";
    case Solved_To_Acceptable_Level:
      return "Solved_To_Acceptable_Level";
    case Infeasible_Problem_Detected:
      return "Infeasible_Problem_Detected";
    case Search_Direction_Becomes_Too_Small:
      return "Search_Direction_Becomes_Too_Small";
    case Diverging_Iterates:
      return "Diverging_Iterates";
    case Maximum_Iterations_Exceeded:
      return "Maximum_Iterations_Exceeded";
    case Restoration_Failed:
      return "Restoration_Failed";
    case Error_In_Step_Computation:
      return "Error_In_Step_Computation";
    case Maximum_CpuTime_Exceeded:
      return "Maximum_CpuTime_Exceeded";
    case Invalid_Number_Detected:
      return "Invalid_Number_Detected";
    default:
      return "Ipopt_Error";
  }
}

RunResult solve_ipopt(const BenchProblem& p, bool limited_memory, RunResult r) {
  const example::Problem& pr = p.problem;
  const auto n = static_cast<Index>(pr.variables.size());
  const auto m = static_cast<Index>(pr.equations.size());
  std::vector<double> xl, xu, x, zero(static_cast<std::size_t>(m), 0.0);
  for (const auto& v : pr.variables) {
    xl.push_back(v.lower);
    xu.push_back(v.upper);
    x.push_back(v.value);
  }
  const CountedModel counted(*p.model, r);
  IpoptData d{&p, &counted, &r, {}, {}};
  if (!limited_memory) p.model->hessian_pattern(d.hrows, d.hcols);
  IpoptProblem nlp = CreateIpoptProblem(
      n, xl.data(), xu.data(), m, zero.data(), zero.data(), static_cast<Index>(pr.columns.size()),
      static_cast<Index>(d.hrows.size()), 0, eval_f, eval_g, eval_grad_f, eval_jac_g, eval_h);
  const auto option = [&](const char* key, const char* value) {
    std::string k(key), v(value);
    AddIpoptStrOption(nlp, k.data(), v.data());
  };
  const auto number = [&](const char* key, double value) {
    std::string k(key);
    AddIpoptNumOption(nlp, k.data(), value);
  };
  std::string level("print_level"), iters("max_iter");
  AddIpoptIntOption(nlp, level.data(), 0);
  AddIpoptIntOption(nlp, iters.data(), 3000);
  number("tol", 1.0e-8);
  number("constr_viol_tol", 1.0e-8);
  option("sb", "yes");
  if (limited_memory) option("hessian_approximation", "limited-memory");
  SetIntermediateCallback(nlp, intermediate);
  std::vector<double> g(static_cast<std::size_t>(m)), mult(static_cast<std::size_t>(m));
  double f = 0.0;
  const auto start = Clock::now();
  const double cpu_start = cpu_seconds();
  const int status = IpoptSolve(nlp, x.data(), g.data(), &f, mult.data(), nullptr, nullptr, &d);
  r.wall = seconds_since(start);
  r.cpu = cpu_seconds() - cpu_start;
  FreeIpoptProblem(nlp);
  r.success = status == Solve_Succeeded || status == Solved_To_Acceptable_Level;
  r.status = std::to_string(status) + ":" + ipopt_status(status);
  measure_point(p, x, r);
  return r;
}
#endif

}  // namespace

bool RunResult::solved() const {
  return success && equation_violation <= 1.0e-6 && bound_violation <= 1.0e-6;
}

std::string RunResult::line() const {
  char buf[1024];
  std::string st = status;
  std::replace(st.begin(), st.end(), ' ', '_');
  std::snprintf(
      buf, sizeof buf,
      "solver=%s problem=%s family=%s n=%lld m=%lld status=%s success=%d solved=%d f=%.10g "
      "eq_viol=%.3e bound_viol=%.3e iters=%lld res=%lld jac=%lld obj=%lld grad=%lld "
      "hess=%lld wall=%.6f cpu=%.6f eval=%.6f qp=%.6f report_bytes=%lld",
      solver.c_str(), problem.c_str(), family.c_str(), static_cast<long long>(n),
      static_cast<long long>(m), st.c_str(), success ? 1 : 0, solved() ? 1 : 0, objective,
      equation_violation, bound_violation, static_cast<long long>(iterations),
      static_cast<long long>(residuals), static_cast<long long>(jacobians),
      static_cast<long long>(objectives), static_cast<long long>(gradients),
      static_cast<long long>(hessians), wall, cpu, evaluation, qp,
      static_cast<long long>(report_bytes));
  return buf;
}

bool RunResult::parse(const std::string& line, RunResult& r) {
  std::istringstream in(line);
  std::string word;
  bool any = false;
  while (in >> word) {
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = word.substr(0, eq), v = word.substr(eq + 1);
    const double num = std::atof(v.c_str());
    const i64 count = std::atoll(v.c_str());
    any = true;
    if (key == "solver")
      r.solver = v;
    else if (key == "problem")
      r.problem = v;
    else if (key == "family")
      r.family = v;
    else if (key == "n")
      r.n = count;
    else if (key == "m")
      r.m = count;
    else if (key == "status")
      r.status = v;
    else if (key == "success")
      r.success = count == 1;
    else if (key == "f")
      r.objective = num;
    else if (key == "eq_viol")
      r.equation_violation = num;
    else if (key == "bound_viol")
      r.bound_violation = num;
    else if (key == "iters")
      r.iterations = count;
    else if (key == "res")
      r.residuals = count;
    else if (key == "jac")
      r.jacobians = count;
    else if (key == "obj")
      r.objectives = count;
    else if (key == "grad")
      r.gradients = count;
    else if (key == "hess")
      r.hessians = count;
    else if (key == "wall")
      r.wall = num;
    else if (key == "cpu")
      r.cpu = num;
    else if (key == "eval")
      r.evaluation = num;
    else if (key == "qp")
      r.qp = num;
    else if (key == "report_bytes")
      r.report_bytes = count;
  }
  return any && !r.solver.empty();
}

RunResult solve(const BenchProblem& p, const std::string& solver, const std::string& output_dir) {
  RunResult r;
  r.solver = solver;
  r.problem = p.name;
  r.family = p.family;
  r.n = static_cast<i64>(p.problem.variables.size());
  r.m = static_cast<i64>(p.problem.equations.size());
  if (solver == kLibrary || solver == kLibraryQuiet)
    return solve_library(p, output_dir, solver == kLibraryQuiet, r);
#ifdef VUK_BENCH_IPOPT
  if (solver == kIpoptExact) return solve_ipopt(p, false, r);
  if (solver == kIpoptLimitedMemory) return solve_ipopt(p, true, r);
#else
  (void)output_dir;
#endif
  r.status = "unavailable";
  return r;
}

}  // namespace vuk::bench
