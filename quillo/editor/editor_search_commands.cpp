// Find, find and replace, and repeat last, in the running editor: the
// prompts, the replace question with its blinking cursor, and the text
// changes of a replacement.
#include <cstring>
#include <string_view>

#include "quillo/editor/block_commands.h"
#include "quillo/editor/editor_search.h"
#include "quillo/editor/editor_session.h"

namespace quillo {
namespace {

constexpr uint8_t kCtrlY = 25;
constexpr int kQuestionColumn = 15;  // after "Replace (Y/N): "

// Shows the question at the match and waits, the cursor alternating between
// the match and the question every 400 ms, for the answer.
ReplaceAnswer askReplace(const SearchMatch& m) {
  uint16_t length = sessionTextLength();
  gotoOffset(m.start);
  // Loading a line too long for the line buffer splits it: the match is gone.
  if (sessionTextLength() != length) return ReplaceAnswer::skip;
  refreshWindow();
  const EditorAttributes& a = sessionWorkspace().attributes;
  clearStatusLine();
  statusText(0, "Replace (", a.status);
  statusText(9, "Y", a.text);
  statusText(10, "/", a.status);
  statusText(11, "N", a.text);
  statusText(12, "): ", a.status);
  bool onMatch = true;
  while (!keyWaiting()) {
    if (onMatch)
      placeCursor();
    else
      placeCursorOnStatus(kQuestionColumn);
    onMatch = !onMatch;
    for (int i = 0; i < 4 && !keyWaiting(); ++i) delayMilliseconds(100);
  }
  uint8_t key = nextKey();
  requestStatusRedraw();
  if (interrupted(key)) return ReplaceAnswer::interrupt;
  if (key == 0) {
    nextKey();  // the scan code of an extended key
    return ReplaceAnswer::skip;
  }
  return (key == 'Y' || key == 'y' || key == kCtrlY) ? ReplaceAnswer::replace : ReplaceAnswer::skip;
}

// Puts the replacement over the match.
bool replaceMatch(const SearchMatch& m, std::string_view replacement) {
  uint16_t found = m.end - m.start, size = uint16_t(replacement.size());
  if (size > found) {
    if (!insertGap(m.end, size - found)) return false;
  } else if (size < found) {
    removeBytes(uint16_t(m.start + size), found - size);
  }
  std::memcpy(sessionText() + m.start, replacement.data(), size);
  markModified();
  discardLineBuffer();
  requestRedraw();
  return true;
}

void runSearch(bool replacing) {
  uint16_t cursor = 0;
  if (!cursorTextPosition(cursor)) return;
  EditorWorkspace& ws = sessionWorkspace();
  EditorControl& e = sessionEditor();
  sessionWorkspace().lastSearch = {true, replacing};
  std::string pattern = ws.search.str(), replacement = ws.replace.str();
  SearchRequest request;
  request.pattern = pattern;
  request.modes = ParseSearchOptions(ws.searchOptions);
  request.cursor = cursor;
  request.blockBegin = e.blockBegin;
  request.blockEnd = e.blockEnd;
  if (replacing) {
    request.ask = askReplace;
    request.replace = [&](const SearchMatch& m) { return replaceMatch(m, replacement); };
    request.replacementLength = uint16_t(replacement.size());
    request.textLength = sessionTextLength;
  }
  SearchOutcome out = RunSearch(sessionText(), sessionTextLength(), request);
  if (out.interrupted || out.outOfSpace) return;
  gotoOffset(out.cursor);
  if (out.notFound) showMessage("Search string not found");
}

}  // namespace

void CmdFind() {
  EditorWorkspace& ws = sessionWorkspace();
  if (promptInput("Find", ws.search) != PromptResult::accepted) return;
  if (promptInput("Options", ws.searchOptions) != PromptResult::accepted) return;
  runSearch(false);
}

void CmdFindReplace() {
  EditorWorkspace& ws = sessionWorkspace();
  if (promptInput("Find", ws.search) != PromptResult::accepted) return;
  if (promptInput("Replace with", ws.replace) != PromptResult::accepted) return;
  if (promptInput("Options", ws.searchOptions) != PromptResult::accepted) return;
  runSearch(true);
}

void CmdRepeatLast() {
  if (const EditorLastSearch last = sessionWorkspace().lastSearch; last.any)
    runSearch(last.replacing);
}

}  // namespace quillo
