// The running editor's display, keyboard and command state, kept in its
// working storage (EditorWorkspace::run).
#pragma once
#include <cstdint>

namespace quillo {

constexpr int kMaxTextRows = 25;

struct EditorRunState {
  // The line buffer: cells of the cursor line, and which of them are tab fillers.
  uint8_t cells[250];
  bool filler[250];
  uint8_t cursorCell = 0;
  bool lineLoaded = false;
  bool lineDirty = false;  // differs from the text
  bool writingBack = false;
  uint16_t loadedEnd = 0;  // where the bytes loaded into the buffer end in the text

  // Window, taken from the record at every entry.
  uint8_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  uint8_t textWidth = 0;  // columns the cursor may use; one more is shown
  uint8_t textRows = 0;
  uint8_t horizontalOffset = 0;
  uint8_t cursorRow = 0;  // text row of the cursor line, 0-based
  bool rowDirty[kMaxTextRows];

  // Status line.
  bool statusDirty = true;  // draw it in full
  bool prefixEchoed = false;
  bool warningShowing = false;
  uint32_t shownLine = 0, shownColumn = 0;  // numbers on it (0: none yet)
  // Line counting, remembered with the line start it was counted for.
  uint16_t countedLineStart = 0;
  uint32_t countedLineNumber = 1;

  // Keyboard.
  uint8_t owedScan = 0;
  bool scanOwed = false;
  uint16_t lastShiftState = 0xFFFF;

  // A search in progress, moved with the text.
  bool searchActive = false;
  uint16_t searchBegin = 0, searchEnd = 0;

  bool ending = false;
  uint32_t keysWhileRedrawPending = 0;  // keys handled while rows still waited to be drawn
  int16_t result = -1;
};

}  // namespace quillo
