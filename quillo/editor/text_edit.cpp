// The lines of the text, and the one routine that changes it.
#include <algorithm>
#include <cstring>
#include <string>

#include "quillo/editor/editor_session.h"

namespace quillo {

// ---- Finding lines in the flat text.

namespace {
constexpr uint8_t kCR = 13, kLF = 10;

// Returns null at or past the end of the text, which callers read as "this is the last line".
const uint8_t* findLineFeed(uint16_t from) {
  uint16_t length = SessionTextLength();
  if (from >= length) return nullptr;
  return static_cast<const uint8_t*>(std::memchr(SessionText() + from, kLF, length - from));
}
}  // namespace

// Walks back until the byte before is a line feed, so an offset that is already a line start comes
// back unchanged.
uint16_t LineStartOf(uint16_t offset) {
  const uint8_t* text = SessionText();
  if (offset > SessionTextLength()) offset = SessionTextLength();
  while (offset > 0 && text[offset - 1] != kLF) --offset;
  return offset;
}

// For "ab\r\n" at 0 the line feed is at 3 and the result is 2. A last line without a line feed
// runs to the end of the text, and a CR there counts as content.
uint16_t LineContentEnd(uint16_t lineStart) {
  const uint8_t* lf = findLineFeed(lineStart);
  if (!lf) return SessionTextLength();
  auto at = uint16_t(lf - SessionText());
  if (at > lineStart && SessionText()[at - 1] == kCR) --at;
  return at;
}

// For the last line the answer is one past the text length, which no real line start can have.
// That may be 65536, hence the 32-bit result.
uint32_t NextLineStart(uint16_t lineStart) {
  const uint8_t* lf = findLineFeed(lineStart);
  if (!lf) return uint32_t(SessionTextLength()) + 1;
  return uint32_t(lf - SessionText()) + 1;
}

bool IsLastLine(uint16_t lineStart) {
  return findLineFeed(lineStart) == nullptr;
}

// lineStart - 1 is the line feed ending the line before, and the search back from it stops at that
// line's start. In "ab\ncd", 3 leads to 2 and then to 0.
uint16_t PreviousLineStart(uint16_t lineStart) {
  if (lineStart == 0) return 0;
  return LineStartOf(uint16_t(lineStart - 1));
}

// ---- The one routine that changes the text: gaps opened and bytes removed, with
// the room checks and every stored position moved along.

namespace {

constexpr uint16_t kWarningRoom = 500;

// Calls `f` on every stored position that is a plain offset, and on every
// one that must stay a line start (`lineStart` true).
template <typename F>
void forEachPosition(F f) {
  // An offset kept across edits has to be visited here, or it goes stale. The counted line start
  // is left out because its line number must change with it; insertGap, InsertBytes and
  // removeBytes see to that.
  EditorControl& e = SessionEditor();
  EditorWorkspace& ws = SessionWorkspace();
  EditorRunState& run = ws.run;
  f(e.blockBegin, false);
  f(e.blockEnd, false);
  for (uint16_t& m : ws.markers) f(m, false);
  f(ws.topLine, true);
  f(ws.currentLine, true);
  for (EditorPosition& p : ws.history) f(p.lineStart, true);
  if (run.searchActive) {
    f(run.searchBegin, false);
    f(run.searchEnd, false);
  }
}

uint32_t lineFeedsIn(const uint8_t* bytes, uint16_t n) {
  return uint32_t(std::count(bytes, bytes + n, uint8_t(10)));
}

void showSpaceWarning() {
  uint16_t left = FreeRoom();
  if (left >= kWarningRoom) return;
  std::string text = "WARNING: " + std::to_string(left) + " byte(s) left";
  ClearStatusLine();
  StatusText(0, text, SessionWorkspace().attributes.message);
  RunState().warningShowing = true;
}

// A change not made by the write-back itself leaves the line buffer stale.
void afterChange() {
  if (!WritingBackLine()) DiscardLineBuffer();
  RequestRedraw();
}

}  // namespace

uint16_t FreeRoom() {
  const EditorControl& e = SessionEditor();
  // The comparison comes first so that a text at or over capacity yields 0 and not a wrapped
  // difference.
  return e.textLength >= e.capacity ? 0 : uint16_t(e.capacity - e.textLength);
}

bool insertGap(uint16_t at, uint16_t n) {
  EditorControl& e = SessionEditor();
  // Checked in 32 bits and before anything is touched, so a refusal leaves text and positions as
  // they were.
  if (uint32_t(e.textLength) + n > e.capacity) {
    ShowMessage("ERROR: Out of space");
    return false;
  }
  at = std::min(at, e.textLength);
  std::memmove(e.text + at + n, e.text + at, e.textLength - at);
  e.textLength = uint16_t(e.textLength + n);
  // A position exactly at `at` stays in front of the gap. With at = 10 and n = 3, 10 stays 10 and
  // 11 becomes 14.
  forEachPosition([&](uint16_t& p, bool) {
    if (p > at) p = uint16_t(p + n);
  });
  EditorRunState& run = RunState();
  // The gap still holds old bytes, so its line feeds cannot be counted yet. The count restarts
  // from the top; InsertBytes puts a better value back.
  if (run.countedLineStart > at) run.countedLineStart = 0, run.countedLineNumber = 1;
  MarkModified();
  afterChange();
  showSpaceWarning();
  return true;
}

bool InsertBytes(uint16_t at, const uint8_t* bytes, uint16_t n) {
  EditorRunState& run = RunState();
  // Taken before insertGap, which may reset the pair.
  uint16_t counted = run.countedLineStart;
  uint32_t number = run.countedLineNumber;
  at = std::min(at, SessionTextLength());
  // `bytes` may lie in the text itself: take them aside first.
  std::string copy(reinterpret_cast<const char*>(bytes), n);
  if (!insertGap(at, n)) return false;
  std::memcpy(SessionText() + at, copy.data(), n);
  // The counted line moved down by n bytes and by the line feeds inserted. A counted start at or
  // before `at` was not touched by insertGap and needs nothing.
  if (counted > at) {
    run.countedLineStart = uint16_t(counted + n);
    run.countedLineNumber = number + lineFeedsIn(SessionText() + at, n);
  }
  return true;
}

void removeBytes(uint16_t at, uint16_t n) {
  EditorControl& e = SessionEditor();
  if (at >= e.textLength) return;
  // Cut to the bytes that exist after `at`; asking for more removes up to the end of the text.
  n = std::min<uint16_t>(n, uint16_t(e.textLength - at));
  if (n == 0) return;
  EditorRunState& run = RunState();
  if (run.countedLineStart > at) {
    // This must run before the memmove, while the removed line feeds can still be counted. A
    // counted start inside the removed range has no line left to stand for, so counting starts
    // over.
    if (run.countedLineStart >= at + n) {
      run.countedLineNumber -= lineFeedsIn(e.text + at, n);
      run.countedLineStart = uint16_t(run.countedLineStart - n);
    } else {
      run.countedLineStart = 0, run.countedLineNumber = 1;
    }
  }
  std::memmove(e.text + at, e.text + at + n, e.textLength - at - n);
  e.textLength = uint16_t(e.textLength - n);
  auto end = uint16_t(at + n);
  // Removing 5 bytes at 10 moves 20 to 15 and 12 to 10. A line start in the removed range, or
  // right at its end, goes to the start of the line holding `at`, because the join may fall in the
  // middle of a line.
  forEachPosition([&](uint16_t& p, bool lineStart) {
    if (p > end) {
      p = uint16_t(p - n);
    } else if (p > at) {
      p = lineStart ? LineStartOf(at) : at;
    }
  });
  MarkModified();
  afterChange();
}

void SetSearchRange(uint16_t begin, uint16_t end) {
  EditorRunState& run = RunState();
  // While this is set, forEachPosition moves both bounds with each edit, so SearchRange gives them
  // as they lie in the changed text.
  run.searchActive = true;
  run.searchBegin = begin;
  run.searchEnd = end;
}

void SearchRange(uint16_t& begin, uint16_t& end) {
  begin = RunState().searchBegin;
  end = RunState().searchEnd;
}

void ClearSearchRange() {
  RunState().searchActive = false;
}

}  // namespace quillo
