/*
 * Answers a command line through DOS calls instead of starting a program. RunInternalCommand trims
 * the line, compares its upper-case form with the fixed words, then tries it as a drive letter and
 * last as a directory change; the first match decides. The helpers for drives and directories
 * return the result code and write the error message themselves. Current drive and directories are
 * DOS's own state, and paths reach DOS through a DosScratch area that must be usable before it is
 * filled.
 */
#include "quillo/dos/internal_commands.h"

#include <cstdio>

#include "platform/pc.h"
#include "quillo/files/dos_files.h"
#include "quillo/machine.h"
#include "quillo/strings.h"
#include "quillo/ui/text_window.h"

namespace quillo {

namespace {

constexpr std::string_view kInvalidDirectory = "Invalid directory";
constexpr std::string_view kInvalidDrive = "Invalid drive specification";

pc::Regs Dos(pc::Regs r) {
  Machine().interrupt(0x21, r);
  return r;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// "X:" alone: the drive's number (0 = A).
std::optional<uint8_t> DriveOnly(std::string_view text) {
  if (text.size() != 2 || text[1] != ':') return std::nullopt;
  const char letter = UpperCaseChar(text[0]);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return uint8_t(letter - 'A');
}

// CD and CHDIR may be followed by a blank or straight by the path ("CD..",
// "CD\"): the argument, or nothing when the line is another command.
std::optional<std::string_view> ChangeDirectoryArgument(std::string_view line) {
  const String upper = UpperCase(line);
  for (std::string_view name : {"CHDIR", "CD"}) {
    if (!upper.view().starts_with(name)) continue;
    if (upper.size() == name.size()) return std::string_view{};
    // The size test above makes this index valid. "CD\WORK" gives "\WORK" and "CD.." gives "..",
    // while "CDROM" matches none of these characters and is left for the caller to run.
    const char next = line[name.size()];
    if (IsBlank(next) || next == '.' || next == '\\' || next == '/')
      return Trimmed(line.substr(name.size()));
  }
  return std::nullopt;
}

bool ChangeDirectory(std::string_view path) {
  DosScratch scratch(DosFiles::nameSize, DosScratch::Source::dosOrProgramBlock);
  // The path must be shorter than the name area, because its closing zero takes one more byte. A
  // longer path ends as an invalid directory.
  if (!scratch.Usable() || path.size() >= DosFiles::nameSize) return false;
  pc::Memory& memory = Machine().memory();
  const pc::FarPtr at = scratch.Area();
  memory.write(at.segment, at.offset, path.data(), path.size());
  memory.setByte(at.segment, uint16_t(at.offset + path.size()), 0);
  pc::Regs r;
  r.ax = 0x3B00;
  r.ds = at.segment, r.dx = at.offset;
  return !Dos(r).carry();
}

uint8_t ShowDirectory(std::optional<uint8_t> drive) {
  std::optional<std::string> text = DriveDirectoryText(drive.value_or(currentDrive()));
  if (!text) {
    WriteLn(kInvalidDrive);
    return 1;
  }
  WriteLn(*text);
  return 0;
}

uint8_t Cd(std::string_view argument) {
  if (argument.empty()) return ShowDirectory(std::nullopt);
  if (std::optional<uint8_t> drive = DriveOnly(argument)) return ShowDirectory(drive);
  if (ChangeDirectory(argument)) return 0;
  WriteLn(kInvalidDirectory);
  return 1;
}

uint8_t SelectDrive(uint8_t drive) {
  pc::Regs select;
  select.ax = 0x0E00;
  select.setDl(drive);
  Dos(select);
  // DOS function 0Eh reports no error for an unknown drive, so success is judged by reading the
  // current drive back.
  if (currentDrive() == drive) return 0;
  WriteLn(kInvalidDrive);
  return 1;
}

}  // namespace

std::optional<std::string> DriveDirectoryText(uint8_t drive) {
  DosScratch scratch(DosFiles::namesBytes, DosScratch::Source::dosOrProgramBlock);
  if (!scratch.Usable()) return std::nullopt;
  std::optional<std::string> directory = DosFiles(scratch).currentDirectory(drive);
  if (!directory) return std::nullopt;
  return std::string{char('A' + drive), ':', '\\'} + *directory;
}

std::string DosVersionLine() {
  pc::Regs r;
  r.ax = 0x3000;
  r = Dos(r);
  char number[8];
  // AL holds the major number and AH the minor: 5 and 0 give "5.00". The remainder keeps the minor
  // at two digits, so even "255.99" fits the buffer with its zero.
  std::snprintf(number, sizeof number, "%u.%02u", unsigned(r.al()), unsigned(r.ah()) % 100u);
  return std::string("DOS Version ") + number;
}

bool RunInternalCommand(std::string_view commandLine, uint8_t& result) {
  const std::string_view line = Trimmed(commandLine);
  const String upper = UpperCase(line);
  // Set before the tests, so it is 0 even when false is returned.
  result = 0;
  if (upper == "VER") {
    WriteLn();
    WriteLn(DosVersionLine());
    WriteLn();
  } else if (upper == "CLS") {
    ClrScr();
  } else if (upper == "EXIT") {
    // Leaves a command loop; its caller looks at the command itself.
  } else if (std::optional<uint8_t> drive = DriveOnly(line)) {
    result = SelectDrive(*drive);
  } else if (std::optional<std::string_view> argument = ChangeDirectoryArgument(line)) {
    result = Cd(*argument);
  } else {
    return false;
  }
  return true;
}

}  // namespace quillo
