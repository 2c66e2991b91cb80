// Whole solves side by side: the library through its host interface, IPOPT with its exact
// Hessian and IPOPT in its limited-memory quasi-Newton mode, on the Hock-Schittkowski problems
// and on scalable families. Each run is a child process with a CPU limit, so that a crash or a
// hang still leaves its result line. The summary gives the solved counts, the geometric-mean
// time ratios on the problems both solved, the growth of time with size (a plot when gnuplot is
// there) and where the library's time goes.
//
//   bench_solve [--max-n N] [--cpu-limit S] [--solvers a,b,c] [--only p,q] [--smoke] [--out DIR]
//               [--vuk-ini FILE] [--lu-data-file]
//
// The solver vuk-pf0 is the library with print frequency 0: run beside vuk, the summary gives
// the report's bytes, its share of the solve and the rate at which it is written.
// --vuk-ini puts FILE into every library run's directory as its vuk.ini, whose keywords the
// library reads after the host's tables: the host practice and options of a class of problems.
// --lu-data-file runs each library solve twice in its directory, untimed with "LU Factorization
// Data = Use", which writes the LU data file, then timed with "= Save", which reads it back in
// place of the QP's first analysis: the result lines are those of the second solve.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_problems.h"
#include "derivative_check.h"
#include "solvers.h"

