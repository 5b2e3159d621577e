// Whole runs of build/quillo on the headless PC: the usage text, the title
// window, compiling from DOS with its exit codes and host messages, host
// paths as file names, and the example help source.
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
#include <utility>
#include <vector>

extern char** environ;

namespace quillo::e2e {
namespace {

namespace fs = std::filesystem;
using Environment = std::vector<std::pair<std::string, std::string>>;
using Lines = std::vector<std::string>;

constexpr auto kHangLimit = std::chrono::seconds(120);

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

Lines splitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A scratch directory for one run, removed with the test.
class Scratch {
 public:
  Scratch() {
    std::string tmpl = (fs::temp_directory_path() / "quillo-e2e-XXXXXX").string();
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
};

// Runs build/quillo headless with `args`: drive C: is the scratch drive unless
// `env` names another, and no other PCHOST_ setting of the test reaches it.
Outcome runQuillo(const Scratch& scratch, const Lines& args, const Environment& env = {}) {
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "PCHOST_", 7) != 0) variables.push_back(*e);
  variables.push_back("PCHOST_DISPLAY=headless");
  variables.push_back("PCHOST_DUMP=" + (scratch.path() / "dump").string());
  bool driveGiven = false;
  for (const auto& [name, value] : env) {
    if (name == "PCHOST_DRIVE_C") driveGiven = true;
    if (!(name == "PCHOST_DRIVE_C" && value.empty())) variables.push_back(name + "=" + value);
  }
  if (!driveGiven) variables.push_back("PCHOST_DRIVE_C=" + scratch.drive().string());

