// Child mode: one program run through the DOS command processor with the
// loader's watch in force; the loader unhooks and ends when it ends.
#pragma once
#include <cstdint>
#include <string_view>

#include "loader/channel.h"
#include "platform/text.h"

namespace mirtax {

constexpr size_t kChildCommandLimit = 66;
using ChildCommand = pc::BoundedString<kChildCommandLimit>;

// The text between the first double quote of the command line (its
// blank-separated parameters joined, each followed by one blank, at most 66
// characters) and the next one within 64 characters. Empty when there is no
// such pair. Case is kept: the child's command line is the host's.
ChildCommand childCommandOf(std::string_view commandLine);

// The value of COMSPEC in the environment block at `environment` (at most
// 66 characters); empty when there is none.
ChildCommand commandProcessorPath(uint16_t environment);

// Everything the run needs to know of the loader's own program block.
struct ChildRun {
  uint16_t psp = 0;
  uint16_t programParagraphs = 0;  // prefix to the end of the stack
  ChannelVariant variant = ChannelVariant::video;
  ChannelPlacement placement;
  uint16_t requestOffset = 0;  // where in the stack segment the start request goes
};

// Writes "Invalid child process specified." for an empty command; otherwise
// hooks, starts "COMSPEC /C command" with DOS 4Bh and unhooks, whether the
// start worked or not. Returns the loader's exit code: the child's return
// code when it ran, else 0. Asks for the screen to stay readable after the end.
int runChildProgram(std::string_view commandLine, const ChildRun& run);

}  // namespace mirtax