namespace vuk::bench {
namespace {

namespace fs = std::filesystem;

struct Settings {
  i64 max_n = 100000;
  double cpu_limit = 300.0;
  std::vector<std::string> solvers = {kLibrary, kIpoptLimitedMemory, kIpoptExact};
  std::vector<std::string> only;
  fs::path out = "solve-results";
  fs::path vuk_ini;  // empty: the library's defaults and the bench's tables
  bool lu_data_file = false;
};

std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= s.size()) {
    const std::size_t comma = std::min(s.find(',', start), s.size());
    if (comma > start) out.push_back(s.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

// The child: builds the problem, tests its derivatives at the start point and solves it.
[[noreturn]] void child_run(const std::string& name, const std::string& solver, double cpu_limit,
                            const fs::path& dir, int fd) {
  const rlim_t soft = static_cast<rlim_t>(std::ceil(cpu_limit));
  const rlimit limit{soft, soft + 2};
  ::setrlimit(RLIMIT_CPU, &limit);
  // The library's console output and report files stay in the run's directory.
  const int log = ::open((dir / "console.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (log >= 0) {
    ::dup2(log, STDOUT_FILENO);
    ::dup2(log, STDERR_FILENO);
  }
  if (::chdir(dir.c_str()) != 0) _exit(4);
  RunResult r;
  r.solver = solver;
  r.problem = name;
  const auto problem = make_problem(name);
  if (!problem) {
    r.status = "unknown_problem";
  } else {
    std::vector<double> x0;
    for (const auto& v : problem->problem.variables) x0.push_back(v.value);
    const DerivativeCheck check = check_derivatives(*problem, x0);
    if (!check.passed()) {
      r.family = problem->family;
      r.status = "derivative_test_failed:" + check.where + ":" + std::to_string(check.worst);
      std::replace(r.status.begin(), r.status.end(), ' ', '_');
    } else {
      r = solve(*problem, solver, dir.string());
    }
  }
  const std::string line = r.line() + "\n";
  for (std::size_t at = 0; at < line.size();) {
    const ssize_t w = ::write(fd, line.data() + at, line.size() - at);
    if (w <= 0) _exit(3);
    at += static_cast<std::size_t>(w);
  }
  std::fflush(stdout);
  _exit(0);
}

// The library's vuk.ini in DIR: the --vuk-ini file, and LU_DATA (a "LU Factorization Data"
// word) after it when given.
void write_vuk_ini(const fs::path& dir, const Settings& s, const std::string& lu_data) {
  std::string text;
  if (!s.vuk_ini.empty()) {
    std::ifstream in(s.vuk_ini);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", s.vuk_ini.c_str());
      std::exit(2);
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!text.empty() && text.back() != '\n') text += '\n';
  }
  if (!lu_data.empty()) text += "LU Factorization Data = " + lu_data + "\n";
  if (text.empty()) return;
  std::ofstream(dir / "vuk.ini") << text;
}

RunResult run_in(const fs::path& dir, const std::string& name, const std::string& solver,
                 const Settings& s);

// One run in a child process; a crash, the CPU limit or a hang gives a result line as well.
RunResult isolated_run(const std::string& name, const std::string& solver, const Settings& s) {
  // Absolute: the child changes into it before the library opens its report files there.
  const fs::path dir = fs::absolute(s.out / "runs" / (name + "." + solver));
  // A fresh directory: the report's bytes are what the run adds to it, and files of an earlier
  // run, rewritten in place, would add nothing.
  std::error_code gone;
  fs::remove_all(dir, gone);
  fs::create_directories(dir);
  const bool library = solver == kLibrary || solver == kLibraryQuiet;
  if (!library) return run_in(dir, name, solver, s);
  if (!s.lu_data_file) {
    write_vuk_ini(dir, s, "");
    return run_in(dir, name, solver, s);
  }
  // The first solve writes the LU data file; only that file stays for the second.
  write_vuk_ini(dir, s, "Use");
  run_in(dir, name, solver, s);
  for (const auto& entry : fs::directory_iterator(dir)) {
    const fs::path ext = entry.path().extension();
    if (ext != ".olu" && ext != ".plu") fs::remove(entry.path(), gone);
  }
  write_vuk_ini(dir, s, "Save");
  return run_in(dir, name, solver, s);
}

// One solve in the child process, in DIR as it stands.
RunResult run_in(const fs::path& dir, const std::string& name, const std::string& solver,
                 const Settings& s) {
  int fds[2];
  if (::pipe(fds) != 0) {
    std::perror("pipe");
    std::exit(2);
  }
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    child_run(name, solver, s.cpu_limit, dir, fds[1]);
  }
  ::close(fds[1]);
  // The wall limit catches a child that waits instead of computing.
  const double wall_limit = 2.0 * s.cpu_limit + 10.0;
  std::string text;
  bool hung = false;
  for (;;) {
    const double left =
        wall_limit -
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (left <= 0) {
      hung = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left * 1000.0) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    char buf[4096];
    const ssize_t got = ::read(fds[0], buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buf, static_cast<std::size_t>(got));
  }
  ::close(fds[0]);
  if (hung) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  RunResult r;
  if (RunResult::parse(text, r)) return r;
  r.solver = solver;
  r.problem = name;
  if (const auto p = make_problem(name)) {
    r.family = p->family;
    r.n = static_cast<i64>(p->problem.variables.size());
    r.m = static_cast<i64>(p->problem.equations.size());
  }
  r.wall = elapsed;
  if (hung) {
    // Still running at the wall limit: waiting, or short of CPU on a loaded machine.
    r.status = "wall_limit:killed_after_" + std::to_string(static_cast<int>(wall_limit)) + "s";
  } else if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    r.status = sig == SIGXCPU || sig == SIGKILL
                   ? "cpu_limit:" + std::to_string(static_cast<int>(s.cpu_limit)) + "s"
                   : "crashed:signal_" + std::to_string(sig);
  } else {
    r.status = "ended_without_result:exit_" + std::to_string(WEXITSTATUS(status));
  }
  return r;
}

// ---------------------------------------------------------------------------------------
// Summary

// What this machine can move: a plain streaming loop over arrays far larger than the caches
// (the STREAM triad, counting the two arrays read and the one written), and plain large writes
// of a file beside the runs' reports, the reference for the report's own rate.
struct MachineRates {
  double memory_gbs = 0.0;
  double file_mbs = 0.0;
};

MachineRates measure_machine(const fs::path& dir) {
  MachineRates m;
  constexpr std::size_t kWords = std::size_t{1} << 24;  // 128 MB an array
  std::vector<double> a(kWords, 0.0), b(kWords, 1.0), c(kWords, 2.0);
  double best = 1e30;
  for (int rep = 0; rep < 5; ++rep) {
    const auto start = std::chrono::steady_clock::now();
    const double q = 0.5 + rep;
    for (std::size_t i = 0; i < kWords; ++i) a[i] = b[i] + q * c[i];
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    std::swap(a, b);
  }
  if (a[kWords / 2] == 42.0) std::printf(" ");  // keeps the loop
  m.memory_gbs = 3.0 * 8.0 * static_cast<double>(kWords) / best / 1.0e9;

  const fs::path file = dir / "stream-write.tmp";
  const std::vector<char> block(std::size_t{1} << 20, ' ');
  constexpr int kBlocks = 256;
  best = 1e30;
  for (int rep = 0; rep < 3; ++rep) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr) break;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kBlocks; ++k) std::fwrite(block.data(), 1, block.size(), f);
    std::fclose(f);
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::error_code ec;
  fs::remove(file, ec);
  if (best < 1e30) m.file_mbs = kBlocks * static_cast<double>(block.size()) / best / 1.0e6;
  return m;
}

