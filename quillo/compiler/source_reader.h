// Where source lines come from: the main source and up to four nested
// include files, each a disk file read through DOS or the editor's text.
// Every pass starts afresh: nothing open, the editor's read position at 0.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "quillo/compiler/compile_driver.h"
#include "quillo/compiler/compile_failure.h"
#include "quillo/files/dos_files.h"
#include "quillo/files/file_names.h"

namespace quillo {

// --- The editor's text -------------------------------------------------------
// The editor's text as the compiler takes it: straight from the one editor
// record's buffer, unsaved changes and all, and the way back for the error
// position.

struct EditorText {
  bool present = false;  // the editor has been set up
  std::span<const uint8_t> text;
  pc::FileName fileName;  // full path, as the editor keeps it
};

// The text and file name of theEditor().
EditorText CurrentEditorText();

// Puts the editor's cursor at a text offset (cut to the text's length).
void SetEditorCursor(uint32_t offset);

// --- Sources -----------------------------------------------------------------

constexpr int kMaxIncludeDepth = 4;  // above the main source
constexpr size_t kMaxSourceLine = 255;

// The default extension of source names (".HLS"), set by the workbench.
void SetSourceExtension(std::string_view extension);
std::string_view SourceExtension();

struct SourceEntry {
  pc::FileName name;    // full DOS name; for the editor's text the editor's file name
  bool editor = false;  // lines come from the editor's buffer
  uint32_t lines = 0;   // lines read so far from this source
  uint16_t handle = 0;  // open only while the file is read
  // Disk sources: the file's text up to its Ctrl-Z (a UTF-8 file in code
  // page 437), read whole at the open, and how far it has been taken.
  std::vector<uint8_t> buffer;
  size_t position = 0, filled = 0;
  bool readError = false;  // the file could not be read to its end
};

// The main source as Compile names it.
struct MainSource {
  pc::FileName name;  // full DOS name (the editor's file name for its text)
  bool editor = false;
};

class SourceReader {
 public:
  SourceReader(DosFiles& dos, const EditorText& editor);
  ~SourceReader();
  SourceReader(const SourceReader&) = delete;
  SourceReader& operator=(const SourceReader&) = delete;

  // The full upper-case name of a source name, with the default extension.
  pc::FileName Complete(std::string_view name);
  DosPlace here();
  // Which source a name selects: "*" or "?" in it, or the editor's file name,
  // select the editor's text.
  MainSource ResolveMain(std::string_view givenName);

  // Closes everything and starts the editor's text from its beginning.
  void StartPass();
  // Opens the main source: a ".HLP" name and a missing file are refused.
  Outcome OpenMain(const MainSource& main);
  // "!INCLUDE": `operand` is the text after the keyword.
  Outcome include(std::string_view operand);

  // The next line of the current source, at most 255 characters, without
  // its line end; the line counter of the source goes up. The view stays
  // valid until the next readLine or StartPass.
  Outcome readLine(std::string_view& line);
  bool atEnd() const { return atEnd_; }
  void EndSource() { atEnd_ = true; }
  // Closes the include files that are used up and goes on in the source
  // below; true when the main source is used up too (the pass is over, and
  // its file is closed).
  bool FinishSources();
  void CloseAll();

  int Depth() const { return int(stack_.size()) - 1; }  // -1 when nothing is open
  const SourceEntry& entry(int level) const { return stack_[size_t(level)]; }
  const SourceEntry& current() const { return stack_.back(); }

  // What the sources of this pass hold that compiles with a stand-in, and
  // the lines the compiler warned of.
  const std::vector<CompileWarning>& warnings() const { return warnings_; }
  // A warning about the line just read from the current source.
  void Warn(std::string message);

  // Buffer offset of the start of the last line read from the editor's text,
  // and of a character of that line.
  uint32_t ErrorPosition() const { return errorPosition_; }
  uint32_t EditorOffsetOf(int column) const;

 private:
  Outcome push(const pc::FileName& name, bool editor);
  Outcome ReadDiskLine(SourceEntry& s, std::string_view& line);
  void ReadEditorLine(std::string_view& line);
  void load(SourceEntry& s);    // reads and closes the file
  bool Refill(SourceEntry& s);  // false on a read error
  bool DiskAtEnd(SourceEntry& s);
  void close(SourceEntry& s);

  DosFiles& dos_;
  EditorText editor_;
  std::vector<SourceEntry> stack_;
  std::vector<CompileWarning> warnings_;
  uint32_t readPosition_ = 0;
  uint32_t errorPosition_ = 0;
  bool atEnd_ = false;
  bool readFailed_ = false;
  // A line that is not taken straight from a read buffer is gathered here.
  std::array<char, kMaxSourceLine> kept_;
};

}  // namespace quillo
