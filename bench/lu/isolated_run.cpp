#include "isolated_run.h"

#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vuk::bench {

namespace {

// The numbers of a LibraryRun and the next step, as the child sends them.
struct Snapshot {
  double first[4];
  double ms[4];
  int repetitions[4];
  double fill;
  double peak_mb;
  double residual[4];
  int next;
};

// A field in kB of a file like /proc/self/status ("VmRSS", "VmHWM") or /proc/meminfo
// ("MemAvailable"); NaN when the system does not say.
double field_kb(const char* path, const char* field) {
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) return NAN;
  char line[256];
  double kb = NAN;
  const std::size_t len = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, field, len) == 0 && line[len] == ':') {
      kb = std::strtod(line + len + 1, nullptr);
      break;
    }
  }
  std::fclose(f);
  return kb;
}

double status_kb(const char* field) {
  return field_kb("/proc/self/status", field);
}

// The child's resident memory when the peak was last restarted.
double start_kb = NAN;

}  // namespace

void restart_memory_peak() {
  // Free memory the parent left in the heap would be taken again without a fault and never
  // show in the resident set: give it back first.
  ::malloc_trim(0);
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);  // resets the peak (VmHWM) to the current resident set
    std::fclose(f);
  }
  start_kb = status_kb("VmRSS");
}

namespace {

double memory_peak_mb() {
  return std::max(0.0, status_kb("VmHWM") - start_kb) / 1024.0;
}

constexpr char kSnapshotTag = 'S', kTextTag = 'T';

void write_all(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, p, size);
    if (written <= 0) _exit(3);
    p += written;
    size -= static_cast<std::size_t>(written);
  }
}

void send_snapshot(int fd, const LibraryRun& run, int next) {
  Snapshot s{};
  for (std::size_t p = 0; p < 4; ++p) {
    s.first[p] = run.time[p].first;
    s.ms[p] = run.time[p].ms;
    s.repetitions[p] = run.time[p].repetitions;
    s.residual[p] = run.residual[p];
  }
  s.fill = run.fill;
  s.peak_mb = memory_peak_mb();
  s.next = next;
  write_all(fd, &kSnapshotTag, 1);
  write_all(fd, &s, sizeof s);
}

// The failure, then each remark, one a line: its number of calls, a space and its text.
void send_text(int fd, const LibraryRun& run) {
  std::string text = run.failure;
  for (const auto& [remark, calls] : run.remarks) {
    text += "\n" + std::to_string(calls) + " " + remark;
  }
  const std::uint64_t size = text.size();
  write_all(fd, &kTextTag, 1);
  write_all(fd, &size, sizeof size);
  write_all(fd, text.data(), text.size());
}

// Reads what the child sends until it closes the pipe or the time is up; false on time-out.
bool receive(int fd, double limit_seconds, std::vector<char>& bytes) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::duration<double>(limit_seconds);
  char buffer[65536];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
}

const char* step_name(int step) {
  return step == kCheckingRefactor ? "the solves on the refactorised factors" : kPhases[step];
}

}  // namespace

void touch_fresh_memory(std::size_t bytes) {
  // Never more than half of what the system has free: the throw-away child must not press
  // the system into reclaiming memory, or be killed for it.
  const double available_kb = field_kb("/proc/meminfo", "MemAvailable");
  if (!std::isnan(available_kb)) {
    bytes = std::min(bytes, static_cast<std::size_t>(available_kb / 2) * 1024);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = ::fork();
  if (child < 0) return;
  if (child == 0) {
    void* const m =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) _exit(1);
#if defined(MADV_HUGEPAGE)
    ::madvise(m, bytes, MADV_HUGEPAGE);  // fewer faults in this child; the pages are the same
#endif
    volatile char* const p = static_cast<char*>(m);
    for (std::size_t at = 0; at < bytes; at += 4096) p[at] = 1;
    _exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

LibraryRun run_isolated(const std::function<LibraryRun(const ProgressReport&)>& work,
                        double limit_seconds) {
  LibraryRun out;
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) {
    out.failure = "no pipe for the child process";
    return out;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = ::fork();
  if (child < 0) {
    out.failure = "no child process";
    return out;
  }
  if (child == 0) {
    ::close(pipe_fds[0]);
    const int fd = pipe_fds[1];
    restart_memory_peak();
    const LibraryRun result =
        work([fd](const LibraryRun& so_far, int next) { send_snapshot(fd, so_far, next); });
    send_snapshot(fd, result, -1);
    send_text(fd, result);
    ::close(fd);
    _exit(0);  // no destructors or stdio flushes of the parent's state
  }

  ::close(pipe_fds[1]);
  std::vector<char> bytes;
  const bool ended = receive(pipe_fds[0], limit_seconds, bytes);
  ::close(pipe_fds[0]);
  if (!ended) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);

  int next = kFactor;
  bool complete = false;
  for (std::size_t at = 0; at < bytes.size();) {
    const char tag = bytes[at++];
    if (tag == kSnapshotTag && at + sizeof(Snapshot) <= bytes.size()) {
      Snapshot s;
      std::memcpy(&s, bytes.data() + at, sizeof s);
      at += sizeof s;
      for (std::size_t p = 0; p < 4; ++p) {
        out.time[p] = {s.first[p], s.ms[p], s.repetitions[p]};
        out.residual[p] = s.residual[p];
      }
      out.fill = s.fill;
      out.peak_mb = s.peak_mb;
      next = s.next;
    } else if (tag == kTextTag && at + sizeof(std::uint64_t) <= bytes.size()) {
      std::uint64_t size = 0;
      std::memcpy(&size, bytes.data() + at, sizeof size);
      at += sizeof size;
      std::string text(bytes.data() + at, std::min<std::size_t>(size, bytes.size() - at));
      at += text.size();
      std::size_t line_end = text.find('\n');
      out.failure = text.substr(0, line_end);
      while (line_end != std::string::npos) {
        const std::size_t start = line_end + 1;
        line_end = text.find('\n', start);
        const std::string line = text.substr(start, line_end - start);
        const std::size_t space = line.find(' ');
        out.remarks.emplace_back(line.substr(space == std::string::npos ? line.size() : space + 1),
                                 std::atoi(line.c_str()));
      }
      complete = true;
    } else {
      break;
    }
  }
  if (complete) return out;
  const std::string step = next >= 0 ? step_name(next) : "its report";
  if (!ended) {
    out.failure = "still running after " + std::to_string(static_cast<int>(limit_seconds)) +
                  " s, in " + step + ": stopped";
  } else if (WIFSIGNALED(status)) {
    out.failure = "crashed with signal " + std::to_string(WTERMSIG(status)) + " (" +
                  strsignal(WTERMSIG(status)) + ") in " + step;
  } else {
    out.failure = "ended with exit status " + std::to_string(WEXITSTATUS(status)) + " in " + step;
  }
  return out;
}

}  // namespace vuk::bench
