// Whole runs of the built programs (build/quillo, build/mirtax) on the
// headless PC: a scratch drive C:, the run with its settings and keys, and
// the dump read back.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace pcrun {

namespace fs = std::filesystem;
using Environment = std::vector<std::pair<std::string, std::string>>;
using Lines = std::vector<std::string>;

constexpr auto kHangLimit = std::chrono::seconds(120);

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The host file of a DOS name in `directory`: new files get lower-case host
// names, so the name is matched without regard to case.
inline fs::path hostFile(const fs::path& directory, const std::string& name) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(directory, ignored)) {
    std::string a = entry.path().filename().string(), b = name;
    if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
          return std::tolower(static_cast<unsigned char>(x)) ==
                 std::tolower(static_cast<unsigned char>(y));
        }))
      return entry.path();
  }
  return directory / name;
}

inline void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline Lines splitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A scratch directory for one run, removed with the test.
class Scratch {
 public:
  Scratch() {
    std::string tmpl = (fs::temp_directory_path() / "pc-e2e-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
    fs::create_directory(drive());
  }
  ~Scratch() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  fs::path path() const { return path_; }
  // Drive C: of the runs that do not say otherwise.
  fs::path drive() const { return path_ / "c"; }
  // A file in drive C:; scripts are made executable.
  fs::path put(const std::string& name, const std::string& bytes) const {
    fs::path file = drive() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
    return file;
  }
  // The names in drive C:, sorted.
  Lines driveEntries() const {
    Lines names;
    for (const auto& entry : fs::directory_iterator(drive()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
};

struct Outcome {
  int status = -1;  // exit status; 128 + signal; -1 when it hung
  std::string errors;
  Lines dump;

  // Row r (0-24) of the dumped screen, as UTF-8 glyphs.
  std::string row(size_t r) const { return dump.size() > 3 + r ? dump[3 + r] : ""; }
  // Attribute byte of row r, column c (both from 0).
  unsigned attribute(size_t r, size_t c) const {
    if (dump.size() <= 29 + r) return 0x100;
    return unsigned(std::stoul(dump[29 + r].substr(2 * c, 2), nullptr, 16));
  }
  Lines errorLines() const { return splitLines(errors); }
  // The first dump line that begins with `key`.
  std::string item(const std::string& key) const {
    for (const std::string& line : dump)
      if (line.rfind(key, 0) == 0) return line;
    return "";
  }
  bool screenHas(const std::string& text) const {
    for (size_t r = 0; r < 25; ++r)
      if (row(r).find(text) != std::string::npos) return true;
    return false;
  }
};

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
  Lines args;
  std::vector<std::string> variables;
  fs::path output, errors, workingDirectory;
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

  auto writeTo = [](const fs::path& file) { return file.empty() ? "/dev/null" : file.c_str(); };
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

// Runs the built program `name` headless with `args`: drive C: is the scratch
// drive unless `env` names another, and no other PCHOST_ setting of the test
// reaches it. `workingDirectory`: the host directory it starts in (the test's
// own when empty).
inline Outcome runBuilt(const std::string& name, const Scratch& scratch, const Lines& args,
                        const Environment& env = {}, const fs::path& workingDirectory = {}) {
  std::vector<std::string> variables = environmentWithoutPcSettings();
  variables.push_back("PCHOST_DISPLAY=headless");
  variables.push_back("PCHOST_DUMP=" + (scratch.path() / "dump").string());
  bool driveGiven = false;
  for (const auto& [name, value] : env) {
    if (name == "PCHOST_DRIVE_C") driveGiven = true;
    if (!(name == "PCHOST_DRIVE_C" && value.empty())) variables.push_back(name + "=" + value);
  }
  if (!driveGiven) variables.push_back("PCHOST_DRIVE_C=" + scratch.drive().string());

  Outcome run;
  fs::path errors = scratch.path() / "stderr";
  pid_t pid =
      spawnProgram({PCHOST_BINARY_DIR "/" + name, args, variables, {}, errors, workingDirectory});
  if (pid == 0) return run;
  run.status = waitForEnd(pid);
  run.errors = readFile(errors);
  run.dump = splitLines(readFile(scratch.path() / "dump"));
  return run;
}

inline Outcome runQuillo(const Scratch& scratch, const Lines& args, const Environment& env = {},
                         const fs::path& workingDirectory = {}) {
  return runBuilt("quillo", scratch, args, env, workingDirectory);
}

inline Outcome runMirtax(const Scratch& scratch, const Lines& args, const Environment& env = {}) {
  return runBuilt("mirtax", scratch, args, env);
}

// Rows of a dump file written by a <dump> key.
inline Lines dumpRows(const Scratch& scratch, int n) {
  Lines lines = splitLines(readFile(scratch.path() / ("dump." + std::to_string(n))));
  Lines rows;
  for (size_t r = 3; r < 28 && r < lines.size(); ++r) rows.push_back(lines[r]);
  return rows;
}

inline bool shows(const Lines& rows, const std::string& text) {
  for (const std::string& row : rows)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

// A help source of two categories that link to each other.
inline const std::string kTwoLinkedCategories =
    "!CATEGORY=INTRO \"Introduction\"\r\n"
    " Hello, ~(MORE)more~.\r\n"
    "!CATEGORY=MORE \"More\"\r\n"
    " Back to ~(INTRO)the start~.\r\n";

inline bool installed(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

}  // namespace pcrun
