#include "platform/fortran/system_clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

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
  if (is_clear_command(command)) {
    // The console command "CLS" does not exist here: send the terminal's own
    // cursor-home and clear-screen sequence, which a non-terminal simply stores.
    std::fflush(nullptr);
    std::fputs("\x1b[H\x1b[2J", stdout);
    std::fflush(stdout);
    return 0;
  }
  const std::string text(command);
  std::fflush(nullptr);
  return std::system(text.c_str());
}

void set_command_runner(CommandRunner runner) {
  command_runner() = std::move(runner);
}

}  // namespace vuk::fortran
