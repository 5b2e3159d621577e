#include "loader/startup.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "loader/child.h"
#include "loader/console.h"
#include "loader/critical_error.h"
#include "loader/machine.h"
#include "loader/menu.h"
#include "loader/screen_image.h"
#include "loader/screen_model.h"
#include "platform/command_line.h"
#include "platform/text.h"

namespace mirtax {

namespace {

// As delivered: three lines of blanks, white on blue.
constexpr BannerArea deliveredBanner() {
  BannerArea area{{'M', 'X', 'B', 'A', 'N', 'N', 'E', 'R'}, 3, 0x1F, {}};
  for (auto& line : area.lines)
    for (char& c : line) c = ' ';
  return area;
}

constexpr size_t kParameterLimit = 64;
constexpr size_t kCommandLineLimit = 1024;  // what the loader takes of a command line
constexpr uint16_t kEnvironmentAt = 0x2C;   // environment segment, in the prefix
constexpr uint16_t kMcbSize = 0x03;         // paragraphs, in the memory control block
constexpr uint8_t kBlackOnBlack = 0x00;
constexpr uint8_t kYellow = 0x0E;
constexpr uint8_t kYellowOnBlue = 0x1E;
constexpr uint8_t kNormal = 0x07;
constexpr int kRefused = 2;
constexpr std::string_view kCommandLineTooLong =
    "Command line too long (more than 1024 characters).";

uint16_t loaderPsp = 0;
uint16_t pageReserve = 0;

void dos(pc::Regs& r) {
  machine().interrupt(0x21, r);
}

void video(pc::Regs& r) {
  machine().interrupt(0x10, r);
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// --- The installation screen image, built once as the program carries it ---

constexpr uint8_t kTop = 2, kBottom = 10;
constexpr int kRows = kBottom - kTop + 1;
constexpr uint8_t kPanel = 0x1F, kFrame = 0x17, kOuter = 0x07, kNoticeColour = 0x1E;

struct Cells {
  std::array<uint16_t, kRows * textColumns> cell{};
  constexpr void put(int row, int column, uint8_t character, uint8_t attribute) {
    cell[size_t((row - kTop) * textColumns + column - 1)] = uint16_t(attribute << 8 | character);
  }
  constexpr void text(int row, int column, std::string_view s, uint8_t attribute) {
    for (size_t i = 0; i < s.size(); ++i) put(row, column + int(i), uint8_t(s[i]), attribute);
  }
  constexpr void span(int row, int first, int last, uint8_t character, uint8_t attribute) {
    for (int c = first; c <= last; ++c) put(row, c, character, attribute);
  }
};

constexpr Cells installationCells() {
  Cells s;
  s.put(2, 1, 0xD5, kOuter);
  s.span(2, 2, textColumns - 1, 0xCD, kOuter);
  s.put(2, textColumns, 0xB8, kOuter);
  for (int row = 3; row <= 9; ++row) {
    s.put(row, 1, 0xB3, kOuter);
    s.span(row, 2, textColumns - 1, ' ', kPanel);
    s.put(row, textColumns, 0xB3, kOuter);
  }
  s.span(4, 3, 31, ' ', kFrame);
  s.put(6, 1, 0xC3, kOuter);
  s.span(6, 2, textColumns - 1, 0xC4, kFrame);
  s.put(6, 21, 0xC2, kFrame);
  s.put(6, 61, 0xC2, kFrame);
  s.put(6, textColumns, 0xB4, kOuter);
  for (int row = 7; row <= 9; ++row) {
    s.put(row, 21, 0xB3, kFrame);
    s.put(row, 61, 0xB3, kFrame);
  }
  s.text(7, 2, " Lead-in Character:", kPanel);
  s.text(7, 32, "MIRTAX Version 3.6", kPanel);
  s.text(7, 62, " Interrupt:", kPanel);
  s.span(8, 25, 59, ' ', kNoticeColour);
  s.text(8, 62, " Pages:", kPanel);
  s.text(9, 2, " Video Card:", kPanel);
  s.text(9, 25, "Screens on call for every program", kPanel);
  s.put(10, 1, 0xD4, kOuter);
  s.span(10, 2, textColumns - 1, 0xCD, kOuter);
  s.put(10, 21, 0xCF, kOuter);
  s.put(10, 61, 0xCF, kOuter);
  s.put(10, textColumns, 0xBE, kOuter);
  return s;
}

// The screen image format's encoding: runs of equal cells, single cells
// otherwise (none of the attributes used here is 00h or FFh).
constexpr std::array<uint8_t, kMemoryImageBytes> installationImage() {
  std::array<uint8_t, kMemoryImageBytes> image{};
  const uint8_t header[kImageHeaderBytes] = {0x53, 0x03, kTop, 1, kBottom, textColumns,
                                             0,    0,    0x29, 0, 0,       0};
  size_t at = 0;
  for (uint8_t b : header) image[at++] = b;
  auto word = [&](uint16_t w) {
    image[at++] = uint8_t(w);
    image[at++] = uint8_t(w >> 8);
  };
  const Cells s = installationCells();
  for (int row = 0; row < kRows; ++row) {
    int column = 0;
    while (column < textColumns) {
      const uint16_t cell = s.cell[size_t(row * textColumns + column)];
      int run = 1;
      while (column + run < textColumns && run < 255 &&
             s.cell[size_t(row * textColumns + column + run)] == cell)
        ++run;
      if (run > 2) {
        word(uint16_t(0xFF00 | run));
        word(cell);
      } else {
        for (int i = 0; i < run; ++i) word(cell);
      }
      column += run;
    }
  }
  return image;
}

constexpr std::array<uint8_t, kMemoryImageBytes> kInstallationImage = installationImage();

// The notice at row 8, column 25, kept scrambled in the program.
constexpr uint8_t kNoticeMask = 0x5A;
constexpr size_t kNoticeLength = 35;
constexpr std::array<uint8_t, kNoticeLength> scrambled(std::string_view plain) {
  std::array<uint8_t, kNoticeLength> out{};
  for (size_t i = 0; i < kNoticeLength; ++i)
    out[i] = uint8_t((i < plain.size() ? uint8_t(plain[i]) : uint8_t(' ')) ^ kNoticeMask);
  return out;
}
constexpr std::array<uint8_t, kNoticeLength> kNotice =
    scrambled("  Commands: FFh FFh, text and \"/\"");

void writeNotice() {
  for (uint8_t b : kNotice) {
    const char c = char(b ^ kNoticeMask);
    writeText({&c, 1});
  }
}

void writeHex4(uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char text[4];
  for (int i = 0; i < 4; ++i) text[i] = kDigits[(value >> (12 - 4 * i)) & 0x0F];
  writeText({text, sizeof text});
}

void writeDecimal3(uint8_t value) {
  char text[3] = {' ', ' ', ' '};
  int i = 2;
  do {
    text[i--] = char('0' + value % 10);
    value = uint8_t(value / 10);
  } while (value && i >= 0);
  writeText({text, sizeof text});
}

void clearScreen() {
  pc::Regs r;
  r.ax = 0x0600;
  r.setBh(consoleAttribute());
  r.cx = 0;
  r.setDh(textRows - 1);
  r.setDl(textColumns - 1);
  video(r);
}

// --- Start-up steps ---

uint16_t currentPsp() {
  pc::Regs r;
  r.setAh(0x62);
  dos(r);
  return r.bx;
}

uint16_t blockParagraphs(uint16_t psp) {
  return machine().memory().word(uint16_t(psp - 1), kMcbSize);
}

bool resizeBlock(uint16_t psp, uint16_t paragraphs) {
  pc::Regs r;
  r.setAh(0x4A);
  r.es = psp;
  r.bx = paragraphs;
  dos(r);
  return !r.carry();
}

// The loader works in 80 x 25 text: mode 7 on a monochrome adapter, a colour
// text mode otherwise. Any other mode becomes mode 3.
void ensureTextMode() {
  pc::Regs r;
  r.setAh(0x0F);
  video(r);
  const uint8_t mode = r.al();
  if (mode == 2 || mode == 3 || mode == 7) return;
  r = {};
  r.ax = 0x0003;
  video(r);
}

// The command line as DOS passed it: the prefix's tail, or the whole line
// from CMDLINE when the tail was too long for the prefix.
struct CommandLine {
  std::array<char, kCommandLineLimit> text{};
  size_t length = 0;
  bool whole = true;  // nothing was cut
  std::string_view view() const { return {text.data(), length}; }
};

CommandLine commandLineOf(uint16_t psp) {
  CommandLine line;
  const pc::CommandLineText read = pc::readCommandLine(machine().memory(), psp, line.text);
  line.length = read.length;
  line.whole = read.status == pc::CommandLineRead::ok;
  return line;
}

ChannelPlacement placementFor(uint16_t psp, const BlockLayout& layout) {
  return {psp, {psp, layout.handlerEntry}, uint16_t(psp + layout.stackParagraph), layout.stackTop};
}

// Function 31h ends the process; it does not come back.
void stayResident(uint16_t paragraphs) {
  pc::Regs r;
  r.ax = 0x3100;
  r.dx = paragraphs;
  dos(r);
}

}  // namespace

BannerArea banner = deliveredBanner();

StartOptions readOptions(std::string_view commandLine) {
  StartOptions options;
  size_t i = 0;
  while (i < commandLine.size()) {
    while (i < commandLine.size() && isBlank(commandLine[i])) ++i;
    size_t start = i;
    while (i < commandLine.size() && !isBlank(commandLine[i])) ++i;
    if (i == start) break;
    pc::BoundedString<kParameterLimit> parameter(commandLine.substr(start, i - start));
    parameter = pc::upperAscii(parameter);
    if (parameter == "/I=LPT") options.printer = true;
    if (parameter == "/S") options.silent = true;
    if (parameter.view().substr(0, 3) == "/C=") options.child = true;
  }
  return options;
}

bool residentCopyFound() {
  setConsoleAttribute(kBlackOnBlack);
  moveCursor(1, 1);
  writeText("    ");
  moveCursor(1, 1);
  const char probe[] = {char(leadInCharacter), char(leadInCharacter), '?', char(commandTerminator)};
  writeText({probe, sizeof probe});
  setConsoleAttribute(uint8_t((consoleAttribute() & 0xF0) | kYellow));
  const uint8_t third = machine().memory().byte(colourMode() ? 0xB800 : 0xB000, 4);
  if (third == ' ') return true;
  moveCursor(1, 1);
  writeText("    ");
  // Back to where the probe stood, so that what follows (a child's output)
  // starts at the first column rather than behind the four blanks.
  moveCursor(1, 1);
  return false;
}

void showInstallationScreen() {
  ImageBuffer& buffer = imageBuffer();
  std::copy(kInstallationImage.begin(), kInstallationImage.end(), buffer.begin());

  setConsoleAttribute(kNormal);
  clearScreen();
  drawImage(0);

  setConsoleAttribute(banner.colour);
  const int lines = banner.lineCount < 3 ? banner.lineCount : 3;
  for (int i = 1; i <= lines; ++i) {
    moveCursor(i + 2, 2);
    writeText({banner.lines[i - 1], sizeof banner.lines[i - 1]});
  }

  setConsoleAttribute(kYellowOnBlue);
  moveCursor(8, 70);
  writeText("3");
  moveCursor(8, 3);
  writeDecimal3(leadInCharacter);
  writeText(" at ");
  writeHex4(leadInLocation());
  writeText("H");
  moveCursor(7, 74);
  writeHex4(hookedInterrupt());
  writeText("H");
  moveCursor(9, 15);
  writeText(adapterKind());
  moveCursor(8, 25);
  writeNotice();

  setConsoleAttribute(kNormal);
  moveCursor(12, 1);
}

void removeLoader() {
  uninstallChannel();
  pc::Regs r;
  r.setAh(0x49);
  r.es = machine().memory().word(loaderPsp, kEnvironmentAt);
  dos(r);
  r = {};
  r.setAh(0x49);
  r.es = loaderPsp;
  dos(r);
  // Int 20h from the loader's own code ends the loader, not the program
  // whose call it is running in.
  r = {};
  r.cs = loaderPsp;
  machine().interrupt(0x20, r);
}

// In child mode the loader's process is waiting in DOS for the child, and
// its block holds the code the child returns to: the command only unhooks
// the loader, which ends, and frees its block, when the child has ended.
void unhookDuringChild() {
  uninstallAfterThisCall();
}

int startLoader(CommandProcedure interpreter, const BlockLayout& layout) {
  loaderPsp = currentPsp();
  const CommandLine line = commandLineOf(loaderPsp);
  if (!line.whole) {
    // Options cut off would be lost without a word: nothing is started.
    writeLine(kCommandLineTooLong);
    machine().tellHost(kCommandLineTooLong);
    return kRefused;
  }
  if (!resizeBlock(loaderPsp, layout.paragraphs)) return 0;
  setWorkArea({loaderPsp, layout.workArea});

  setFailureHandler(criticalErrorReport);
  ensureTextMode();
  resetScreenDefaults();
  resetMenuSettings();
  const StartOptions options = readOptions(line.view());
  // The mode-7 page buffers lie behind what is kept: the whole block while
  // a child runs, the resident part once installed.
  const uint16_t kept = options.child
                            ? blockParagraphs(loaderPsp)
                            : std::min(blockParagraphs(loaderPsp), layout.residentParagraphs);
  buildPageTable(uint16_t(loaderPsp + kept));
  pageReserve = colourMode() ? 0 : kMonoPageReserve;
  switches().firstCommand = true;

  const ChannelVariant variant = options.printer ? ChannelVariant::printer : ChannelVariant::video;
  const ChannelPlacement placement = placementFor(loaderPsp, layout);
  setInterpreter(interpreter);
  setRemoval(options.child ? unhookDuringChild : removeLoader);

  if (residentCopyFound()) {
    if (!options.silent) writeLine("LUMENIX MIRTAX Utility is already resident.");
    return 0;
  }
  if (options.child) {
    ChildRun run;
    run.psp = loaderPsp;
    run.programParagraphs = layout.paragraphs;
    run.variant = variant;
    run.placement = placement;
    run.requestOffset = layout.startRequest;
    return runChildProgram(line.view(), run);
  }

  installChannel(variant, placement);
  showInstallationScreen();
  stayResident(uint16_t(kept + pageReserve));
  return 0;
}

}  // namespace mirtax
