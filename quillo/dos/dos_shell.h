// Running DOS commands through the command interpreter, and the memory and
// file tests that come with it.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace quillo {

// Full path of the command interpreter; asked for when the file is missing.
pc::FileName& CommandPath();  // "C:\COMMAND.COM" at start
uint8_t& SavedAttribute();    // attribute the screen is cleared with before commands

bool FileExists(std::string_view name);
void MemoryCheck(uint32_t bytes);
// `result`: 1 when nothing ran, a DOS error code, or the program's exit code.
void RunCommand(std::string_view commandLine, uint8_t& result);
void RunCommandLine(std::string_view commandLine, uint8_t& result);
void DosShell();
void DosErrorText(uint8_t code);

}  // namespace quillo