double time_of(const RunResult& r) {
  return std::max(r.wall, 1.0e-5);  // a floor, so that ratios of instant solves stay finite
}

using Table = std::map<std::string, std::map<std::string, RunResult>>;  // problem, solver

void print_summary(const Table& t, const std::vector<std::string>& order, const Settings& s,
                   const MachineRates& machine, std::FILE* out) {
  if (s.lu_data_file)
    std::fprintf(out, "\n== The library reads the LU data file an untimed solve wrote ==\n");
  if (!s.vuk_ini.empty()) {
    std::fprintf(out, "\n== The library's vuk.ini (%s) ==\n", s.vuk_ini.c_str());
    std::ifstream ini(s.vuk_ini);
    for (std::string line; std::getline(ini, line);) std::fprintf(out, "  %s\n", line.c_str());
  }
  std::fprintf(out, "\n== Solved (the solver's success and the bench's check of the point) ==\n");
  for (const std::string& solver : s.solvers) {
    int solved = 0, runs = 0;
    for (const auto& [problem, by] : t)
      if (by.count(solver)) {
        ++runs;
        solved += by.at(solver).solved() ? 1 : 0;
      }
    std::fprintf(out, "  %-12s %4d of %4d\n", solver.c_str(), solved, runs);
  }

  std::fprintf(out, "\n== Solved per family ==\n  %-16s %5s", "family", "runs");
  for (const std::string& solver : s.solvers) std::fprintf(out, " %12s", solver.c_str());
  std::fprintf(out, "\n");
  std::map<std::string, std::map<std::string, std::pair<int, int>>> by_family;  // solved, runs
  for (const auto& [problem, by] : t)
    for (const auto& [solver, r] : by) {
      auto& cell = by_family[r.family.empty() ? "?" : r.family][solver];
      cell.first += r.solved() ? 1 : 0;
      ++cell.second;
    }
  for (const auto& [family, cells] : by_family) {
    int runs = 0;
    for (const auto& [solver, cell] : cells) runs = std::max(runs, cell.second);
    std::fprintf(out, "  %-16s %5d", family.c_str(), runs);
    for (const std::string& solver : s.solvers)
      std::fprintf(out, " %12d", cells.count(solver) ? cells.at(solver).first : 0);
    std::fprintf(out, "\n");
  }

  // A solver's "converged" is held against the bench's own check of the point: feasible to
  // 1e-6, and no further above the lowest objective any solver reached on a point it solved
  // than a relative 1e-6.
  constexpr double kGapTolerance = 1.0e-6, kFeasibility = 1.0e-6;
  std::fprintf(out,
               "\n== Claimed success that the bench rejects (above the best objective found "
               "by a relative %.0e, or infeasible by more than %.0e) ==\n",
               kGapTolerance, kFeasibility);
  std::map<std::string, int> rejected;
  for (const auto& [problem, by] : t) {
    double best = 0.0;
    bool any = false;
    for (const auto& [solver, r] : by)
      if (r.solved() && (!any || r.objective < best)) {
        best = r.objective;
        any = true;
      }
    for (const auto& [solver, r] : by) {
      if (!r.success) continue;
      const double gap = any ? (r.objective - best) / std::max(1.0, std::fabs(best)) : 0.0;
      const bool infeasible =
          !(r.equation_violation <= kFeasibility && r.bound_violation <= kFeasibility);
      if (!infeasible && !(gap > kGapTolerance)) continue;
      ++rejected[solver];
      std::fprintf(out, "  %-20s %-12s f %.10g  best %.10g  gap %.2e  max|c| %.2e  bounds %.2e\n",
                   problem.c_str(), solver.c_str(), r.objective, any ? best : NAN, gap,
                   r.equation_violation, r.bound_violation);
    }
  }
  for (const std::string& solver : s.solvers)
    std::fprintf(out, "  %-12s %4d run(s) claimed success at a point the bench rejects\n",
                 solver.c_str(), rejected.count(solver) ? rejected.at(solver) : 0);

  std::fprintf(out,
               "\n== Geometric-mean time ratio, %s over each peer, on problems both solved ==\n",
               kLibrary);
  for (const std::string& peer : s.solvers) {
    if (peer == kLibrary) continue;
    std::map<std::string, std::pair<double, int>> by_family;  // "" for all
    for (const auto& [problem, by] : t) {
      if (!by.count(kLibrary) || !by.count(peer)) continue;
      const RunResult &a = by.at(kLibrary), &b = by.at(peer);
      if (!a.solved() || !b.solved()) continue;
      const double l = std::log(time_of(a) / time_of(b));
      for (const std::string& key : {std::string(), a.family}) {
        by_family[key].first += l;
        ++by_family[key].second;
      }
    }
    for (const auto& [family, sum] : by_family)
      std::fprintf(out, "  %s / %-12s %-6s %8.3f  (%d problems)\n", kLibrary, peer.c_str(),
                   family.empty() ? "all" : family.c_str(), std::exp(sum.first / sum.second),
                   sum.second);
    std::string missed;
    for (const auto& [problem, by] : t)
      if (by.count(peer) && by.at(peer).solved() &&
          (!by.count(kLibrary) || !by.at(kLibrary).solved()))
        missed += " " + problem;
    if (peer == kIpoptLimitedMemory)
      std::fprintf(out, "  solved by %s, not by %s:%s\n", peer.c_str(), kLibrary,
                   missed.empty() ? " none" : missed.c_str());
  }

  std::fprintf(out, "\n== Time against size on the scalable families (seconds; * not solved) ==\n");
  std::fprintf(out, "  %-18s %8s", "problem", "n");
  for (const std::string& solver : s.solvers) std::fprintf(out, " %13s", solver.c_str());
  std::fprintf(out, "  %s growth exponent\n", kLibrary);
  std::map<std::string, const RunResult*> previous;
  for (const std::string& problem : order) {
    if (!t.count(problem)) continue;
    const auto& by = t.at(problem);
    const RunResult& any = by.begin()->second;
    if (any.family.rfind("hs", 0) == 0 || any.family.empty()) continue;
    std::fprintf(out, "  %-18s %8lld", problem.c_str(), static_cast<long long>(any.n));
    for (const std::string& solver : s.solvers) {
      if (!by.count(solver)) {
        std::fprintf(out, " %13s", "-");
        continue;
      }
      const RunResult& r = by.at(solver);
      std::fprintf(out, " %12.4f%c", r.wall, r.solved() ? ' ' : '*');
    }
    if (by.count(kLibrary)) {
      const RunResult& r = by.at(kLibrary);
      const RunResult* p = previous[r.family];
      if (p && p->solved() && r.solved())
        std::fprintf(out, "  %.2f",
                     std::log(time_of(r) / time_of(*p)) /
                         std::log(static_cast<double>(r.n) / static_cast<double>(p->n)));
      previous[r.family] = &r;
    }
    std::fprintf(out, "\n");
  }

  // The QP share comes from the library's own clock, which ticks coarsely: on solves of a few
  // tenths of a second it is noise.
  std::fprintf(out,
               "\n== Where the library's time goes (host evaluations, QP steps with their LU "
               "work by the library's coarse clock, rest of the SQP loop and set-up) ==\n");
  for (const std::string& problem : order) {
    if (!t.count(problem) || !t.at(problem).count(kLibrary)) continue;
    const RunResult& r = t.at(problem).at(kLibrary);
    if (r.family.rfind("hs", 0) == 0 || r.wall < 1.0e-3) continue;
    const double rest = std::max(0.0, r.wall - r.evaluation - r.qp);
    std::fprintf(out, "  %-18s %9.4f s  evaluations %5.1f%%  QP %5.1f%%  rest %5.1f%%\n",
                 problem.c_str(), r.wall, 100.0 * r.evaluation / r.wall, 100.0 * r.qp / r.wall,
                 100.0 * rest / r.wall);
  }

  if (machine.file_mbs > 0.0)
    std::fprintf(out,
                 "\n  this machine: a streaming loop moves %.1f GB/s; file writes of 1 MiB go at "
                 "%.0f MB/s\n",
                 machine.memory_gbs, machine.file_mbs);

  // The report's cost: the same solve with and without it (print frequency 1 and 0). Its rate
  // is its bytes over the time it adds; the two runs must agree on the iterations. The ratio of
  // processor times stands beside the wall clock's: other work on a shared machine moves it far
  // less.
  std::fprintf(out, "\n== The solver report (%s at print frequency 1 against %s) ==\n", kLibrary,
               kLibraryQuiet);
  std::fprintf(out, "  %-18s %12s %10s %10s %7s %7s %10s %9s %9s\n", "problem", "report MB",
               "pf1 s", "pf0 s", "ratio", "share", "MB/s", "cpu ratio", "cpu MB/s");
  for (const std::string& problem : order) {
    if (!t.count(problem)) continue;
    const auto& by = t.at(problem);
    if (!by.count(kLibrary) || !by.count(kLibraryQuiet)) continue;
    const RunResult &on = by.at(kLibrary), &off = by.at(kLibraryQuiet);
    if (on.family.rfind("hs", 0) == 0 || !on.success || !off.success) continue;
    const double extra = on.wall - off.wall, mb = static_cast<double>(on.report_bytes) / 1.0e6;
    std::fprintf(out, "  %-18s %12.1f %10.4f %10.4f %7.3f %6.1f%% ", problem.c_str(), mb, on.wall,
                 off.wall, time_of(on) / time_of(off), 100.0 * std::max(extra, 0.0) / time_of(on));
    const auto rate = [&](double seconds) {
      if (seconds > 0.0)
        std::fprintf(out, "%10.0f", mb / seconds);
      else
        std::fprintf(out, "%10s", "-");
    };
    rate(extra);
    if (on.cpu > 0.0 && off.cpu > 0.0) {
      std::fprintf(out, " %9.3f", on.cpu / off.cpu);
      rate(on.cpu - off.cpu);
    }
    if (on.iterations != off.iterations || on.objective != off.objective)
      std::fprintf(out, "  (runs differ: %lld and %lld iterations)",
                   static_cast<long long>(on.iterations), static_cast<long long>(off.iterations));
    std::fprintf(out, "\n");
  }
}

