// DOS commands through the PC's COMMAND.COM (the host shell): output on the
// PC screen, exit codes, the interpreter-path prompt, DOS error texts, the
// command loop, and the file and memory tests that come with them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/dos.h"
#include "platform/pc.h"
#include "quillo/dos/dos_shell.h"
#include "quillo/files/dos_files.h"
#include "quillo/machine.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"
#include "tests/platform/dos_test_machine.h"
#include "tests/platform/fake_frontend.h"
#include "tests/quillo/fresh_quillo.h"

namespace quillo {
namespace {

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kCtrlY = 0x1519;

// Keys are only for the workbench: none is typed into a running command, so
// a slow machine cannot hand the test's keys to the shell.
class WorkbenchKeysOnly : public pc::testing::FakeFrontEnd {
 public:
  int childQuiet(pc::Pc&, int) override { return -1; }
};

struct ShellMachine {
  ShellMachine() {
    settings.driveC = dir.path();
    pc = std::make_unique<pc::Pc>(settings, fe);
    testing::FreshQuillo(*pc);
    CommandPath() = "C:\\COMMAND.COM";
    SavedAttribute() = 0x07;
  }
  ~ShellMachine() {
    CommandPath() = "C:\\COMMAND.COM";
    SavedAttribute() = 0x07;
  }

  void type(std::string_view text) {
    for (char c : text) fe.keys.push_back(uint16_t(uint8_t(c)));
  }
  void press(std::initializer_list<uint16_t> keys) { fe.keys.insert(fe.keys.end(), keys); }
  // The whole screen, rows joined by "|", trailing blanks cut.
  std::string screen() const {
    std::string all;
    for (int row = 1; row <= kScreenRows; ++row) {
      std::string text = ReadScreenRow(row).str();
      all += text.substr(0, text.find_last_not_of(' ') + 1) + "|";
    }
    return all;
  }
  bool shows(std::string_view text) const { return screen().find(text) != std::string::npos; }
  bool hostFileExists(const std::string& name) const {
    return std::filesystem::exists(dir.path() + "/" + name);
  }

