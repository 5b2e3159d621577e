// Runs of build/quillo FILE /DR on the headless PC: a help source on a drive
// of its own is compiled and shown, keys come from a key script, and the
// screens left by "<dump>" are read back cell by cell.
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
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quillo::testing {

namespace fs = std::filesystem;

// One dumped machine state: the 25 x 80 cells as UTF-8 glyphs and attributes.
struct DumpedScreen {
  std::string end;                              // the "end:" line
  std::vector<std::vector<std::string>> glyph;  // [row][column], 0-based
  std::vector<std::vector<unsigned>> attribute;

  bool valid() const { return glyph.size() == 25 && attribute.size() == 25; }
  // Row r (0-based) as text; glyphs outside ASCII stay UTF-8.
  std::string row(size_t r) const {
    std::string s;
    if (r < glyph.size())
      for (const std::string& g : glyph[r]) s += g;
    return s;
  }
  std::string text() const {
    std::string s;
    for (size_t r = 0; r < glyph.size(); ++r) s += row(r) + "\n";
    return s;
  }
  // The characters of every cell in `attr`, in reading order.
  std::string inAttribute(unsigned attr) const {
    std::string s;
    for (size_t r = 0; r < attribute.size() && r < glyph.size(); ++r)
      for (size_t c = 0; c < attribute[r].size() && c < glyph[r].size(); ++c)
        if (attribute[r][c] == attr) s += glyph[r][c];
    return s;
  }
  bool shows(const std::string& piece) const { return text().find(piece) != std::string::npos; }
};

inline std::vector<std::string> SplitGlyphs(const std::string& line) {
  std::vector<std::string> glyphs;
  for (size_t i = 0; i < line.size();) {
    auto lead = uint8_t(line[i]);
    size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    glyphs.push_back(line.substr(i, n));
    i += n;
  }
  return glyphs;
}

inline DumpedScreen ReadDump(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  DumpedScreen d;
  if (lines.size() < 3 + 25 + 1 + 25) return d;
  d.end = lines[0];
  for (size_t r = 0; r < 25; ++r) {
    d.glyph.push_back(SplitGlyphs(lines[3 + r]));
    std::vector<unsigned> attrs;
    const std::string& hex = lines[29 + r];
    for (size_t c = 0; c + 1 < hex.size(); c += 2)
      attrs.push_back(unsigned(std::stoul(hex.substr(c, 2), nullptr, 16)));
    d.attribute.push_back(attrs);
  }
  return d;
}

// A scratch directory with drive C: in it.
class ViewerRun {
 public:
  ViewerRun() {
    std::string tmpl = (fs::temp_directory_path() / "quillo-viewer-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
    fs::create_directory(drive());
  }
  ~ViewerRun() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  ViewerRun(const ViewerRun&) = delete;
  ViewerRun& operator=(const ViewerRun&) = delete;

  fs::path drive() const { return path_ / "c"; }
  void put(const std::string& name, const std::string& text) const {
    std::ofstream(drive() / name, std::ios::binary) << text;
  }

  // Runs quillo with `args` and the key script; the exit status (-1 when it
  // hung and was killed).
  int run(const std::vector<std::string>& args, const std::string& keys,
          const std::vector<std::string>& extraEnvironment = {}) {
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "PCHOST_", 7) != 0) variables.push_back(*e);
    variables.push_back("PCHOST_DISPLAY=headless");
    variables.push_back("PCHOST_DUMP=" + (path_ / "dump").string());
    variables.push_back("PCHOST_DRIVE_C=" + drive().string());
    variables.push_back("PCHOST_KEYS=" + keys);
    for (const std::string& v : extraEnvironment) variables.push_back(v);
    for (int k = 1; fs::exists(dumpPath(k)); ++k) fs::remove(dumpPath(k));

    std::string program = PCHOST_BINARY_DIR "/quillo";
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
      ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(failed);
      return -1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;;) {
      int raw = 0;
      pid_t done = waitpid(pid, &raw, WNOHANG);
      if (done == pid) return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      if (done < 0 || std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &raw, 0);
        ADD_FAILURE() << "quillo hung";
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Compiles and shows `source` (written as NAME.HLS) with the key script.
  int show(const std::string& name, const std::string& source, const std::string& keys) {
    put(name + ".HLS", source);
    return run({name + ".HLS", "/DR"}, keys);
  }

  // The state at the k-th "<dump>" of the script, or the final one (k = 0).
  DumpedScreen dump(int k = 0) const { return ReadDump(dumpPath(k)); }

 private:
  fs::path dumpPath(int k) const {
    return k == 0 ? path_ / "dump" : path_ / ("dump." + std::to_string(k));
  }
  fs::path path_;
};

// Lines joined with CR LF.
inline std::string HelpSource(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view line : lines) {
    s += line;
    s += "\r\n";
  }
  return s;
}

}  // namespace quillo::testing