// Time against size per family and solver, for gnuplot; the plot itself when gnuplot is there.
void plot(const Table& t, const std::vector<std::string>& order, const Settings& s) {
  const fs::path data = s.out / "time_vs_size.dat";
  std::ofstream d(data);
  std::set<std::string> families;
  for (const std::string& problem : order) {
    if (!t.count(problem)) continue;
    for (const auto& [solver, r] : t.at(problem))
      if (r.family.rfind("hs", 0) != 0 && !r.family.empty() && r.solved()) {
        d << r.family << "/" << solver << " " << r.n << " " << r.wall << "\n";
        families.insert(r.family + "/" + solver);
      }
  }
  d.close();
  if (families.empty() || std::system("command -v gnuplot >/dev/null 2>&1") != 0) {
    std::printf("\n(no gnuplot: the table above is the plot's data, also in %s)\n", data.c_str());
    return;
  }
  const fs::path script = s.out / "time_vs_size.gp", png = s.out / "time_vs_size.png";
  std::ofstream g(script);
  g << "set terminal png size 1000,700\nset output '" << png.string() << "'\n"
    << "set logscale xy\nset xlabel 'variables'\nset ylabel 'seconds'\nset key left top\n"
    << "set title 'Whole-solve time against size'\nplot ";
  bool first = true;
  for (const std::string& f : families) {
    g << (first ? "" : ", ") << "'" << data.string() << "' using 2:(strcol(1) eq '" << f
      << "' ? $3 : 1/0) with linespoints title '" << f << "'";
    first = false;
  }
  g << "\n";
  g.close();
  if (std::system(("gnuplot '" + script.string() + "' 2>/dev/null").c_str()) == 0)
    std::printf("\nplot: %s\n", png.c_str());
  else
    std::printf("\n(gnuplot failed: the plot's data is in %s)\n", data.c_str());
}

}  // namespace
}  // namespace vuk::bench