  pc::testing::TempDir dir;
  pc::Settings settings;
  WorkbenchKeysOnly fe;
  std::unique_ptr<pc::Pc> pc;
};

TEST(DosShell, ACommandWritesOnThePcScreenAndItsExitCodeComesBack) {
  ShellMachine m;
  uint8_t result = 0xEE;
  RunCommand("echo hello-from-the-shell; exit 3", result);
  EXPECT_EQ(result, 3);
  EXPECT_TRUE(m.shows("hello-from-the-shell")) << m.screen();

  RunCommand("true", result);
  EXPECT_EQ(result, 0);
  // A command the interpreter does not know: its own message and exit code.
  RunCommand("no-such-command-here", result);
  EXPECT_EQ(result, 127);
  EXPECT_TRUE(m.shows("no-such-command-here")) << m.screen();
}

TEST(DosShell, AnEmptyCommandRunsNothing) {
  ShellMachine m;
  CommandPath() = "C:\\NOWHERE\\COMMAND.COM";
  uint8_t result = 0xEE;
  RunCommand("", result);  // no key is asked for: the path prompt would stop the machine
  EXPECT_EQ(result, 1);
}

TEST(DosShell, AMissingInterpreterIsAskedForOnceThenKept) {
  ShellMachine m;
  CommandPath() = "c:\\nowhere\\command.com";
  m.press({kCtrlY});
  m.type("C:\\COMMAND.COM");
  m.press({kEnter});
  uint8_t result = 0xEE;
  RunCommand("exit 5", result);
  EXPECT_EQ(result, 5);
  EXPECT_TRUE(m.fe.keys.empty());
  EXPECT_TRUE(m.shows("Enter full pathname for COMMAND.COM, or <Esc> to cancel:")) << m.screen();
  EXPECT_EQ(CommandPath(), "C:\\COMMAND.COM");
  RunCommand("exit 6", result);  // no keys left: a second prompt would stop the machine
  EXPECT_EQ(result, 6);
}

TEST(DosShell, EscAtTheInterpreterPromptRunsNothing) {
  ShellMachine m;
  CommandPath() = "c:\\nowhere\\command.com";
  m.press({kEnter, kEsc});  // the path, still missing, is asked for again
  uint8_t result = 0xEE;
  RunCommand("echo ran > ran.txt", result);
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(m.fe.keys.empty());
  EXPECT_FALSE(m.hostFileExists("ran.txt"));
  EXPECT_EQ(CommandPath(), "C:\\NOWHERE\\COMMAND.COM");  // given in capitals to edit
}

TEST(DosShell, AnInterpreterThatCannotStartGivesTheDosError) {
  ShellMachine m;
  std::ofstream(m.dir.path() + "/notaprog.txt") << "text";
  CommandPath() = "C:\\NOTAPROG.TXT";
  uint8_t result = 0xEE;
  RunCommand("exit 0", result);
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(m.shows("Dos error 2.  File not found")) << m.screen();
}

TEST(DosShell, DosErrorTexts) {
  struct Case {
    uint8_t code;
    std::string text;
  };
  const Case cases[] = {
      {0, ""},
      {2, "Dos error 2.  File not found"},
      {8, "Dos error 8.  Not enough memory"},
      {10, "Dos error 10.  Invalid environment"},
      {11, "Dos error 11.  Invalid format"},
      {5, "Dos error 5.  "},
  };
  for (const Case& c : cases) {
    ShellMachine m;
    ClearScreen(0x07);
    DosErrorText(c.code);
    EXPECT_EQ(ReadScreenRow(24).str(), c.text + std::string(80 - c.text.size(), ' '))
        << int(c.code);
  }
}

TEST(DosShell, RunCommandLineClearsTheScreenAndShowsThePrompt) {
  ShellMachine m;
  SavedAttribute() = 0x1F;
  PutText(0x4E, 1, 1, "old text");
  uint8_t result = 0xEE;
  RunCommandLine("exit 9", result);
  EXPECT_EQ(result, 9);
  EXPECT_FALSE(m.shows("old text"));
  EXPECT_TRUE(m.shows("C:\\ >exit 9")) << m.screen();
  EXPECT_EQ(ReadCell(1, 1) >> 8, 0x1F);
}

TEST(DosShell, ShellWithACommandRunsItAndWaitsForAKey) {
  ShellMachine m;
  m.type("echo one-command");
  m.press({kEnter, 'k'});
  DosShell();
  EXPECT_TRUE(m.fe.keys.empty());
  EXPECT_TRUE(m.shows("C:\\ >echo one-command")) << m.screen();
  EXPECT_TRUE(m.shows("|one-command|")) << m.screen();
  EXPECT_FALSE(m.shows("Any key to return..")) << m.screen();  // cleared after the key
}

TEST(DosShell, AnEmptyLineStartsTheCommandLoopUntilExit) {
  ShellMachine m;
  m.press({kEnter});  // empty: the loop
  m.type("echo x");
  m.press({kEsc});  // Esc at a prompt: a new prompt
  m.type("echo in-the-loop > loop.txt");
  m.press({kEnter});
  m.type("ExIt");
  m.press({kEnter});
  DosShell();
  EXPECT_TRUE(m.fe.keys.empty());
  EXPECT_TRUE(m.shows("DOS shell - type EXIT to return")) << m.screen();
  EXPECT_TRUE(m.shows("C:\\ >ExIt")) << m.screen();
  EXPECT_TRUE(m.hostFileExists("loop.txt"));
}

// COMMAND.COM's own commands are answered on the PC; the host shell sees
// none of them.
TEST(DosShell, VerIsAnsweredWithTheDosVersion) {
  ShellMachine m;
  ClearScreen(0x07);
  uint8_t result = 0xEE;
  RunCommand(" Ver ", result);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(m.shows("|DOS Version 5.00|")) << m.screen();
  EXPECT_FALSE(m.shows("not found")) << m.screen();
}

TEST(DosShell, CdChangesTheDirectoryTheNextCommandsRunIn) {
  ShellMachine m;
  std::filesystem::create_directories(m.dir.path() + "/SUB/DEEP");
  struct Step {
    const char* command;
    uint8_t result;
    const char* shows;  // on the bottom row afterwards, or nothing
  } steps[] = {
      {"cd sub", 0, nullptr},
      {"CD", 0, "C:\\SUB"},
      {"chdir deep", 0, nullptr},
      {"cd..", 0, nullptr},
      {"cd", 0, "C:\\SUB"},
      {"CD \\", 0, nullptr},
      {"cd", 0, "C:\\"},
      {"cd nowhere", 1, "Invalid directory"},
      {"cd\\sub\\deep", 0, nullptr},
      {"cd c:", 0, "C:\\SUB\\DEEP"},
      {"cd a:", 1, "Invalid drive specification"},
  };
  for (const Step& step : steps) {
    ClearScreen(0x07);
    uint8_t result = 0xEE;
    RunCommand(step.command, result);
    EXPECT_EQ(result, step.result) << step.command;
    if (step.shows) {
      EXPECT_TRUE(m.shows(std::string("|") + step.shows + "|")) << step.command << m.screen();
    }
    EXPECT_FALSE(m.shows("not found")) << step.command << m.screen();
  }
  // The host shell starts where DOS's current directory is now.
  uint8_t result = 0xEE;
  RunCommand("echo here > where.txt", result);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(m.hostFileExists("SUB/DEEP/where.txt"));
}

TEST(DosShell, ADriveLetterSelectsTheDrive) {
  ShellMachine m;
  uint8_t result = 0xEE;
  RunCommand("c:", result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(currentDrive(), 2);
  ClearScreen(0x07);
  RunCommand("A:", result);  // the PC has drive C: only
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(m.shows("|Invalid drive specification|")) << m.screen();
  EXPECT_EQ(currentDrive(), 2);
}

TEST(DosShell, ClsClearsTheScreenAndHomesTheCursor) {
  ShellMachine m;
  ClearScreen(0x17);
  PutText(0x4E, 1, 5, "old text");
  uint8_t result = 0xEE;
  RunCommand("cls", result);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(m.shows("old text"));
  EXPECT_EQ(ReadCell(1, 5) >> 8, 0x17);
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
}

// The command loop as a DOS user knows it: the version at the start, a
// directory change that lasts, EXIT back.
TEST(DosShell, TheCommandLoopKeepsTheDirectoryBetweenCommands) {
  ShellMachine m;
  std::filesystem::create_directory(m.dir.path() + "/WORK");
  m.press({kEnter});
  for (const char* line : {"cd work", "echo made > made.txt", "exit"}) {
    m.type(line);
    m.press({kEnter});
  }
  DosShell();
  EXPECT_TRUE(m.fe.keys.empty());
  EXPECT_TRUE(m.shows("|DOS shell - type EXIT to return||DOS Version 5.00||C:\\ >cd work|"))
      << m.screen();
  EXPECT_TRUE(m.shows("|C:\\WORK >echo made > made.txt|")) << m.screen();
  EXPECT_TRUE(m.shows("|C:\\WORK >exit|")) << m.screen();
  EXPECT_FALSE(m.shows("not found")) << m.screen();
  EXPECT_TRUE(m.hostFileExists("WORK/made.txt"));
}

TEST(DosShell, EscAtTheFirstPromptReturnsAtOnce) {
  ShellMachine m;
  PutText(0x07, 1, 5, "kept");
  m.type("echo no");
  m.press({kEsc});
  DosShell();
  EXPECT_TRUE(m.shows("kept"));
}

TEST(DosShell, FileExistsForFilesThatOpen) {
  ShellMachine m;
  std::ofstream(m.dir.path() + "/here.txt") << "x";
  std::filesystem::create_directory(m.dir.path() + "/sub");
  EXPECT_TRUE(FileExists("C:\\HERE.TXT"));
  EXPECT_TRUE(FileExists("here.txt"));
  EXPECT_TRUE(FileExists("C:\\COMMAND.COM"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists("C:\\GONE.TXT"));
  EXPECT_FALSE(FileExists("C:\\SUB"));
}

// The workbench keeps a block of its own and gives the rest back to DOS at
// start; a command then runs beside it and the workbench goes on afterwards.
TEST(DosShell, ACommandRunsBesideAProgramThatGaveMemoryBack) {
  ShellMachine m;
  std::optional<uint16_t> psp = m.pc->dos().createProcess("C:\\QUILLO.EXE", "");
  ASSERT_TRUE(psp);
  uint8_t holdingAll = 0xEE, shrunk = 0xEE;
  uint16_t freeBefore = 0, freeAfter = 0;
  pc::ProcessResult ended = m.pc->dos().runProcess(*psp, [&](pc::Pc& pc) {
    RunCommand("exit 4", holdingAll);  // the program's block is all memory
    EXPECT_EQ(KeepProgramBlock(0x1000), 0);
    freeBefore = pc.dos().largestFree();
    RunCommand("exit 4", shrunk);
    freeAfter = pc.dos().largestFree();
    return 7;
  });
  EXPECT_EQ(holdingAll, 8);
  EXPECT_TRUE(m.shows("Dos error 8.  Not enough memory")) << m.screen();
  EXPECT_EQ(shrunk, 4);
  EXPECT_EQ(freeAfter, freeBefore);
  EXPECT_EQ(ended.code, 7);
}

TEST(DosShell, MemoryCheckEndsTheProgramWhenTheMemoryIsShort) {
  ShellMachine m;
  std::optional<uint16_t> psp = m.pc->dos().createProcess("C:\\QUILLO.EXE", "");
  ASSERT_TRUE(psp);
  bool returned = false;
  pc::ProcessResult ended = m.pc->dos().runProcess(*psp, [&](pc::Pc&) {
    pc::Regs shrink;
    shrink.ax = 0x4A00, shrink.es = *psp, shrink.bx = 0x1000;
    Machine().interrupt(0x21, shrink);
    MemoryCheck(64 * 1024);  // there is room for that
    returned = true;
    MemoryCheck(1024 * 1024);
    return 7;
  });
  EXPECT_TRUE(returned);
  EXPECT_EQ(ended.code, 0);
  EXPECT_TRUE(m.shows("Not enough memory to run program.")) << m.screen();
}

}  // namespace
}  // namespace quillo
