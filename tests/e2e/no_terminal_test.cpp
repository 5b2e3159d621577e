// Every program on the PC run without a terminal and without a headless key script
// (`quillo FILE </dev/null >out`) says what it needs and ends with status 2,
// leaving the file it was given alone.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Outcome {
  int status = -1;
  std::string out, errors;
};

// Runs build/NAME with `args`, standard input /dev/null, output and errors
// into files, and none of the PC's settings in the environment.
Outcome runWithoutTerminal(const std::string& name, const std::vector<std::string>& args,
                           const fs::path& scratch) {
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "PCHOST_", 7) != 0) variables.push_back(*e);
  std::string program = PCHOST_BINARY_DIR "/" + name;
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  fs::path out = scratch / "out", errors = scratch / "errors";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, scratch.c_str());
  Outcome run;
  pid_t pid = 0;
  int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed) {
    ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(failed);
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = readFile(out);
  run.errors = readFile(errors);
  return run;
}

TEST(NoTerminal, EveryProgramSaysWhatItNeedsAndEndsWithTwo) {
  fs::path scratch = fs::path(::testing::TempDir()) / ("no-terminal-" + std::to_string(getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const std::string source = "!CATEGORY=MAIN \"Main\"\r\n Some text.\r\n";
  std::ofstream(scratch / "DOC.HLS", std::ios::binary) << source;

  const struct {
    std::string program;
    std::vector<std::string> args;
  } cases[] = {{"quillo", {"DOC.HLS"}}, {"quillo", {}}, {"mirtax", {}}};
  for (const auto& c : cases) {
    Outcome run = runWithoutTerminal(c.program, c.args, scratch);
    EXPECT_EQ(run.status, 2) << c.program;
    EXPECT_EQ(run.out, "") << c.program;
    EXPECT_EQ(run.errors, c.program +
                              ": needs a terminal, or a headless run with a key script "
                              "(PCHOST_DISPLAY=headless, PCHOST_KEYS or PCHOST_KEYS_FILE)\n")
        << c.program;
  }
  EXPECT_EQ(readFile(scratch / "DOC.HLS"), source);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(scratch))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DOC.HLS", "errors", "out"}));
  fs::remove_all(scratch);
}

}  // namespace
