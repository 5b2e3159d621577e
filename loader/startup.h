// Start-up of the loader: its options, the test for a copy already resident,
// the installation (hook, installation screen, terminate and stay resident),
// child mode, and the removal that "TERMINATE MIRTAX" asks for.
#pragma once
#include <cstdint>
#include <string_view>

#include "loader/channel.h"
#include "loader/machine.h"

namespace mirtax {

// Where the loader's parts lie in its program block, from its prefix.
namespace programLayout {
constexpr uint16_t handlerEntry = 0x0110;  // offset, inside the code after the prefix
constexpr uint16_t workArea = 0x0200;      // offset of the work area (names, transfers)
constexpr uint16_t stackParagraph = 0x0130;
constexpr uint16_t stackBytes = 3584;
constexpr uint16_t paragraphs = stackParagraph + stackBytes / 16;
// The child's start request lies deep in the stack area, far below what a
// command's register and stack copies use at its top.
constexpr uint16_t startRequest = 0x0100;
static_assert(workArea + workAreaBytes <= stackParagraph * 16, "work area overlaps the stack");
}  // namespace programLayout

// The same parts as one record, from the prefix: the layout above, or that of
// a program image laid out otherwise (a DOS build's own code and data).
struct BlockLayout {
  uint16_t handlerEntry = programLayout::handlerEntry;      // offset
  uint16_t workArea = programLayout::workArea;              // offset
  uint16_t stackParagraph = programLayout::stackParagraph;  // stack segment - prefix
  uint16_t stackTop = programLayout::stackBytes;            // offset in that segment
  uint16_t paragraphs = programLayout::paragraphs;          // what the block keeps
  // What stays resident (at most `paragraphs`): code and data that only
  // start-up and child mode use may lie behind it and be given back.
  uint16_t residentParagraphs = programLayout::paragraphs;
  uint16_t startRequest = programLayout::startRequest;  // offset in the stack segment
};

struct StartOptions {
  bool printer = false;  // "/I=LPT"
  bool silent = false;   // "/S"
  bool child = false;    // a parameter beginning with "/C="
};
// Each blank-separated parameter, cut to 64 characters and in capitals.
StartOptions readOptions(std::string_view commandLine);

// The banner area of the program image: a line count, a colour byte (text in
// the low four bits, background in the high four) and three lines of 78
// characters. It begins with a marker so that it can be found and changed in
// the program file.
struct BannerArea {
  char marker[8];
  uint8_t lineCount;
  uint8_t colour;
  char lines[3][78];
};
extern BannerArea banner;

// Sends the probe command through the console; true when a resident copy in
// the video interrupt swallowed it.
bool residentCopyFound();

// Draws the installation screen with its banner and fields for the channel
// as installed, and leaves the cursor on row 12.
void showInstallationScreen();

// Runs inside the handler when the terminate flag is found after a command:
// vector back, environment and program block released, process ended.
void removeLoader();

// The whole start-up for the program whose prefix is the current process.
// `interpreter` is the command procedure the channel runs. Returns the exit
// code (0, or 2 when the command line is longer than the loader takes)
// unless the loader stays resident, which ends the process
// through DOS function 31h.
int startLoader(CommandProcedure interpreter, const BlockLayout& layout = {});

}  // namespace mirtax
