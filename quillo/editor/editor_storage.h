// How the editor's two DOS blocks are laid out, and the editor's private
// working storage at the start of its storage block.
//
// Storage block (`bufferSize` bytes at `bufferSegment`:0):
//   0 .. kWorkingStorageSize-1   EditorWorkspace (this header), private
//   kWorkingStorageSize ..       the text; text[capacity] is the block's
//                                last byte, where the terminator behind a
//                                full text goes
// so capacity = bufferSize - 1 - kWorkingStorageSize (58 222 for 0xFFE0).
//
// Side block: EditorSideBuffers, the buffers the record points at.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/layout.h"
#include "platform/registers.h"
#include "platform/text.h"
#include "quillo/editor/editor.h"
#include "quillo/files/dos_files.h"
#include "quillo/files/text_format.h"

namespace quillo {

// ---- The running editor's display, keyboard and command state, kept in its
// working storage (EditorWorkspace::run).

constexpr int kMaxTextRows = pc::layout::textRows;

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

constexpr uint16_t kWorkingStorageSize = 7281;

// A text position remembered by the position history: the start of its line
// and the cursor cell on it.
struct EditorPosition {
  uint16_t lineStart = 0;
  uint8_t cell = 0;
};

// The last find or replace, repeated by Ctrl-L.
struct EditorLastSearch {
  bool any = false;
  bool replacing = false;
};

// Called after every command of the main loop, while the session is open
// (for checks from outside; none when null).
using EditorAfterCommand = void (*)();

// Room for the names and the directory that DOS calls take from PC memory.
constexpr uint16_t kEditorDosScratchSize = 320;

// The editor's own fields: everything one editor instance keeps besides its
// record and text, so a record set up by EditorInit starts afresh. The
// display, keyboard and command state of the running editor joins them here;
// the whole must stay within kWorkingStorageSize bytes (checked below).
struct EditorWorkspace {
  // Screen, chosen at creation.
  uint8_t videoMode = 3;
  uint8_t columns = pc::layout::textColumns;
  uint16_t rowBytes = pc::layout::textRowBytes;
  uint16_t screenSegment = 0xB800;
  bool snow = false;  // wait for the retrace before each screen write
  EditorAttributes attributes;

  // Prompt fields with their maximum lengths.
  pc::BoundedString<30> search;
  pc::BoundedString<30> replace;
  pc::BoundedString<10> searchOptions;
  pc::BoundedString<64> promptFileName;

  // Text positions, as offsets from the start of the text.
  uint16_t markers[4] = {0, 0, 0, 0};
  uint16_t topLine = 0;
  uint16_t currentLine = 0;
  EditorPosition history[2];  // [0] the older, [1] the newer

  uint8_t dosScratch[kEditorDosScratchSize];

  // The form of the file the text was loaded from, which a save writes it
  // back in, and the number of that load (0: none), which names what the
  // load kept in host memory (editor_files.cpp).
  TextFormat fileFormat;
  uint32_t fileLoad = 0;

  EditorLastSearch lastSearch;
  EditorAfterCommand afterCommand = nullptr;

  EditorRunState run;
};
static_assert(sizeof(EditorWorkspace) <= kWorkingStorageSize);
// EditorInit writes both into PC memory as bytes.
static_assert(std::is_trivially_copyable_v<EditorWorkspace>);

struct EditorSideBuffers {
  char fileName[kFileNameBuffer];
  char pendingKeys[kPendingKeysBuffer];
  uint8_t reservedList[kReservedListBuffer];
  char defaultExtension[kDefaultExtensionBuffer];
  EditorScreen screen;
  EditorConfig config;
};
static_assert(std::is_trivially_copyable_v<EditorSideBuffers>);

// The working storage of an initialised record.
EditorWorkspace& editorWorkspace(EditorControl& e);
const EditorWorkspace& editorWorkspace(const EditorControl& e);

// The PC address of a byte in the PC memory of Machine(), normalised so that
// the offset is below 16 (a run of up to 65 520 bytes fits its segment).
pc::FarPtr EditorFarAddress(const void* p);

// The scratch area for DOS calls in the working storage of an initialised
// record; every DOS call writes it, whatever the constness of the record.
DosScratch EditorDosScratch(const EditorControl& e);

}  // namespace quillo
