// The lines of the text, and the one routine that changes it.
#include <algorithm>
#include <cstring>
#include <string>

#include "quillo/editor/editor_session.h"

namespace quillo {

// ---- Finding lines in the flat text.

namespace {
constexpr uint8_t kCR = 13, kLF = 10;

const uint8_t* findLineFeed(uint16_t from) {
  uint16_t length = sessionTextLength();
  if (from >= length) return nullptr;
  return static_cast<const uint8_t*>(std::memchr(sessionText() + from, kLF, length - from));
}
}  // namespace

uint16_t lineStartOf(uint16_t offset) {
  const uint8_t* text = sessionText();
  if (offset > sessionTextLength()) offset = sessionTextLength();
  while (offset > 0 && text[offset - 1] != kLF) --offset;
  return offset;
}

uint16_t lineContentEnd(uint16_t lineStart) {
  const uint8_t* lf = findLineFeed(lineStart);
  if (!lf) return sessionTextLength();
  auto at = uint16_t(lf - sessionText());
  if (at > lineStart && sessionText()[at - 1] == kCR) --at;
  return at;
}

uint32_t nextLineStart(uint16_t lineStart) {
  const uint8_t* lf = findLineFeed(lineStart);
  if (!lf) return uint32_t(sessionTextLength()) + 1;
  return uint32_t(lf - sessionText()) + 1;
}

bool isLastLine(uint16_t lineStart) {
  return findLineFeed(lineStart) == nullptr;
}

uint16_t previousLineStart(uint16_t lineStart) {
  if (lineStart == 0) return 0;
  return lineStartOf(uint16_t(lineStart - 1));
}

// ---- The one routine that changes the text: gaps opened and bytes removed, with
// the room checks and every stored position moved along.

namespace {

constexpr uint16_t kWarningRoom = 500;

// Calls `f` on every stored position that is a plain offset, and on every
// one that must stay a line start (`lineStart` true).
template <typename F>
void forEachPosition(F f) {
  EditorControl& e = sessionEditor();
  EditorWorkspace& ws = sessionWorkspace();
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
  uint16_t left = freeRoom();
  if (left >= kWarningRoom) return;
  std::string text = "WARNING: " + std::to_string(left) + " byte(s) left";
  clearStatusLine();
  statusText(0, text, sessionWorkspace().attributes.message);
  runState().warningShowing = true;
}

// A change not made by the write-back itself leaves the line buffer stale.
void afterChange() {
  if (!writingBackLine()) discardLineBuffer();
  requestRedraw();
}

}  // namespace

uint16_t freeRoom() {
  const EditorControl& e = sessionEditor();
  return e.textLength >= e.capacity ? 0 : uint16_t(e.capacity - e.textLength);
}

bool insertGap(uint16_t at, uint16_t n) {
  EditorControl& e = sessionEditor();
  if (uint32_t(e.textLength) + n > e.capacity) {
    showMessage("ERROR: Out of space");
    return false;
  }
  at = std::min(at, e.textLength);
  std::memmove(e.text + at + n, e.text + at, e.textLength - at);
  e.textLength = uint16_t(e.textLength + n);
  forEachPosition([&](uint16_t& p, bool) {
    if (p > at) p = uint16_t(p + n);
  });
  EditorRunState& run = runState();
  if (run.countedLineStart > at) run.countedLineStart = 0, run.countedLineNumber = 1;
  markModified();
  afterChange();
  showSpaceWarning();
  return true;
}

bool insertBytes(uint16_t at, const uint8_t* bytes, uint16_t n) {
  EditorRunState& run = runState();
  uint16_t counted = run.countedLineStart;
  uint32_t number = run.countedLineNumber;
  at = std::min(at, sessionTextLength());
  // `bytes` may lie in the text itself: take them aside first.
  std::string copy(reinterpret_cast<const char*>(bytes), n);
  if (!insertGap(at, n)) return false;
  std::memcpy(sessionText() + at, copy.data(), n);
  if (counted > at) {
    run.countedLineStart = uint16_t(counted + n);
    run.countedLineNumber = number + lineFeedsIn(sessionText() + at, n);
  }
  return true;
}

void removeBytes(uint16_t at, uint16_t n) {
  EditorControl& e = sessionEditor();
  if (at >= e.textLength) return;
  n = std::min<uint16_t>(n, uint16_t(e.textLength - at));
  if (n == 0) return;
  EditorRunState& run = runState();
  if (run.countedLineStart > at) {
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
  forEachPosition([&](uint16_t& p, bool lineStart) {
    if (p > end) {
      p = uint16_t(p - n);
    } else if (p > at) {
      p = lineStart ? lineStartOf(at) : at;
    }
  });
  markModified();
  afterChange();
}

void setSearchRange(uint16_t begin, uint16_t end) {
  EditorRunState& run = runState();
  run.searchActive = true;
  run.searchBegin = begin;
  run.searchEnd = end;
}

void searchRange(uint16_t& begin, uint16_t& end) {
  begin = runState().searchBegin;
  end = runState().searchEnd;
}

void clearSearchRange() {
  runState().searchActive = false;
}

}  // namespace quillo
