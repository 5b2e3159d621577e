#include "tests/e2e/probe_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace pc::e2e {

namespace {

// Far beyond what a run needs; only a hung program gets near it.
constexpr auto kHangLimit = std::chrono::seconds(120);

// Every scratch directory of this test process lies in one root, removed at exit.
class ScratchRoot {
 public:
  ScratchRoot() {
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/pcprobe-e2e-XXXXXX";
    if (!mkdtemp(path_.data())) path_.clear();
  }
  ~ScratchRoot() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::string fresh() {
    if (path_.empty()) throw std::runtime_error("cannot make a scratch directory");
    std::string dir = path_ + "/" + std::to_string(++count_);
    std::filesystem::create_directory(dir);
    return dir;
  }

 private:
  std::string path_;
  int count_ = 0;
};

std::string scratchDirectory() {
  static ScratchRoot root;
  return root.fresh();
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int waitFor(pid_t pid) {
  auto deadline = std::chrono::steady_clock::now() + kHangLimit;
  for (;;) {
    int raw = 0;
    pid_t done = waitpid(pid, &raw, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(raw)) return WEXITSTATUS(raw);
      if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
      return -1;
    }
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

std::string ProbeRun::dump(int k) const {
  std::string path = directory + "/dump";
  if (k > 0) path += "." + std::to_string(k);
  return readFile(path);
}

std::vector<std::string> ProbeRun::dumpLines(int k) const {
  std::vector<std::string> lines;
  std::istringstream in(dump(k));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> ProbeRun::printed(int k) const {
  std::vector<std::string> lines = dumpLines(k), rows;
  for (size_t i = 3; i < 28 && i < lines.size(); ++i) {
    std::string row = lines[i];
    row.erase(row.find_last_not_of(' ') + 1);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

ProbeRun runProbe(const std::vector<std::string>& args, const Environment& env) {
  ProbeRun run;
  run.directory = scratchDirectory();

  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "PCHOST_", 7) != 0) variables.push_back(*e);
  variables.push_back("PCHOST_DISPLAY=headless");
  variables.push_back("PCHOST_DUMP=" + run.directory + "/dump");
  for (const auto& [name, value] : env) variables.push_back(name + "=" + value);

  std::string program = PCHOST_BINARY_DIR "/programs/pcprobe";
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  std::string errorsPath = run.directory + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed) throw std::runtime_error("cannot start " + program + ": " + std::strerror(failed));
  run.status = waitFor(pid);
  run.errors = readFile(errorsPath);
  return run;
}

std::string scratchFile(const std::string& text) {
  std::string path = scratchDirectory() + "/file";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace pc::e2e
