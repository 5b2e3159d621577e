// Starting a program as a child of the test and waiting for it: standard
// input from /dev/null, output and errors to files, its own environment and
// working directory, and a hang limit.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace harness {

// Far beyond what a run needs; only a hung program gets near it.
constexpr auto kHangLimit = std::chrono::seconds(120);

// The test's environment without any PCHOST_ setting.
inline std::vector<std::string> environmentWithoutPcSettings() {
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "PCHOST_", 7) != 0) variables.push_back(*e);
  return variables;
}

// How a program is started: standard input is /dev/null, output and errors go
// to the files named (/dev/null when empty), and it starts in
// `workingDirectory` (the test's own when empty).
struct Start {
  std::string program;
  std::vector<std::string> args;
  std::vector<std::string> variables;
  std::filesystem::path output, errors, workingDirectory;
};

// Starts `start`; its process, or 0 (with a test failure) when it cannot start.
inline pid_t spawnProgram(const Start& start) {
  std::vector<std::string> words = {start.program}, variables = start.variables;
  words.insert(words.end(), start.args.begin(), start.args.end());
  std::vector<char*> argv, envp;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  auto writeTo = [](const std::filesystem::path& file) {
    return file.empty() ? "/dev/null" : file.c_str();
  };
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, writeTo(start.output), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  if (!start.workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, start.workingDirectory.c_str());
  posix_spawn_file_actions_addopen(&actions, 2, writeTo(start.errors), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  int failed =
      posix_spawn(&pid, start.program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed) {
    ADD_FAILURE() << "cannot start " << start.program << ": " << std::strerror(failed);
    return 0;
  }
  return pid;
}

// Waits for `pid` to end: its exit status, 128 + signal, or -1 when it was
// still running after kHangLimit (it is killed then).
inline int waitForEnd(pid_t pid) {
  auto deadline = std::chrono::steady_clock::now() + kHangLimit;
  for (;;) {
    int raw = 0;
    pid_t done = waitpid(pid, &raw, WNOHANG);
    if (done == pid) return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    if (done < 0 || std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace harness
