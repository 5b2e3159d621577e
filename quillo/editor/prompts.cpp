// Prompt input, messages and yes/no questions on the status line.
#include <string>

#include "quillo/editor/editor_keys.h"
#include "quillo/editor/editor_session.h"

namespace quillo {

namespace {

constexpr uint8_t kEsc = 27, kCtrlR = 18, kCtrlU = 21;
constexpr std::string_view kPressEsc = ". Press <ESC>";

// Command slots that edit a prompt field.
namespace slot {
// These are entry positions in the key tables, counted from 0, so the order of the entries there
// decides which keys work in a prompt.
constexpr int accept = 0, left = 1, nextCharacter = 2, clear = 3, rest = 4, pageUp = 9,
              deleteLeft = 34, markBegin = 35, literal = 62;
}

// 127 is left out, so it is looked up in the key tables first and becomes a character only when
// nothing matches.
bool typedCharacter(uint8_t key) {
  return (key >= 32 && key <= 126) || key >= 128;
}

std::string shown(const std::string& value) {
  std::string out;
  for (char c : value) {
    // Code 13 shows as ^M. The shown field can thus be wider than the value, and the cursor is
    // placed by the shown width.
    if (uint8_t(c) < 32) {
      out += '^';
      out += char(c + 64);
    } else {
      out += c;
    }
  }
  return out;
}

void drawPrompt(std::string_view label, const std::string& value) {
  const EditorAttributes& a = SessionWorkspace().attributes;
  ClearStatusLine();
  std::string head = std::string(label) + ": ";
  StatusText(0, head, a.status);
  std::string field = shown(value);
  StatusText(int(head.size()), field, a.text);
  PlaceCursorOnStatus(std::min<int>(int(head.size() + field.size()), RunState().textWidth - 1));
}

// A key straight from the keyboard; an extended key's scan code is read and
// given as 0 too, so it cannot pass for a character.
uint8_t plainKeyboardKey() {
  uint8_t key = KeyboardKey();
  if (key == 0) KeyboardKey();
  return key;
}

}  // namespace

// Edits a copy and loops until a key settles the prompt. The caller's field changes only on
// accept; an interrupt or an exit key leaves it as it was.
PromptResult PromptInput(std::string_view label, std::string& field, size_t maxLength) {
  // Cut to the limit here, so that bringing back old characters cannot make the value too long.
  const std::string previous = field.substr(0, maxLength);
  std::string value = previous;
  // While this holds, a typed character replaces the old value. A command key pressed first clears
  // the flag, so the old value can be edited instead.
  bool fresh = true;
  // Asked for before the loop, so it covers every return below.
  RequestStatusRedraw();
  while (true) {
    drawPrompt(label, value);
    uint8_t key = NextKey();
    // Comes before the table lookup, so Ctrl-U interrupts whatever command the tables give it.
    if (Interrupted(key)) return PromptResult::abandoned;
    if (typedCharacter(key)) {
      if (fresh) value.clear();
      fresh = false;
      if (value.size() < maxLength) value += char(key);
      continue;
    }
    fresh = false;
    KeyCommand command = MatchKeyCommand(key);
    if (command.kind == KeyCommand::Kind::exitKey) {
      EndRun(command.index);
      return PromptResult::abandoned;
    }
    if (command.kind == KeyCommand::Kind::character) {
      if (value.size() < maxLength) value += char(command.character);
      continue;
    }
    if (command.kind != KeyCommand::Kind::command) continue;
    switch (command.index) {
      case slot::accept:
        field = value;
        return PromptResult::accepted;
      case slot::left:
      case slot::deleteLeft:
      case slot::markBegin:
        if (!value.empty()) value.pop_back();
        break;
      case slot::nextCharacter:
        // The old value is taken up by length, not by content: with "NOTES" before and "NO" now,
        // this adds T, and the rest command adds TES.
        if (value.size() < previous.size()) value += previous[value.size()];
        break;
      case slot::pageUp:
        // The page-up command counts as "rest" only when typed as a single Ctrl-R; its other keys
        // do nothing here.
        if (command.count != 1 || command.keys[0] != kCtrlR) break;
        [[fallthrough]];
      case slot::rest:
        if (value.size() < previous.size()) value += previous.substr(value.size());
        break;
      case slot::clear:
        value.clear();
        break;
      case slot::literal: {
        // Read without any lookup, so control codes, Ctrl-U among them, can be put into the field.
        uint8_t literal = NextKey();
        if (literal == 0) {
          NextKey();  // an extended key has no character
        } else if (value.size() < maxLength) {
          value += char(literal);
        }
        break;
      }
      default:
        break;
    }
    value.resize(std::min(value.size(), maxLength));
  }
}

void ShowMessage(std::string_view text) {
  const EditorAttributes& a = SessionWorkspace().attributes;
  ClearStatusLine();
  std::string line = std::string(text) + std::string(kPressEsc);
  StatusText(0, line, a.message);
  PlaceCursorOnStatus(std::min<int>(int(line.size()), RunState().textWidth - 1));
  // Keys come straight from the keyboard, so pending keys cannot dismiss the message before it is
  // seen.
  while (plainKeyboardKey() != kEsc) {
  }
  RunState().warningShowing = false;
  RequestStatusRedraw();
}

bool AskYesNo(std::string_view question) {
  const EditorAttributes& a = SessionWorkspace().attributes;
  ClearStatusLine();
  std::string line = std::string(question) + " (Y/N)? ";
  StatusText(0, line, a.message);
  PlaceCursorOnStatus(std::min<int>(int(line.size()), RunState().textWidth - 1));
  // Either case is taken, and there is no default: other keys, Esc included, are ignored.
  uint8_t answer = 0;
  while (answer != 'Y' && answer != 'N') answer = uint8_t(pc::upperAscii(char(plainKeyboardKey())));
  StatusText(int(line.size()), std::string(1, char(answer)), a.message);
  RequestStatusRedraw();
  return answer == 'Y';
}

// More than a test: on Ctrl-U it returns only after the message has been dismissed with Esc.
bool Interrupted(uint8_t key) {
  if (key != kCtrlU) return false;
  ShowMessage("*** INTERRUPTED");
  return true;
}

}  // namespace quillo