  std::string program = PCHOST_BINARY_DIR "/quillo";
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  std::string errorsPath = (scratch.path() / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  Outcome run;
  pid_t pid = 0;
  int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed) {
    ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(failed);
    return run;
  }
  auto deadline = std::chrono::steady_clock::now() + kHangLimit;
  for (;;) {
    int raw = 0;
    pid_t done = waitpid(pid, &raw, WNOHANG);
    if (done == pid) {
      run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      break;
    }
    if (done < 0 || std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.errors = readFile(errorsPath);
  run.dump = splitLines(readFile(scratch.path() / "dump"));
  return run;
}

std::string padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

const std::string kSource =
    "!CATEGORY=INTRO \"Introduction\"\r\n"
    " Hello, ~(MORE)more~.\r\n"
    "!CATEGORY=MORE \"More\"\r\n"
    " Back to ~(INTRO)the start~.\r\n";

TEST(QuilloRun, UsageTextIsExactAndAlsoLeftOnStandardError) {
  Scratch scratch;
  Outcome run = runQuillo(scratch, {"/?"});
  EXPECT_EQ(run.status, 0) << run.errors;
  ASSERT_FALSE(run.dump.empty());
  EXPECT_EQ(run.dump[0], "end: exit 0");
  const Lines expected = {
      " The Quillo 4.1  - Optional command line parameters:",
      std::string(53, '-'),
      "quillo fn /? /m /h /c#:#:#:#:#:#:#:#:#:#:#:#:#:#",
      "",
      "fn    = File name to edit on entry",
      "/?    = Write this info and terminate",
      "/d    = Compile from DOS command line. \"fn\" must be specified.",
      "/dr   = Compile and run from DOS command line. Specify \"fn\".",
      "/m    = Use the mono set of colors, even if a color card is found",
      "/h... = Default name of on-line Help file. eg. /h\\quillo\\quillo.hlp",
      "/c... = Specify up to 14 colors for:",
      "        1..5 = Editor: text, header, block, highlight, border",
      "        6..8 = Messages, Compile window, Status line",
      "        9,10 = Top line highlight, Command help window",
      "      11..14 = Filename window: border, heading, text, cursor",
      "      See color table in F1-Help for color values. 0=use default.",
      "      eg. to change just the editor border to red: /c0:0:0:0:4",
  };
  for (size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(run.row(r), padded(expected[r])) << r;
  EXPECT_EQ(run.row(expected.size()), padded(""));
  EXPECT_EQ(run.errorLines(), expected);
}

TEST(QuilloRun, CompileWithoutFileNameSaysSoAndFails) {
  Scratch scratch;
  for (const char* option : {"/d", "/DR"}) {
    Outcome run = runQuillo(scratch, {option});
    EXPECT_EQ(run.status, 1) << option;
    EXPECT_EQ(run.row(0), padded("No filename specified.")) << option;
    EXPECT_EQ(run.errorLines(), Lines{"No filename specified."}) << option;
  }
}

TEST(QuilloRun, TitleWindowThenTheOnlyCompilingFromDosBox) {
  Scratch scratch;
  Outcome run = runQuillo(scratch, {}, {{"PCHOST_KEYS", "<dump>x<dump><Esc>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  Lines title = splitLines(readFile(scratch.path() / "dump.1"));
  ASSERT_GT(title.size(), 30u);
  // Rows 8-17 (from 1) hold the window, columns 20-63; its inside starts at 21.
  EXPECT_EQ(title[3 + 7].substr(0, 19), std::string(19, ' '));
  EXPECT_NE(title[3 + 9].find("║            "
                              " The Quillo 4.1 "
                              "              ║"),
            std::string::npos)
      << title[3 + 9];
  EXPECT_NE(title[3 + 10].find("║ Creating interactive hypertext documents ║"), std::string::npos)
      << title[3 + 10];
  EXPECT_NE(title[3 + 14].find("║             Any key to start..           ║"), std::string::npos)
      << title[3 + 14];
  EXPECT_EQ(title[29 + 9].substr(38, 4), "1E1E");  // messages colour, row 10 column 20-21

  Lines box = splitLines(readFile(scratch.path() / "dump.2"));
  ASSERT_GT(box.size(), 30u);
  bool shown = false;
  for (size_t r = 3; r < 28; ++r)
    shown |= box[r].find(" Only compiling from DOS is available yet: quillo fn /d   <Esc>") !=
             std::string::npos;
  EXPECT_TRUE(shown) << "no box";
  // After Esc the screen is cleared and the program's name written.
  EXPECT_EQ(run.row(0), padded(" The Quillo 4.1 "));
  EXPECT_EQ(run.row(9), padded(""));
}

TEST(QuilloRun, MonoDisplayOrMonoOptionGivesTheTitleWindowTheMonoColours) {
  Scratch scratch;
  const Environment mono = {{"PCHOST_ADAPTER", "mono"}, {"PCHOST_KEYS", "<dump>x"}};
  struct Case {
    Lines args;
    Environment env;
    std::string attributes;
  };
  const Case cases[] = {
      {{}, {{"PCHOST_KEYS", "<dump>x"}}, "1E1E"},
      {{"/m"}, {{"PCHOST_KEYS", "<dump>x"}}, "7070"},
      {{}, mono, "7070"},
      {{"/c0:0:0:0:0:79"}, {{"PCHOST_KEYS", "<dump>x"}}, "4F4F"},
      {{"/c0:0:0:0:0:79", "/m"}, {{"PCHOST_KEYS", "<dump>x"}}, "7070"},
  };
  for (const Case& c : cases) {
    runQuillo(scratch, c.args, c.env);
    Lines title = splitLines(readFile(scratch.path() / "dump.1"));
    ASSERT_GT(title.size(), 40u);
    EXPECT_EQ(title[29 + 9].substr(38, 4), c.attributes) << (c.args.empty() ? "" : c.args[0]);
  }
}

TEST(QuilloRun, SuccessfulCompilationExitsWithZeroAndLeavesTheHelpFile) {
  Scratch scratch;
  writeFile(scratch.drive() / "GUIDE.HLS", kSource);
  Outcome run = runQuillo(scratch, {"guide", "/d"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  ASSERT_FALSE(run.dump.empty());
  EXPECT_EQ(run.dump[0], "end: exit 0");
  EXPECT_EQ(scratch.driveEntries(), (Lines{"GUIDE.HLS", "guide.hlp"}));
  EXPECT_EQ(readFile(scratch.drive() / "guide.hlp").substr(0, 3), "QV1");
  // The screen as it was before the compilation.
  for (size_t r = 0; r < 25; ++r) EXPECT_EQ(run.row(r), padded("")) << r;
}

TEST(QuilloRun, FailedCompilationExitsWithOneAndReportsFileLineAndIncludeChain) {
  Scratch scratch;
  writeFile(scratch.drive() / "MAIN.HLS",
            "!CATEGORY=INTRO\r\n"
            " Some text.\r\n"
            "!INCLUDE PARTS\r\n"
            " More text.\r\n");
  writeFile(scratch.drive() / "PARTS.HLS", "!INCLUDE DEEP.HLS\r\n");
  writeFile(scratch.drive() / "DEEP.HLS",
            "!PAGE 2\r\n"
            " A link to ~(NOPE)nowhere~.\r\n");
  Outcome run = runQuillo(scratch, {"MAIN.HLS", "/d"});
  EXPECT_EQ(run.status, 1) << run.errors;
  const std::string drive = scratch.drive().string();
  EXPECT_EQ(run.errorLines(), (Lines{drive + "/DEEP.HLS:2: Category NOPE not found",
                                     drive + "/PARTS.HLS:1: included from here",
                                     drive + "/MAIN.HLS:3: included from here"}));
  EXPECT_EQ(scratch.driveEntries(), (Lines{"DEEP.HLS", "MAIN.HLS", "PARTS.HLS"}));
}

TEST(QuilloRun, ErrorsInTheMainSourceAndAMissingSource) {
  Scratch scratch;
  writeFile(scratch.drive() / "BAD.HLS", "!CATEGORY=A\r\n!WINDOW 1 1 90 25\r\n");
  Outcome bad = runQuillo(scratch, {"bad.hls", "/d"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.errorLines(),
            Lines{scratch.drive().string() + "/BAD.HLS:2: !WINDOW x1 y1 x2 y2 (range: 1 1 80 25)"});
  EXPECT_EQ(scratch.driveEntries(), Lines{"BAD.HLS"});

  Outcome missing = runQuillo(scratch, {"nothere", "/d"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.errorLines(), Lines{"quillo: File not found: NOTHERE.HLS"});
}

TEST(QuilloRun, HostAbsolutePathIsTakenAsTheFileName) {
  Scratch scratch;
  fs::path source = scratch.drive() / "guide.hls";
  writeFile(source, kSource);
  // Drive C: is the host's root: the host path is the DOS path.
  Outcome run = runQuillo(scratch, {source.string(), "/d"}, {{"PCHOST_DRIVE_C", ""}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(scratch.drive() / "guide.hlp").substr(0, 3), "QV1");

  // An error names the host file.
  writeFile(source, "!CATEGORY=A\r\n!FOO\r\n");
  Outcome failed = runQuillo(scratch, {source.string(), "/d"}, {{"PCHOST_DRIVE_C", ""}});
  EXPECT_EQ(failed.status, 1);
  Lines lines = failed.errorLines();
  ASSERT_FALSE(lines.empty()) << failed.errors;
  EXPECT_TRUE(lines[0].starts_with(source.string() + ":2: Command not recognised:")) << lines[0];
}

TEST(QuilloRun, CompileAndRunCompilesAndSaysTheViewerIsMissing) {
  Scratch scratch;
  writeFile(scratch.drive() / "GUIDE.HLS", kSource);
  Outcome run = runQuillo(scratch, {"GUIDE.HLS", "/dr"}, {{"PCHOST_KEYS", "<dump><Esc>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(scratch.drive() / "guide.hlp").substr(0, 3), "QV1");
  EXPECT_EQ(run.errorLines(),
            Lines{"quillo: " + (scratch.drive() / "guide.hlp").string() +
                  " compiled; /dr cannot show it, the viewer is not available yet"});
  Lines box = splitLines(readFile(scratch.path() / "dump.1"));
  std::string screen;
  for (size_t r = 3; r < 28 && r < box.size(); ++r) screen += box[r] + "\n";
  EXPECT_NE(screen.find("║ C:\\GUIDE.HLP is compiled."), std::string::npos) << screen;
  EXPECT_NE(screen.find("║ Showing it needs the viewer, which is not available yet.   <Esc>"),
            std::string::npos)
      << screen;
  // Without keys the box is answered at once and the run still ends normally.
  Outcome unattended = runQuillo(scratch, {"GUIDE.HLS", "/dr"});
  EXPECT_EQ(unattended.status, 0) << unattended.errors;
  EXPECT_EQ(unattended.dump.at(0), "end: exit 0");
}

TEST(QuilloRun, TheExampleCompiles) {
  Scratch scratch;
  for (const char* name : {"SOLAR.HLS", "SOLARINC.HLS"})
    fs::copy_file(fs::path(PCHOST_SOURCE_DIR) / "examples" / name, scratch.drive() / name);
  Outcome run = runQuillo(scratch, {"SOLAR.HLS", "/d"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(readFile(scratch.drive() / "solar.hlp").substr(0, 3), "QV1");
}

}  // namespace
}  // namespace quillo::e2e