int main(int argc, char** argv) {
  using namespace vuk::bench;
  Settings s;
  bool smoke = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--max-n")
      s.max_n = std::atoll(next().c_str());
    else if (a == "--cpu-limit")
      s.cpu_limit = std::atof(next().c_str());
    else if (a == "--solvers")
      s.solvers = split(next());
    else if (a == "--only")
      s.only = split(next());
    else if (a == "--out")
      s.out = next();
    else if (a == "--smoke")
      smoke = true;
    else if (a == "--vuk-ini")
      s.vuk_ini = fs::absolute(next());
    else if (a == "--lu-data-file")
      s.lu_data_file = true;
    else {
      std::fprintf(
          stderr,
          "usage: bench_solve [--max-n N] [--cpu-limit S] [--solvers vuk,vuk-pf0,ipopt-lbfgs,ipopt]"
          " [--only P,Q] [--smoke] [--out DIR] [--vuk-ini FILE] [--lu-data-file]\n");
      return 2;
    }
  }
  if (smoke) {
    // A few seconds in CI: small problems of every kind; the ratios are printed, not judged.
    if (s.only.empty())
      s.only = {"HS006",          "HS035",      "HS071",      "HS077",
                "vdpol-99",       "chain-100",  "recon-102",  "recycle-opt-98",
                "recycle-sim-98", "gasoil-233", "HS071-host", "recycle-chain-1"};
    s.cpu_limit = std::min(s.cpu_limit, 30.0);
  }
  const std::vector<std::string> order = s.only.empty() ? problem_names(s.max_n) : s.only;
  std::filesystem::create_directories(s.out);
  std::FILE* results = std::fopen((s.out / "results.txt").c_str(), "w");
  Table table;
  for (const std::string& problem : order) {
    for (const std::string& solver : s.solvers) {
      const RunResult r = isolated_run(problem, solver, s);
      table[problem][solver] = r;
      std::printf("%s\n", r.line().c_str());
      std::fflush(stdout);
      if (results) std::fprintf(results, "%s\n", r.line().c_str());
    }
  }
  if (results) std::fclose(results);
  // The machine's rates, beside the runs (skipped in the smoke run: it takes a second or two).
  const MachineRates machine = smoke ? MachineRates{} : measure_machine(s.out);
  print_summary(table, order, s, machine, stdout);
  if (std::FILE* f = std::fopen((s.out / "summary.txt").c_str(), "w")) {
    print_summary(table, order, s, machine, f);
    std::fclose(f);
  }
  plot(table, order, s);
  return 0;
}
