// Test helper: reads a file in a new process of this test executable, so that a file written
// by one test is read by a process that starts as a fresh one does, with nothing kept from
// the writer. A role is a function of a directory that returns its complaints (empty when all
// is well); the new process plays it before any test runs and then ends.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace vuk::testing {

inline constexpr const char* kFreshRoleVariable = "VUK_FRESH_ROLE";

using FreshRole = std::function<std::string(const std::string& dir)>;

inline std::map<std::string, FreshRole>& fresh_roles() {
  static std::map<std::string, FreshRole> roles;
  return roles;
}

inline bool register_fresh_role(const std::string& name, FreshRole role) {
  fresh_roles()[name] = std::move(role);
  return true;
}

// Plays the role the environment names, if any, and ends the process with it.
class FreshRoleEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* spec = std::getenv(kFreshRoleVariable);
    if (spec == nullptr) return;
    const std::string s(spec);
    const std::string name = s.substr(0, s.find(':'));
    const std::string dir = s.substr(s.find(':') + 1);
    const auto role = fresh_roles().find(name);
    const std::string complaints =
        role == fresh_roles().end() ? "no role " + name : role->second(dir);
    std::ofstream(dir + "/fresh_role.txt") << complaints;
    std::exit(0);
  }
};

inline ::testing::Environment* const kFreshRoleEnvironment =
    ::testing::AddGlobalTestEnvironment(new FreshRoleEnvironment);

// Plays ROLE on DIR in a new process; returns its complaints, or how it ended abnormally.
inline std::string run_fresh_role(const std::string& role, const std::string& dir) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  env.push_back(std::string(kFreshRoleVariable) + "=" + role + ":" + dir);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // The environments are set up only when a test is selected: the current one is.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string exe = "/proc/self/exe";
  std::string filter =
      std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  char* argv[] = {exe.data(), filter.data(), nullptr};
  std::remove((dir + "/fresh_role.txt").c_str());
  pid_t pid = 0;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
    return "the new process could not be started";
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the new process ended with status " + std::to_string(status);
  std::ifstream in(dir + "/fresh_role.txt");
  if (!in) return "the new process played no role";
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vuk::testing
