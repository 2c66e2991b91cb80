#include "platform/fortran/system_clock.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

#ifndef _WIN32
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace vuk::fortran {
namespace {

TimeSource& time_source() {
  static TimeSource source;
  return source;
}

CommandRunner& command_runner() {
  static CommandRunner runner;
  return runner;
}

DateTime system_now() {
  using namespace std::chrono;
  const auto point = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(point);
  const auto centis = duration_cast<milliseconds>(point.time_since_epoch()).count() % 1000 / 10;
  std::tm local{};
  localtime_r(&seconds, &local);
  DateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.hundredths = static_cast<int>(centis < 0 ? 0 : centis);
  return t;
}

bool is_clear_command(std::string_view command) {
  if (command.size() != 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    const char c = command[i];
    if ((c & ~0x20) != "CLS"[i]) return false;
  }
  return true;
}

#ifndef _WIN32
// The executable NAME in a directory of PATH; empty when there is none.
std::string find_program(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  const std::string_view dirs(path);
  for (std::size_t from = 0; from <= dirs.size();) {
    std::size_t to = dirs.find(':', from);
    if (to == std::string_view::npos) to = dirs.size();
    const std::string dir(dirs.substr(from, to - from));
    const std::string file = (dir.empty() ? std::string(".") : dir) + "/" + std::string(name);
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0)
      return file;
    from = to + 1;
  }
  return {};
}
#endif

// "CLS" clears the console. Where the system has no such command its "clear" program does
// the job, and only on a terminal: output sent to a file or a pipe must not collect control
// sequences, and a system without the program is left alone.
int clear_console() {
#ifdef _WIN32
  std::fflush(nullptr);
  return std::system("cls");
#else
  if (::isatty(STDOUT_FILENO) == 0) return 1;
  const std::string program = find_program("clear");
  if (program.empty()) return 1;
  std::fflush(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return 1;
  int status = 0;
  pid_t done = 0;
  do {
    done = ::waitpid(pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  return done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
#endif
}

}  // namespace

DateTime now() {
  const TimeSource& source = time_source();
  return source ? source() : system_now();
}

void set_time_source(TimeSource source) {
  time_source() = std::move(source);
}

std::optional<std::string> get_env(std::string_view name) {
  const std::string key(name);
  const char* value = std::getenv(key.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

int system_command(std::string_view command) {
  const CommandRunner& runner = command_runner();
  if (runner) return runner(command);
  if (is_clear_command(command)) return clear_console();
  const std::string text(command);
  std::fflush(nullptr);
  return std::system(text.c_str());
}

void set_command_runner(CommandRunner runner) {
  command_runner() = std::move(runner);
}

}  // namespace vuk::fortran
