// The text editor's interface: the control record that callers and the
// editor exchange state through, and the operations on it.
//
// Where things live. The text and everything DOS reads or writes for the
// editor lie in PC memory, in blocks allocated through DOS by EditorInit:
//   - the storage block (`storage`, `bufferSegment`, `bufferSize` bytes): the
//     editor's private working storage (editor_storage.h) in its first
//     kWorkingStorageSize bytes, the text after it;
//   - the side block: `fileName`, `pendingKeys`, `reservedList`, the default
//     extension and the EditorConfig and EditorScreen records.
// Pointer fields are plain C++ pointers into the PC memory mapping
// (Machine().memory()), so the editor and its readers work on the text as a
// flat array; EditorFarAddress() (editor_storage.h) gives the segment:offset
// a DOS call needs. They stay valid as long as the PC does.
//
// The program has one editor: theEditor() is that record. The editing shell
// creates it with EditorInit(theEditor(), ...) and runs it; the help compiler
// reads `text` and `textLength` straight from it between runs and leaves an
// error position in `cursorOffset`. Every operation takes the record, so a
// test may use a record of its own.
//
// The editor's screen, keyboard and commands (the key tables, the line
// buffer, the text insertion routine) are built on top of this in further
// files of this folder; editor_session.h declares what its commands share.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/layout.h"
#include "platform/text.h"
#include "quillo/files/text_format.h"

