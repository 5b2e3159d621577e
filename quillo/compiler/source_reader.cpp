/*
 * Hands the compiler its source line by line from a stack of sources, the main one at the bottom
 * and the include files above it. A disk file is read whole into its entry's buffer when it is
 * pushed, while the editor's text is read in place. atEnd_ speaks for the top source only: push,
 * the line readers and FinishSources each set it anew. A pass runs StartPass, then OpenMain, and
 * calls readLine only after FinishSources has returned false.
 */
#include "quillo/compiler/source_reader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "quillo/compiler/byte_scan.h"
#include "quillo/editor/editor.h"
#include "quillo/files/dos_errors.h"
#include "quillo/files/file_names.h"
#include "quillo/files/text_format.h"
#include "quillo/machine.h"

namespace quillo {

namespace {

constexpr size_t kReadChunk = 16 * 1024;
constexpr uint8_t kCtrlZ = 26;
constexpr size_t kNotFoundWidth = 50;

pc::BoundedString<7> sourceExtension(".HLS");

// A name with a wildcard stands for no single file; ResolveMain takes it to mean the editor's
// text.
bool selectsEditor(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

}  // namespace

void SetSourceExtension(std::string_view extension) {
  sourceExtension.assign(extension);
}

std::string_view SourceExtension() {
  return sourceExtension.view();
}

SourceReader::SourceReader(DosFiles& dos, const EditorText& editor) : dos_(dos), editor_(editor) {
  // Room for the main source and the deepest nesting include() allows, so pushing a source does
  // not move the entries below it.
  stack_.reserve(kMaxIncludeDepth + 1);
}

SourceReader::~SourceReader() {
  pc::Pc::StopHold hold(Machine());
  CloseAll();
}

pc::FileName SourceReader::Complete(std::string_view name) {
  return expandFileName(name, SourceExtension(), currentDrive(),
                        [this](uint8_t drive) { return dos_.currentDirectory(drive); });
}

// The place RelativeName measures from for the names in messages. A directory that cannot be read
// counts as empty, so building a message does not fail over it.
DosPlace SourceReader::here() {
  DosPlace place;
  place.drive = currentDrive();
  place.directory = dos_.currentDirectory(place.drive).value_or("");
  return place;
}

// If the name given is that of the file in the editor, the text in memory is compiled and not the
// copy on disk. The comparison uses completed names, so a bare name matches too.
MainSource SourceReader::ResolveMain(std::string_view givenName) {
  pc::FileName editorName = editor_.fileName;
  if (editorName.empty()) editorName = Complete("NONAME");
  if (selectsEditor(givenName)) return {editorName, true};
  pc::FileName full = Complete(givenName);
  if (editor_.present && pc::equalIgnoringCase(full.view(), editor_.fileName.view()))
    return {full, true};
  return {full, false};
}

void SourceReader::StartPass() {
  CloseAll();
  warnings_.clear();
  // Entries for the editor's text all share this one position, so it must go back to 0 for the
  // next pass to see the text again.
  readPosition_ = 0;
  errorPosition_ = 0;
  atEnd_ = false;
  readFailed_ = false;
}

void SourceReader::Warn(std::string message) {
  // Without an open source there is no name or line to attach, and the warning is dropped.
  if (stack_.empty()) return;
  warnings_.push_back({current().name, current().lines, std::move(message)});
}

void SourceReader::CloseAll() {
  for (SourceEntry& s : stack_) close(s);
  stack_.clear();
}

// May be called more than once for an entry: handle 0 means nothing is open. load closes a file
// early, and FinishSources and CloseAll come by again later.
void SourceReader::close(SourceEntry& s) {
  if (!s.editor && s.handle) dos_.close(s.handle);
  s.handle = 0;
}

Outcome SourceReader::OpenMain(const MainSource& main) {
  // A help file is what the compiler produces, so it is refused as input before anything is
  // opened.
  if (!main.editor && pc::upperAscii(main.name.view()).find(".HLP") != std::string::npos) {
    std::string message = "Input filename not allowed : " + main.name.str();
    return FailPlain(message, compileStatus::directive);
  }
  // A main source that cannot be read is a message of its own, without a line.
  Outcome failure = push(main.name, main.editor);
  if (failure) {
    failure->kind = CompileFailure::Kind::plain;
    failure->status = compileStatus::directive;
  }
  return failure;
}

Outcome SourceReader::include(std::string_view operand) {
  // Checked before the file is opened, which also ends a chain of disk files that include each
  // other.
  if (Depth() >= kMaxIncludeDepth)
    return Fail("Too many nested include files", compileStatus::directive);
  size_t start = operand.find_first_not_of(' ');
  std::string_view name = start == std::string_view::npos ? "" : operand.substr(start);
  name = name.substr(0, name.find(' '));
  pc::FileName full = Complete(name);
  bool editor = editor_.present && pc::equalIgnoringCase(full.view(), editor_.fileName.view());
  return push(full, editor);
}

Outcome SourceReader::push(const pc::FileName& name, bool editor) {
  SourceEntry s;
  s.name = name;
  s.editor = editor;
  if (!editor) {
    DosResult opened = dos_.open(name.view());
    if (!opened.ok()) {
      std::string shown = RelativeName(name.view(), here(), DirectoryCase::ignored);
      if (opened.error == dosError::fileNotFound || opened.error == dosError::pathNotFound)
        return Fail("File not found: " + ShortenedName(shown, kNotFoundWidth),
                    compileStatus::unnumbered);
      return Fail("Unable to open file " + shown, compileStatus::unnumbered);
    }
    s.handle = opened.value;
    load(s);
  }
  // A file whose first read failed is pushed with an empty buffer. DiskAtEnd then sets readFailed_
  // and atEnd_ stays false, so the next readLine reports the error and the source does not pass
  // for an empty one.
  stack_.push_back(std::move(s));
  // A source that holds nothing is used up at once.
  if (editor)
    atEnd_ = readPosition_ >= editor_.text.size();
  else
    atEnd_ = DiskAtEnd(stack_.back()) && !readFailed_;
  return std::nullopt;
}

// Reads until a chunk comes back short. A file of exactly 16384 bytes takes a second read, which
// returns 0. After a failed read the bytes gathered so far are kept, and readError makes the
// failure show once they are used up.
void SourceReader::load(SourceEntry& s) {
  std::string bytes;
  for (;;) {
    size_t had = bytes.size();
    bytes.resize(had + kReadChunk);
    DosResult got =
        dos_.read(s.handle, std::span(reinterpret_cast<uint8_t*>(bytes.data()) + had, kReadChunk));
    bytes.resize(had + (got.ok() ? got.value : 0));
    s.readError = !got.ok();
    if (!got.ok() || got.value < kReadChunk) break;
  }
  close(s);
  // The source ends at a Ctrl-Z; what follows is neither read nor checked.
  bytes.resize(std::min(bytes.find(char(kCtrlZ)), bytes.size()));
  TextFormat format = DetectTextFormat(bytes);
  if (format.encoding == Encoding::utf8) {
    format.lineEnds = LineEnds::crLf;  // lines end at a LF either way
    DecodedText decoded = DecodeHostText(bytes, format);
    // Added directly and not through Warn, because this source is not on the stack yet and Warn
    // would name the one that includes it.
    for (const UnmappedCharacter& c : decoded.unmapped)
      warnings_.push_back({s.name, c.line, UnmappedMessage(c)});
    bytes = std::move(decoded.text);
  }
  s.buffer.assign(bytes.begin(), bytes.end());
  s.filled = s.buffer.size();
}

// The whole file is in the buffer: once it is used up nothing more comes,
// and a failed read shows.
bool SourceReader::Refill(SourceEntry& s) {
  s.position = s.filled = 0;
  return !s.readError;
}

// A text file ends with its last byte or at a Ctrl-Z.
bool SourceReader::DiskAtEnd(SourceEntry& s) {
  if (s.position == s.filled && !Refill(s)) readFailed_ = true;
  return s.position == s.filled || s.buffer[s.position] == kCtrlZ;
}

// The view points into kept_ or into the source's buffer. Use it before the next readLine, and
// before FinishSources, which may drop the entry together with its buffer.
Outcome SourceReader::readLine(std::string_view& line) {
  line = {};
  SourceEntry& s = stack_.back();
  // Counted before the read, so a failure is reported under the line it happened in.
  ++s.lines;
  if (s.editor) {
    ReadEditorLine(line);
    return std::nullopt;
  }
  return ReadDiskLine(s, line);
}

void SourceReader::ReadEditorLine(std::string_view& line) {
  // EditorOffsetOf starts from here to find the place of an error in this line.
  errorPosition_ = readPosition_;
  std::span<const uint8_t> text = editor_.text;
  size_t length = 0;
  while (readPosition_ < text.size()) {
    uint8_t c = text[readPosition_++];
    if (c == '\n') break;
    // A carriage return is skipped wherever it stands; only a line feed ends an editor line.
    if (c == '\r') continue;
    // Characters beyond the longest line are passed over, so the next line still starts in the
    // right place.
    if (length < kept_.size()) kept_[length++] = char(c);
  }
  line = std::string_view(kept_.data(), length);
  atEnd_ = readPosition_ >= text.size();
}

// Takes a line straight from the buffer where it can, otherwise by way of kept_. With "AB", CR,
// LF, "C" in the buffer, three bytes remain from the CR on, so "AB" is taken in place. "C" has no
// line end behind it and is copied; the next round finds the buffer used up and leaves the loop.
Outcome SourceReader::ReadDiskLine(SourceEntry& s, std::string_view& line) {
  const char* direct = nullptr;
  size_t length = 0;
  for (;;) {
    if (s.position == s.filled && !Refill(s)) readFailed_ = true;
    if (s.position == s.filled) break;
    const uint8_t* from = s.buffer.data() + s.position;
    const uint8_t* end = s.buffer.data() + s.filled;
    const uint8_t* stop = from + findFirstOf3(from, size_t(end - from), '\r', '\n', kCtrlZ);
    auto found = size_t(stop - from);
    // A whole line with two more bytes behind it is taken where it is: the
    // line end and the end test below cannot Refill the buffer under it.
    if (length == 0 && end - stop > 2) {
      direct = reinterpret_cast<const char*>(from);
      length = std::min(found, kept_.size());
      s.position += found;
      break;
    }
    // Characters beyond the longest line are read and dropped.
    size_t taken = std::min(found, kept_.size() - length);
    std::memcpy(kept_.data() + length, from, taken);
    length += taken;
    s.position += found;
    if (stop != end) break;
  }
  line = std::string_view(direct ? direct : kept_.data(), length);
  // CR LF, a lone CR and a lone LF each end one line. A Ctrl-Z is not stepped over, so DiskAtEnd
  // finds it and ends the source.
  if (s.position < s.filled && s.buffer[s.position] == '\r') {
    ++s.position;
    if (s.position == s.filled && !Refill(s)) readFailed_ = true;
  }
  if (s.position < s.filled && s.buffer[s.position] == '\n') ++s.position;
  atEnd_ = DiskAtEnd(s);
  // DiskAtEnd looks ahead, so a failed read is reported with the last line before it, not one call
  // later.
  if (readFailed_) {
    atEnd_ = true;
    return Fail("Error reading " + RelativeName(s.name.view(), here(), DirectoryCase::ignored),
                compileStatus::unnumbered);
  }
  return std::nullopt;
}

bool SourceReader::FinishSources() {
  // A loop, because several sources can end together: when an include is the last line of its
  // file, both are finished at once. atEnd_ is worked out again for each source that comes to the
  // top.
  while (atEnd_ && Depth() > 0) {
    close(stack_.back());
    stack_.pop_back();
    SourceEntry& below = stack_.back();
    atEnd_ = below.editor ? readPosition_ >= editor_.text.size() : DiskAtEnd(below);
  }
  if (!atEnd_) return false;
  close(stack_.back());  // the entry stays, with its line count, for a report
  return true;
}

// The reverse of ReadEditorLine: counts kept characters from the start of the line and skips
// carriage returns. With the line at 10 and no CR in it, column 3 gives 13. A column beyond the
// line gives its line feed or the end of the text.
uint32_t SourceReader::EditorOffsetOf(int column) const {
  uint32_t offset = errorPosition_;
  std::span<const uint8_t> text = editor_.text;
  for (int kept = 0; offset < text.size(); ++offset) {
    if (text[offset] == '\n') break;
    if (text[offset] == '\r') continue;
    if (kept++ == column) break;
  }
  return offset;
}

// --- The editor's text -------------------------------------------------------

EditorText CurrentEditorText() {
  const EditorControl& e = theEditor();
  EditorText t;
  t.present = e.text != nullptr;
  // A view of the editor's own memory, not a copy, so it holds only as long as the editor leaves
  // that text in place.
  if (t.present) t.text = std::span<const uint8_t>(e.text, e.textLength);
  if (e.fileName) t.fileName = EditorFileName(e);
  return t;
}

void SetEditorCursor(uint32_t offset) {
  EditorControl& e = theEditor();
  // Limited before it is narrowed to 16 bits: in a text of 1000 bytes an offset of 70000 becomes
  // 1000, where narrowing first would give 4464.
  e.cursorOffset = uint16_t(std::min<uint32_t>(offset, e.textLength));
}

}  // namespace quillo
