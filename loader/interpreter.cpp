/*
 * Turns the text in the channel's command buffer into one action. The text is normalised and tried
 * against an ordered table of forms, and the matching entry's action gets the command and the
 * words that matched. An action either finishes the command or lets the entries after it see the
 * text, which it may have shortened. The last entry accepts everything, so text that no earlier
 * entry finishes is treated as the name of an image. Actions that draw an image run its menu only
 * when the drawing succeeded.
 */
#include "loader/interpreter.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "loader/argument_fields.h"
#include "loader/channel.h"
#include "loader/console.h"
#include "loader/machine.h"
#include "loader/menu.h"
#include "loader/page_display.h"
#include "loader/print_screen.h"
#include "loader/result_area.h"
#include "loader/screen_image.h"
#include "loader/screen_library.h"
#include "loader/screen_model.h"
#include "loader/screen_ops.h"
#include "platform/text.h"

namespace mirtax {

namespace {

constexpr std::string_view kVersion = "3.6g";
constexpr std::string_view kIllegal = "ILLEGAL FILENAME OR COMMAND";
constexpr std::string_view kRemoved =
    "LUMENIX?! Resident Loader Utility MIRTAX now removed from memory.";
constexpr std::string_view kWith = " WITH ";
constexpr uint16_t kProbeMarker = 0x2E08;
constexpr uint16_t kProbeMarkerOffset = textPageBytes;  // just past the cells

// What one command works on; nothing of it outlives the command.
struct Command {
  pc::CommandText text;
  bool location = false;  // measure the named image instead of drawing it
};

// With goOn the search continues at the next entry, using whatever the action left in the command.
enum class Flow : uint8_t { done, goOn };

// How a command's words are compared with the prepared text.
enum class Match : uint8_t {
  none,      // no such form
  exact,     // the whole text
  prefix,    // the first characters, and at least `minimum` characters in all
  within11,  // anywhere in the first 11 characters
  always,
};

// A default Form matches nothing, which is how an entry without a short form is written.
struct Form {
  std::string_view words;
  Match match = Match::none;
  size_t minimum = 0;

