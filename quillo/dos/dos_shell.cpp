/*
 * Runs DOS commands for the user, singly or in a shell loop. Both ways end in RunCommand, which
 * first makes sure that the command interpreter can be found, then tries the built-in commands,
 * and last starts the interpreter as a child process through Exec. The interpreter's path and the
 * screen attribute are kept between calls, so a path typed once serves later commands too.
 */
#include "quillo/dos/dos_shell.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/pc.h"
#include "quillo/dos/internal_commands.h"
#include "quillo/files/dos_files.h"
#include "quillo/machine.h"
#include "quillo/strings.h"
#include "quillo/ui/keyboard.h"
#include "quillo/ui/line_input.h"
#include "quillo/ui/text_window.h"

namespace quillo {

namespace {

constexpr std::string_view kInterpreterPrompt =
    "Enter full pathname for COMMAND.COM, or <Esc> to cancel:";
constexpr std::string_view kNotEnoughMemory = "Not enough memory to run program.";
constexpr std::string_view kShellBanner = "DOS shell - type EXIT to return";
constexpr std::string_view kAnyKey = "Any key to return..";

struct ErrorText {
  uint8_t code;
  std::string_view text;
};
constexpr std::array<ErrorText, 4> kErrorTexts = {{
    {2, "File not found"},
    {8, "Not enough memory"},
    {10, "Invalid environment"},
    {11, "Invalid format"},
}};

// The scratch area of an exec call: the program's name, the command tail
// (length byte, up to 126 characters, carriage return) and the parameter block.
constexpr uint16_t kNameOffset = 0x00;
// The name has 128 bytes up to here, its closing 0 included. The tail's length byte, 126
// characters and carriage return fill the next 128, up to the parameter block.
constexpr uint16_t kTailOffset = 0x80;
constexpr uint16_t kBlockOffset = 0x100;
constexpr uint16_t kExecScratchBytes = 0x110;
constexpr size_t kMaxTail = 126;

// Starts `program` with `tail` through DOS (4Bh); the DOS error, or 0.
uint16_t Exec(std::string_view program, std::string_view tail) {
  DosScratch scratch(kExecScratchBytes, DosScratch::Source::dosOrProgramBlock);
  // 8 is the DOS code for too little memory, so this failure is reported like one from DOS itself.
  if (!scratch.Usable()) return 8;
  pc::Memory& memory = Machine().memory();
  const pc::FarPtr at = scratch.Area();
  auto offset = [&](uint16_t o) { return uint16_t(at.offset + o); };

  program = program.substr(0, kTailOffset - 1);
  memory.write(at.segment, offset(kNameOffset), program.data(), program.size());
  memory.setByte(at.segment, offset(uint16_t(kNameOffset + program.size())), 0);

  tail = tail.substr(0, kMaxTail);
  // The length leaves out the carriage return: " /C ver" has length 7, and the return goes to
  // offset 88h.
  memory.setByte(at.segment, offset(kTailOffset), uint8_t(tail.size()));
  memory.write(at.segment, offset(kTailOffset + 1), tail.data(), tail.size());
  memory.setByte(at.segment, offset(uint16_t(kTailOffset + 1 + tail.size())), 0x0D);

  // The parent's environment; no file control blocks given, so DOS parses
  // them from the tail.
  memory.setWord(at.segment, offset(kBlockOffset), 0);
  memory.setFarPtr(at.segment, offset(kBlockOffset + 2), {at.segment, offset(kTailOffset)});
  memory.setFarPtr(at.segment, offset(kBlockOffset + 6), {});
  memory.setFarPtr(at.segment, offset(kBlockOffset + 10), {});

  pc::Regs r;
  // DOS takes the name from DS:DX and the parameter block from ES:BX; on failure it sets carry and
  // puts the error in AX.
  r.ax = 0x4B00;
  r.ds = at.segment, r.dx = offset(kNameOffset);
  r.es = at.segment, r.bx = offset(kBlockOffset);
  Int21(r);
  return r.carry() ? r.ax : 0;
}

uint8_t ChildExitCode() {
  pc::Regs r;
  // DOS hands out a child's exit code once, so this is called a single time after a successful
  // Exec.
  r.ax = 0x4D00;
  Int21(r);
  return r.al();
}

// "C:\WORK" for the current drive and directory.
String CurrentDirectoryText() {
  const uint8_t drive = currentDrive();
  // If the directory cannot be had, the drive's root is shown instead.
  return String(DriveDirectoryText(drive).value_or(std::string{char('A' + drive), ':', '\\'}));
}

// The room LineInput gets at the cursor: the window's width less the cursor
// column and two, at least one character.
size_t RoomAtCursor() {
  return size_t(std::max(1, CurrentWindow().width() - WhereX() - 2));
}

bool IsExit(const String& command) {
  return UpperCase(TrimLeft(TrimRight(command))) == "EXIT";
}

}  // namespace

pc::FileName& CommandPath() {
  static pc::FileName path("C:\\COMMAND.COM");
  return path;
}

uint8_t& SavedAttribute() {
  static uint8_t attribute = 0x07;
  return attribute;
}

bool FileExists(std::string_view name) {
  // False can also mean that there was no scratch memory for the test, not just that the file is
  // missing.
  if (name.empty()) return false;
  DosScratch scratch(DosFiles::namesBytes, DosScratch::Source::dosOrProgramBlock);
  return scratch.Usable() && DosFiles(scratch).opens(name);
}

void MemoryCheck(uint32_t bytes) {
  // Free memory is counted in paragraphs of 16 bytes and widened before the multiplication, which
  // would not fit 16 bits. If there is too little, the program ends here and does not return to
  // the caller.
  if (uint32_t(LargestFreeBlock()) * 16 >= bytes) return;
  WriteLn(kNotEnoughMemory);
  Machine().tellHost(std::string(kNotEnoughMemory));
  pc::Regs r;
  r.ax = 0x4C00;
  Int21(r);
}

void DosErrorText(uint8_t code) {
  // Code 0 writes nothing, so RunCommand can call this without testing for success.
  if (code == 0) return;
  Write("Dos error ");
  WriteNumber(code);
  Write(".  ");
  for (const ErrorText& e : kErrorTexts)
    if (e.code == code) Write(e.text);
}

void RunCommand(std::string_view commandLine, uint8_t& result) {
  // Stands for an empty command and for a cancelled prompt; the other ways out set their own
  // result.
  result = 1;
  if (commandLine.empty()) return;
  // Asks again until the file can be opened or the user gives up. The path is edited in place, so
  // the next round starts from what was typed.
  while (!FileExists(CommandPath().view())) {
    WriteLn(kInterpreterPrompt);
    CommandPath() = UpperCase(CommandPath());
    size_t room = size_t(std::max(1, CurrentWindow().width() - 2));
    bool accepted = LineInput(CommandPath(), room);
    WriteLn();
    if (!accepted) return;
  }
  if (RunInternalCommand(commandLine, result)) return;
  // With the four characters of " /C " in front, 122 of the 126 in the tail are left for the
  // command.
  std::string tail = " /C " + std::string(commandLine);
  uint16_t error = Exec(CommandPath().view(), tail);
  result = uint8_t(error);
  DosErrorText(uint8_t(error));
  WriteLn();
  // The child's code counts only if it was started; otherwise the DOS error stays as the result.
  if (error == 0) result = ChildExitCode();
}

void RunCommandLine(std::string_view commandLine, uint8_t& result) {
  ClearScreen(SavedAttribute());
  Write(CurrentDirectoryText());
  Write(" >");
  Write(commandLine);
  WriteLn();
  RunCommand(commandLine, result);
}

void DosShell() {
  String command;
  // Escape leaves before the screen is cleared. A command typed here is run once, while an empty
  // line opens the shell loop.
  if (!LineInput(command, RoomAtCursor())) return;
  ClearScreen(SavedAttribute());
  uint8_t result = 1;
  if (!command.empty()) {
    RunCommandLine(command, result);
    Write(kAnyKey);
    ReadKeyCode();
    // Back to the line's start, to wipe the prompt for a key.
    Write("\r");
    ClrEol();
    return;
  }
  WriteLn(kShellBanner);
  RunCommand("ver", result);
  for (;;) {
    Write(CurrentDirectoryText());
    Write(" >");
    String line;
    // Escape just gives a new prompt; the way out of the loop is EXIT.
    if (!LineInput(line, RoomAtCursor())) {
      WriteLn();
      continue;
    }
    WriteLn();
    RunCommand(line, result);
    // Tested after the command has run, so EXIT also passes through RunCommand.
    if (IsExit(line)) return;
  }
}

}  // namespace quillo
