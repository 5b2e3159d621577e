// What the editing shell keeps while the workbench runs; the main menu, the
// status row, the help panel and the line renderer read it too. It is all of
// the workbench's module state beside the program's editor record
// (theEditor()), and ShellDefaults() resets both.
#pragma once
#include <cstdint>

#include "platform/text.h"
#include "quillo/pickers/file_dialogs.h"

namespace quillo {

// The editor's area in framed mode, 0-based screen cells.
struct EditorRect {
  uint8_t x1 = 1, y1 = 2, x2 = 78, y2 = 22;
};

struct ShellState {
  pc::FileName currentFile;  // full upper-case path of the file in the editor
  pc::FileName mainFile;     // what the compiler starts from; empty: the current file
  pc::FileName loadPattern;
  pc::FileName includePattern;
  pc::FileName compilerMessage;
  pc::BoundedString<4> defaultExtension{".*"};
  bool framed = true;  // the editor in a frame with the help panel below it
  EditorRect framedRect;
  bool firstKeyBar = true;
  bool recompileNeeded = true;
  bool unsavedChanges = false;  // the text differs from the file although not marked modified
  RecentFiles recentFiles;
  pc::Line panelLine;  // the line the help panel was last built from
  // The status callback does its work once per timer tick (18.2 a second),
  // and on a clock that stands still at least on one poll in pollInterval + 2.
  uint16_t pollCount = 2500;
  uint16_t pollInterval = 2500;
  uint32_t refreshTick = 0;             // the BIOS tick count at the last refresh
  pc::BoundedString<20> lastClock;      // " HH:MM " as last shown
  uint32_t clockMinute = 0;             // the minute of the tick count when it was read
  int pickerRow = 1, pickerColumn = 1;  // the character picker's place between its openings
};

ShellState& Shell();

}  // namespace quillo