  bool matches(std::string_view text) const {
    switch (match) {
      case Match::none:
        return false;
      case Match::exact:
        return text == words;
      case Match::prefix:
        // The minimum lets an action index past its words without a check of its own.
        return text.size() >= minimum && text.substr(0, words.size()) == words;
      case Match::within11:
        // "WAIT FOR" has 8 characters, so it may start at index 0 to 3: "NO WAIT FOR" just fits in
        // the 11.
        return text.substr(0, 11).find(words) != std::string_view::npos;
      case Match::always:
        return true;
    }
    return false;
  }
};

// `words` are those of the form that matched: the arguments follow them.
using Action = Flow (*)(Command& command, std::string_view words);

struct Entry {
  Form form;
  Form shortForm;
  Action action;
};

// The result is a view into command.text and goes stale once that text is changed.
std::string_view after(const Command& command, size_t count) {
  std::string_view text = command.text.view();
  return count < text.size() ? text.substr(count) : std::string_view{};
}

// " WITH " and the number after it: the preselected item, then both go.
void takeWithItem(Command& command) {
  size_t at = command.text.view().find(kWith);
  if (at == std::string_view::npos) {
    menuSwitches().preselected = 1;
    return;
  }
  // Two characters at most are looked at, the sign included: "12" gives 12, "-3" gives -3 and
  // "123" gives 12.
  std::string_view item = command.text.view().substr(at + kWith.size(), 2);
  bool negative = !item.empty() && item[0] == '-';
  std::string_view digits = negative ? item.substr(1) : item;
  int value = 0, count = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    ++count;
  }
  if (count > 0) menuSwitches().preselected = negative ? -value : value;
  command.text.truncate(at);
}

// Answers the caller with a marker word in video memory behind page 3, so no visible cell changes.
Flow probe(Command&, std::string_view) {
  pc::FarPtr lastPage = pageAddress(3);
  machine().memory().setWord(lastPage.segment, kProbeMarkerOffset, kProbeMarker);
  return Flow::done;
}

// "interrupt 10H" or "interrupt 17H": the vector the channel hooked.
void writeTakenOver() {
  const uint8_t n = hookedInterrupt();
  // The high digit is made by plain addition, which is enough for 10H and 17H, where it is 1.
  const char digits[] = {char('0' + (n >> 4)), char("0123456789ABCDEF"[n & 0x0F])};
  writeText("cannot be removed: interrupt ");
  writeText({digits, sizeof digits});
  writeLine("H was taken over by another program");
}

Flow terminateLoader(Command&, std::string_view) {
  writeLine("");
  // If another program has taken the vector since, putting the old one back would cut that program
  // out, so the loader stays resident and says why.
  if (!vectorStillOurs()) {
    writeTakenOver();
    return Flow::done;
  }
  writeLine(kRemoved);
  machine().tone(1000, 50);
  clearResultArea();
  requestTermination();
  return Flow::done;
}

Flow resetLoader(Command&, std::string_view) {
  resetScreenDefaults();
  resetLibrary();
  resetMenuSettings();
  return Flow::done;
}

Flow videoCard(Command&, std::string_view) {
  videoCardQuery();
  return Flow::done;
}

Flow keyboardResult(Command& command, std::string_view words) {
  // Exactly "ON" switches it on; any other argument switches it off.
  menuSwitches().keyboardResult = after(command, words.size()) == "ON";
  return Flow::done;
}

Flow printScreenCommand(Command& command, std::string_view words) {
  size_t end = words.size();
  std::string_view text = command.text.view();
  // "PRINT SCREEN X" passes on "X"; when no blank follows the words, the whole text is passed
  // instead.
  printScreen(text.size() > end && text[end] == ' ' ? after(command, end + 1) : text);
  return Flow::done;
}

// A character that is no digit gives a number outside 0 to 9, which offscreenPage then rejects.
// The index is in range because pagePrefix demands a character there.
int pageAt(const Command& command, size_t index) {
  return command.text[index] - '0';
}

bool offscreenPage(int page) {
  return page >= 1 && page <= 3;
}

Flow displayPageCommand(Command& command, std::string_view words) {
  // In "DISPLAY PAGE 2 X" the words take 12 characters, the digit is at 13 and the effect letter
  // at 15.
  size_t digit = words.size() + 1, letter = digit + 2;
  int page = pageAt(command, digit);
  // With any other digit the text goes on unchanged to the later entries.
  if (!offscreenPage(page)) return Flow::goOn;
  char effect = command.text.size() > letter ? command.text[letter] : ' ';
  displayPage(page, effect);
  return Flow::done;
}

Flow fillPageCommand(Command& command, std::string_view words) {
  size_t digit = words.size() + 1, taken = digit + 1;
  int page = pageAt(command, digit);
  std::string_view rest = after(command, taken);
  if (!offscreenPage(page)) {
    // The rest is a view into the text being replaced, so it is copied before the assignment.
    // "FILL PAGE 0 X" leaves " X" for the later entries.
    command.text.assign(pc::CommandText(rest));
    return Flow::goOn;
  }
  // Fewer than two characters cannot hold a blank and a name: "FILL PAGE 2" copies the screen,
  // while "FILL PAGE 2 HELP" fills the page from "HELP".
  if (rest.size() < 2)
    copyScreenToPage(page);
  else
    fillPageFromFile(page, rest.substr(1));
  return Flow::done;
}

Flow blinkOff(Command&, std::string_view) {
  switches().blanking = false;
  return Flow::done;
}

Flow blinkOn(Command&, std::string_view) {
  switches().blanking = true;
  return Flow::done;
}

Flow moveLinesCommand(Command& command, std::string_view words) {
  moveLines(after(command, words.size()));
  return Flow::done;
}

Flow clearCommandText(Command& command, std::string_view words) {
  clearRectangle(after(command, words.size()));
  return Flow::done;
}

Flow scrollCommand(Command& command, std::string_view words) {
  scrollRectangle(after(command, words.size()));
  return Flow::done;
}

Flow fromMemory(Command& command, std::string_view words) {
  // Removed first, so that the argument fields hold only the segment and the offset.
  takeWithItem(command);
  ArgumentFields fields(after(command, words.size()));
  uint16_t segment = uint16_t(fields.next());
  uint16_t offset = uint16_t(fields.next());
  if (displayFromMemory(segment, offset)) menuStep();
  return Flow::done;
}

Flow libraryCommand(Command& command, std::string_view words) {
  setLibrary(after(command, words.size()));
  return Flow::done;
}

Flow listLibraryCommand(Command&, std::string_view) {
  listLibrary();
  return Flow::done;
}

Flow listVersion(Command&, std::string_view) {
  clearToEndOfLine();
  writeText(kVersion);
  return Flow::done;
}

Flow listLocation(Command& command, std::string_view words) {
  command.text.assign(pc::CommandText(after(command, words.size())));
  // "LIST LOCATION HELP" is now "HELP" and falls through to the last entry, which reads this flag
  // to measure rather than draw.
  command.location = true;
  return Flow::goOn;
}

Flow presence(Command&, std::string_view) {
  clearResultArea();
  // The answer is "MIRTAX3.6g". It is stored directly and not through returnResult, so nothing is
  // typed into the keyboard buffer.
  pc::BoundedString<16> answer("MIRTAX");
  answer.append(kVersion);
  setResultString(answer);
  return Flow::done;
}

Flow menuMode(Command& command, std::string_view words) {
  // Only the first letter counts, so "WORD" selects W; an unknown letter selects number mode. The
  // index is valid because prepared text does not end in the blank that closes the matched words.
  char mode = command.text[words.size()];
  bool known = mode == 'N' || mode == 'C' || mode == 'W';
  menuSwitches().resultMode = known ? ResultMode(mode) : ResultMode::number;
  return Flow::done;
}

Flow menuEscape(Command& command, std::string_view words) {
  menuSwitches().escape = after(command, words.size()) == "ON";
  return Flow::done;
}

Flow statusTop(Command&, std::string_view) {
  switches().shift = 0;
  return Flow::done;
}

Flow statusBottom(Command&, std::string_view) {
  // The bar menu subtracts the shift from its row: with 1, a menu on image row 5 is worked on
  // screen row 4.
  switches().shift = 1;
  return Flow::done;
}

Flow waitForRetrace(Command& command, std::string_view) {
  // The first letter tells the two forms apart: "WAIT FOR" turns waiting on, "NO WAIT FOR" turns
  // it off.
  setRetraceWait(command.text[0] == 'W');
  return Flow::done;
}

Flow showLastCommand(Command&, std::string_view) {
  if (showLast()) menuStep();
  return Flow::done;
}

Flow displayByNameCommand(Command& command, std::string_view) {
  // The name must be free of its " WITH " part before it is looked up or measured.
  takeWithItem(command);
  if (command.location)
    reportLocation(command.text);
  else if (displayByName(command.text))
    menuStep();
  return Flow::done;
}

constexpr Form exact(std::string_view words) {
  return {words, Match::exact, 0};
}
// Words that end in a blank require an argument. Prepared text has no trailing blank, so a bare
// "CLEAR" does not match "CLEAR " and ends up as an image name.
constexpr Form prefix(std::string_view words, size_t minimum = 0) {
  return {words, Match::prefix, minimum};
}
// The words, a blank and the page digit at least.
constexpr Form pagePrefix(std::string_view words) {
  return prefix(words, words.size() + 2);
}

// The commands in the order they are tried; the first that matches decides.
const std::array<Entry, 26> kCommands{{
    {exact("?"), {}, probe},
    {exact("TERMINATE MIRTAX"), exact("*TV"), terminateLoader},
    {exact("RESET MIRTAX"), {}, resetLoader},
    {exact("VIDEO CARD"), {}, videoCard},
    {prefix("SET KEYBOARD "), {}, keyboardResult},
    {prefix("PRINT SCREEN"), prefix("*PS"), printScreenCommand},
    {pagePrefix("DISPLAY PAGE"), pagePrefix("*DP"), displayPageCommand},
    {pagePrefix("FILL PAGE"), pagePrefix("*FP"), fillPageCommand},
    {exact("SET BLINK OFF"), exact("*BOFF"), blinkOff},
    {exact("SET BLINK ON"), exact("*BON"), blinkOn},
    {prefix("MOVE LINES "), {}, moveLinesCommand},
    {prefix("CLEAR "), {}, clearCommandText},
    {prefix("SCROLL "), {}, scrollCommand},
    {prefix("FROM "), {}, fromMemory},
    {prefix("SET LIBRARY TO"), {}, libraryCommand},
    {exact("LIST LIBRARY"), {}, listLibraryCommand},
    {exact("LIST VERSION"), {}, listVersion},
    {prefix("LIST LOCATION "), {}, listLocation},
    {exact("ARE YOU THERE"), {}, presence},
    {prefix("SET MENU TO "), {}, menuMode},
    {prefix("SET MENU ESCAPE "), {}, menuEscape},
    {exact("SET STATUS TOP"), {}, statusTop},
    {exact("SET STATUS BOTTOM"), {}, statusBottom},
    {{"WAIT FOR", Match::within11, 0}, {}, waitForRetrace},
    {exact("SHOW LAST"), {}, showLastCommand},
    {{"", Match::always, 0}, {}, displayByNameCommand},
}};

// Trailing and leading blanks go, runs of blanks become one, a-z become A-Z.
pc::CommandText prepare(std::string_view raw) {
  pc::CommandText text;
  bool blankPending = false;
  for (char c : raw) {
    if (c == ' ') {
      // A blank is only remembered here and written when another character follows, which drops
      // leading and trailing blanks: "  set   blink on " becomes "SET BLINK ON".
      blankPending = !text.empty();
      continue;
    }
    if (blankPending) text.append(' ');
    blankPending = false;
    text.append(pc::upperAscii(c));
  }
  return text;
}

// The buffer's text up to its first zero byte; a buffer without one is too
// long and becomes the text that no file or library entry answers to.
pc::CommandText takeCommandText() {
  std::string_view raw = commandText();
  size_t end = raw.find('\0');
  // Both conditions are needed: text without a zero byte is still accepted when it is shorter than
  // the full buffer.
  bool tooLong = end == std::string_view::npos && raw.size() >= commandBufferSize;
  raw = raw.substr(0, end);
  pc::CommandText text = tooLong ? pc::CommandText(kIllegal) : prepare(raw);
  return text;
}

}  // namespace

void executeCommand() {
  // This setup comes before the text is looked at, so even an empty first command runs it.
  if (switches().firstCommand) {
    prepareFirstCommand();
    resetLibrary();
  }
  Command command;
  std::string_view raw = commandText();
  // A buffer that starts with a zero byte holds nothing; it is still emptied,
  // or its stale bytes would stay in front of every later command.
  if (raw.empty() || raw[0] == '\0') {
    clearCommand();
    return;
  }
  command.text = takeCommandText();
  // The text has been copied by now, so the buffer can be emptied before the action starts.
  clearCommand();
  for (const Entry& entry : kCommands) {
    const Form* matched = &entry.form;
    if (!matched->matches(command.text)) {
      matched = &entry.shortForm;
      if (!matched->matches(command.text)) continue;
    }
    // The words of the form that matched are passed, since argument positions depend on them:
    // "*DP" is 3 characters long, "DISPLAY PAGE" 12.
    if (entry.action(command, matched->words) == Flow::done) return;
  }
}

}  // namespace mirtax
