// The run-time's services from the operating system: local date and time of day, environment
// variables and system commands. Every date and time the library uses comes from here, so a
// test can fix them, and a test can observe a system command instead of running it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vuk::fortran {

// Local date and time of day, as the run-time's date and time queries give them.
struct DateTime {
  int year = 1990;
  int month = 1;  // 1 to 12
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

// The current local date and time (or what the installed source gives).
DateTime now();

// Replaces the source of now(); an empty function restores the system clock.
using TimeSource = std::function<DateTime()>;
void set_time_source(TimeSource source);

// The value of an environment variable; nullopt when it is unset.
std::optional<std::string> get_env(std::string_view name);

// Runs a command of the operating system and returns its exit status. The command "CLS"
// (clear the console) runs the system's own clear command where the shell lacks "CLS": only
// when standard output is a terminal and the program exists, else it does nothing.
int system_command(std::string_view command);

// Replaces the execution of system commands; an empty function restores it.
using CommandRunner = std::function<int(std::string_view)>;
void set_command_runner(CommandRunner runner);

}  // namespace vuk::fortran
