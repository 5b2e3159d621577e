// The loader demo of examples/loader end to end: its library is made again by
// the screen tool from the ANSI art and must equal the one kept there; then
// demo.sh runs under build/mirtax in child mode on the headless PC with
// scripted keys through the full-screen menu, the bar menu and the scroll-in
// page, and the dumps show each screen, the highlighted choices and the
// answers in the result area.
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

namespace sqz::e2e {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

constexpr auto kHangLimit = std::chrono::seconds(120);
const fs::path kExamples = fs::path(PCHOST_SOURCE_DIR) / "examples" / "loader";
const fs::path kLoader = fs::path(PCHOST_BINARY_DIR) / "mirtax";
const fs::path kTool = fs::path(PCHOST_BINARY_DIR) / "sqz";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Lines splitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class Scratch {
 public:
  Scratch() {
    std::string tmpl = (fs::temp_directory_path() / "sqz-demo-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~Scratch() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Runs `argv` in `directory` with the test's environment less its PCHOST_
// settings, plus `extra`; the exit status, or -1 when it hung.
int run(const std::vector<std::string>& words, const fs::path& directory, const Lines& extra) {
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "PCHOST_", 7) != 0) variables.push_back(*e);
  variables.insert(variables.end(), extra.begin(), extra.end());
  std::vector<char*> argv, envp;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  std::string errors = (directory / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int failed = posix_spawn(&pid, words[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed) {
    ADD_FAILURE() << "cannot start " << words[0] << ": " << std::strerror(failed);
    return -1;
  }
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

// One dump: the screen rows and attribute rows are 1-based here.
struct Dump {
  explicit Dump(const std::string& text) : lines(splitLines(text)) {}
  bool complete() const { return lines.size() >= 55; }
  const std::string& end() const { return lines[0]; }
  std::string row(int r) const { return lines[size_t(2 + r)]; }
  int attribute(int r, int c) const {
    return std::stoi(lines[size_t(28 + r)].substr(size_t(2 * (c - 1)), 2), nullptr, 16);
  }
  std::string item(const std::string& name) const {
    for (const std::string& line : lines)
      if (line.rfind(name + ":", 0) == 0) return line.substr(name.size() + 2);
    return "";
  }
  Lines lines;
};

class Demo : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kTool)) GTEST_SKIP() << kTool << " is not built";
    for (const char* name : {"demo.sh", "make_demo.sh", "mainmenu.ans", "barmenu.ans", "page.ans"})
      fs::copy_file(kExamples / name, scratch.path() / name);
  }
  Scratch scratch;
};

TEST_F(Demo, TheToolMakesTheLibraryKeptWithTheExamples) {
  ASSERT_EQ(run({"/bin/sh", "make_demo.sh", kTool.string()}, scratch.path(), {}), 0)
      << readFile(scratch.path() / "stderr");
  std::string made = readFile(scratch.path() / "DEMO.LIB");
  ASSERT_FALSE(made.empty());
  EXPECT_TRUE(made == readFile(kExamples / "DEMO.LIB"))
      << "examples/loader/DEMO.LIB is not what make_demo.sh makes from the art";
}

TEST_F(Demo, MenusChoicesAndTheScrollInPage) {
  if (!fs::exists(kLoader)) GTEST_SKIP() << kLoader << " is not built";
  ASSERT_EQ(run({"/bin/sh", "make_demo.sh", kTool.string()}, scratch.path(), {}), 0);
  // Main menu: Enter on item 1 opens the bar menu; two steps right and Enter
  // choose BLUE; Enter leaves the band; "s" chooses the page by its hot key;
  // Enter goes back to the menu, which starts on item 2; "e" ends the demo.
  std::string dump = (scratch.path() / "dump").string();
  int status = run({kLoader.string(), "/C=\"sh demo.sh\""}, scratch.path(),
                   {"PCHOST_DISPLAY=headless", "PCHOST_DUMP=" + dump,
                    "PCHOST_DRIVE_C=" + scratch.path().string(),
                    "PCHOST_KEYS=<Enter><dump><Right><Right><Enter><dump><Enter>s<dump><Enter>"
                    "<dump>e"});
  ASSERT_EQ(status, 0) << readFile(scratch.path() / "stderr");

  Dump bar(readFile(dump + ".1"));
  ASSERT_TRUE(bar.complete()) << "no dump of the bar menu; the last one:\n" << readFile(dump);
  EXPECT_NE(bar.row(18).find("RED    GREEN    BLUE    CYAN    BACK"), std::string::npos);
  EXPECT_NE(bar.row(8).find("Bar menu of colours"), std::string::npos);
  EXPECT_EQ(bar.attribute(8, 28), 0x71);   // the main menu's choice stays marked
  EXPECT_EQ(bar.attribute(18, 21), 0x4F);  // the bar menu's bar on RED
  EXPECT_EQ(bar.attribute(18, 25), 0x4F);
  EXPECT_EQ(bar.attribute(18, 26), 0x30);
  EXPECT_EQ(bar.item("int10"), "hooked      int17: bios");

  Dump band(readFile(dump + ".2"));
  ASSERT_TRUE(band.complete());
  EXPECT_NE(band.row(21).find("Blue was chosen. Press Enter."), std::string::npos);
  EXPECT_EQ(band.attribute(20, 10), 0x17);  // CLEAR 19,9,21,70,1
  EXPECT_EQ(band.attribute(18, 37), 0x4F);  // the bar left on BLUE
  EXPECT_EQ(band.attribute(18, 42), 0x4F);
  EXPECT_EQ(band.attribute(18, 36), 0x30);
  // Word mode: result 3, the four letters of BLUE.
  EXPECT_EQ(band.item("ica"), "0304424C554500000000000000000000");

  Dump page(readFile(dump + ".3"));
  ASSERT_TRUE(page.complete());
  EXPECT_NE(page.row(3).find("About this page"), std::string::npos);
  EXPECT_NE(page.row(19).find("Press Enter to go back to the menu"), std::string::npos);
  EXPECT_EQ(page.item("ica"), "02023032000000000000000000000000");

  Dump again(readFile(dump + ".4"));
  ASSERT_TRUE(again.complete());
  EXPECT_EQ(again.attribute(10, 28), 0x71);  // " WITH 2": the bar starts on item 2
  EXPECT_EQ(again.attribute(8, 28), 0x1F);

  Dump last(readFile(dump));
  ASSERT_TRUE(last.complete());
  EXPECT_EQ(last.end(), "end: exit 0");
  EXPECT_EQ(last.row(1).substr(0, 31), "Demo ended (last colour: BLUE).");
  EXPECT_EQ(last.item("ica"), "03023033000000000000000000000000");
  EXPECT_EQ(last.item("int10"), "bios      int17: bios");
}

}  // namespace
}  // namespace sqz::e2e