namespace quillo {

// Bits of EditorControl::options.
namespace editorOption {
constexpr uint8_t insert = 0x01;
constexpr uint8_t autoIndent = 0x02;
constexpr uint8_t tabMode = 0x08;  // Tab inserts a tab character
constexpr uint8_t blockVisible = 0x10;
}  // namespace editorOption

// Bits of EditorControl::flags.
namespace editorFlag {
constexpr uint16_t modified = 0x0001;  // changed since the last load, reset or successful save
}

// Called on every keyboard poll: `changed` is 1 when the lock-key bits
// changed since the last poll, `shiftState` the BIOS shift state masked to
// Scroll, Num and Caps Lock (0x70).
using EditorStatusCallback = void (*)(uint16_t changed, uint16_t shiftState);
using EditorProc = void (*)();

// One of the editor's three attribute sets: text, status line, block, message.
struct EditorAttributes {
  uint8_t text = 0, status = 0, block = 0, message = 0;
};

// The screen the editor is set up for; the byte layout of the PC record
// (19 bytes).
struct EditorScreen {
  uint8_t one = 1;
  uint8_t x1 = 0, y1 = 0, x2 = pc::layout::textColumns - 1, y2 = pc::layout::textRows - 1;
  uint8_t videoMode = 255;         // 255: ask the BIOS for the current mode
  uint8_t snow = 0;                // 255: wait for the CGA retrace before each screen write
  EditorAttributes mono;           // mode 7
  EditorAttributes blackAndWhite;  // modes 0 and 2
  EditorAttributes colour;         // modes 1, 3 and the graphics modes
};
static_assert(sizeof(EditorScreen) == 19);

struct EditorKeyTables;

struct EditorConfig {
  // 4, 0, 65, 5; only the fourth is used: the delay factor of the blinking
  // replace prompt (one millisecond is 8 x this many passes of a busy loop).
  uint8_t settings[4] = {4, 0, 65, 5};
  EditorScreen* screen = nullptr;
  const EditorKeyTables* keyTables = nullptr;
  char* defaultExtension = nullptr;  // 8-byte zero-terminated buffer, e.g. ".HLS"
};

// Sizes of the buffers the record points at.
constexpr uint16_t kFileNameBuffer = 72;  // zero-terminated, so 71 characters
constexpr uint16_t kPendingKeysBuffer = 256;
constexpr uint16_t kReservedListBuffer = 8;
constexpr uint16_t kDefaultExtensionBuffer = 8;
// The storage block the program uses, and the text capacity it gives.
constexpr uint16_t kStandardBufferSize = 0xFFE0;
constexpr uint16_t kStandardCapacity = 58222;

// The control record. The editor reads it on entry and writes it back on
// exit; fields marked "caller" may be read and changed between runs.
struct EditorControl {
  // Window, 0-based and inclusive; row y1 is the status line. Caller.
  uint8_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  uint16_t bufferSegment = 0;  // the storage block
  uint16_t bufferSize = 0;     // its size in bytes
  uint8_t options = 0;         // editorOption bits. Caller and editor.
  // kFileNameBuffer bytes, zero-terminated: the full path. Caller and editor.
  char* fileName = nullptr;
  // kPendingKeysBuffer bytes, zero-terminated: keys typed before the keyboard's. Caller.
  char* pendingKeys = nullptr;
  uint8_t* reservedList = nullptr;  // kReservedListBuffer bytes, zero-filled, unused
  EditorProc reservedProc = nullptr;
  EditorStatusCallback statusCallback = nullptr;  // none when null
  uint8_t* text = nullptr;                        // first byte of the text
  uint16_t capacity = 0;                          // largest text length in bytes
  EditorConfig* config = nullptr;
  const uint8_t* exitKeys = nullptr;      // the caller's key-sequence table, kept by the caller
  uint16_t textLength = 0;                // Caller (after loading) and editor.
  uint16_t cursorOffset = 0;              // from the start of the text. Caller and editor.
  uint16_t blockBegin = 0, blockEnd = 0;  // begin <= position < end is inside
  uint16_t flags = 0;                     // editorFlag bits
  uint8_t* storage = nullptr;             // the storage block as allocated
};

// The program's one editor record (zero until EditorInit fills it).
EditorControl& theEditor();

// Allocates the storage block of `bufferSize` bytes and the side buffers
// through DOS and sets up the record, its EditorConfig and EditorScreen, and
// the editor's working storage (video mode and attribute set, prompt fields,
// markers, history). The screen record's monochrome and colour sets are colour
// roles 1-4 (quillo/ui/colours.h), the black-and-white set 0Fh 07h 07h 70h.
// The window arguments are 1-based and stored 0-based.
// Returns 1, allocating nothing and leaving the record as it was, when the
// memory cannot be had (or `bufferSize` leaves no room for text); else 0.
int EditorInit(EditorControl& e, uint16_t bufferSize, uint8_t x1, uint8_t y1, uint8_t x2,
               uint8_t y2, uint8_t snow, uint16_t options, std::string_view defaultExtension,
               const uint8_t* exitKeys, EditorStatusCallback statusCallback);

// Block, markers, top line, current line and history to the text start, and
// the modified flag cleared; the cursor offset stays.
void EditorReset(EditorControl& e);

// Expands `name`, stores it in `fileName` and reads the file into the text.
// 0: loaded (a Ctrl-Z among the last 512 bytes cuts the text at the first
// such byte; text[textLength] = 0; not modified). A file with LF lines or in
// UTF-8 becomes CR LF code page 437 text, and its form is remembered for the
// save (quillo/files/text_format.h). 1: the file cannot be opened or read; the
// text is empty (and saved as DOS text). 2: the file, or its text, is longer
// than `capacity`; the text is unchanged.
int EditorLoadFile(EditorControl& e, std::string_view name);
// The characters of the loaded UTF-8 file that code page 437 has no form for
// (each "?" in the text), in file order; none after any other load.
const std::vector<UnmappedCharacter>& EditorUnmappedCharacters(const EditorControl& e);

// Stores a Ctrl-Z at text[textLength] and writes the text and that Ctrl-Z to
// `fileName`, with CR LF lines as they are in the text; a text loaded from a
// file of LF lines or in UTF-8 is written in that form again (LF lines go
// without the Ctrl-Z). With `makeBackup` an existing file of that
// name is kept under the ".BAK" name (an older backup is deleted). The new text is written to a
// scratch file first and only then put in place, so a failed save leaves the file on disk as it
// was; a device (NUL, PRN ...) is written straight. 0: saved, `flags` := 0. 1: the file cannot be
// created (or put in place). 2: a write error or fewer bytes written than asked. 3: closing failed.
int EditorSaveFile(EditorControl& e, bool makeBackup);

// Runs the editor on the record until an exit key or the done command: the
// index of the exit-key entry, or -1 for done. Non-empty `keys` become the
// pending keys first. The record must be set up by EditorInit.
int EditorRun(EditorControl& e, std::string_view keys);

// Writes `text` into screen memory at (column, row), 1-based, in the editor's
// attribute set: text attribute first; the byte 255 followed by n (1-4)
// switches to attribute n (text, status, block, message).
void EditorWriteAt(const EditorControl& e, int column, int row, std::string_view text);

bool EditorModified(const EditorControl& e);
pc::FileName EditorFileName(const EditorControl& e);
// Puts a name into `fileName` as it is (cut to what the buffer holds).
void EditorSetFileName(EditorControl& e, std::string_view name);

// The full upper-case path of a file name: drive and ":" (the name's, else the
// current drive), "\", the current directory of that drive and "\" (unless the
// name starts with "\"), the name up to the first blank, control character or
// one of " + , / ; < = > [ ] |; "." and ".." steps are resolved; the default
// extension is appended when the last component has no ".". The record's
// default extension and working storage are used for the DOS calls.
pc::FileName ExpandFileName(const EditorControl& e, std::string_view name);

}  // namespace quillo
