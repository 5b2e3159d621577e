/*
 * Drives a compilation from source name to finished help file. Compile builds a temporary
 * Compilation, whose run reads the source twice: a scanning pass that collects the category names,
 * then a compile pass that writes pages through the scratch file. Each step hands back an Outcome,
 * and the first failure skips the remaining steps and goes to report, which shows it, fills in the
 * diagnostic and removes the scratch file. The diagnostic and the current help file name outlive
 * the Compilation, so later callers can read them.
 */
#include "quillo/compiler/compile_driver.h"

#include <string>

#include "quillo/compiler/compile_state.h"
#include "quillo/compiler/compile_window.h"
#include "quillo/compiler/directives.h"
#include "quillo/compiler/pages.h"
#include "quillo/compiler/source_reader.h"
#include "quillo/files/dos_errors.h"
#include "quillo/files/dos_files.h"
#include "quillo/files/file_names.h"
#include "quillo/machine.h"
#include "quillo/ui/keyboard.h"

namespace quillo {

namespace {

constexpr uint32_t kLinesPerKeyboardCheck = 16;
constexpr int kScratchAttempts = 100;
constexpr uint8_t kNotEnoughMemory = 8;
constexpr uint16_t kTransferSize = 16 * 1024;

CompileDiagnostic lastDiagnostic;

class Compilation {
 public:
  Compilation(std::string_view sourceName, bool syntaxOnly)
      : sourceName_(sourceName),
        syntaxOnly_(syntaxOnly),
        writer_(syntaxOnly ? HelpFileWriter::Sink() : [this](std::span<const uint8_t> bytes) {
          // Bytes that arrive before openOutput has made the scratch file are dropped and count as
          // written, so the writer can run in the scanning pass too.
          return outputOpen_ ? dos_.write(handle_, bytes).error : uint16_t(0);
        }),
        state_(writer_, sources_, syntaxOnly),
        window_(syntaxOnly) {
    state_.categoryScanned = [this](uint8_t n, std::string_view name) {
      window_.ScannedCategory(n, name);
    };
  }

  ~Compilation() {
    pc::Pc::StopHold hold(Machine());
    // After a run that returned normally this finds nothing left to do; it matters when the object
    // is destroyed with the scratch file still open or in place.
    discardOutput();
  }

  CompileDiagnostic run() {
    CompileDiagnostic result = compile();
    // Taken here so that failed and successful compilations both carry their warnings.
    result.warnings = sources_.warnings();
    return result;
  }

 private:
  CompileDiagnostic compile() {
    if (!dos_.Usable()) {
      report(FailPlain("Not enough memory", kNotEnoughMemory));
      return result_;
    }
    here_ = sources_.here();
    main_ = sources_.ResolveMain(sourceName_);
    helpFile_ = HelpFileNameFor(main_.name.view());
    // Set before the first pass, so a failure in either pass still tells which help file was
    // meant.
    result_.helpFile = helpFile_;
    Outcome failure = runPass(Pass::scanning);
    if (!failure) failure = runPass(Pass::compile);
    HelpFileEnd end;
    // Runs for a syntax check as well, so its errors are found there too; only putting the file in
    // place is left out.
    if (!failure) failure = FinishHelpFile(state_, end);
    if (!failure && !syntaxOnly_) failure = finishOutput(end);
    if (failure) {
      report(*failure);
      return result_;
    }
    showCounters();
    if (const std::vector<CompileWarning>& warnings = sources_.warnings(); !warnings.empty())
      window_.warnings(warnings.size(), warnings.front().line);
    window_.Finished();
    if (!syntaxOnly_) CurrentHelpFile() = helpFile_;
    return result_;
  }

  std::string relative(const pc::FileName& name) const {
    return RelativeName(name.view(), here_, DirectoryCase::ignored);
  }

  // Reads the whole source once, line by line, until the outermost source ends or a step fails.
  // Both passes take this path; they differ in state_.pass and in whether an output is opened.
  Outcome runPass(Pass pass) {
    state_.StartPass(pass);
    lines_ = 0;
    window_.open();
    if (pass == Pass::scanning) window_.scanning();
    sources_.StartPass();
    if (Outcome failure = sources_.OpenMain(main_)) return failure;
    window_.source(relative(main_.name));
    window_.output(relative(helpFile_));
    if (pass == Pass::compile && !syntaxOnly_)
      if (Outcome failure = openOutput()) return failure;
    showCounters();
    std::string_view line;
    for (;;) {
      if (Outcome failure = sources_.readLine(line)) return failure;
      // Noted before the line is compiled, so that a change of depth, by an include opened or a
      // source ended, is seen below and the window names the source now being read.
      int depth = sources_.Depth();
      Outcome failure = CompileLine(state_, line);
      // The writer keeps its error until asked; a fault in the line itself is reported first.
      if (!failure && writer_.error()) failure = writeFailure(writer_.error());
      if (failure) return failure;
      if (++lines_ % kLinesPerKeyboardCheck == 0)
        if (Outcome interrupted = keyboardCheck()) return interrupted;
      bool over = sources_.FinishSources();
      if (sources_.Depth() != depth) window_.source(relative(sources_.current().name));
      if (over) return std::nullopt;
    }
  }

  void showCounters() {
    const HelpTables& t = SharedHelpTables();
    std::optional<uint32_t> size;
    // The size stays empty while scanning, in a syntax check and until the first page exists.
    if (state_.pass == Pass::compile && t.pageCount > 0 && !syntaxOnly_) size = writer_.position();
    window_.Counters(lines_, t.categoryCount, t.pageCount, size);
  }

  Outcome keyboardCheck() {
    showCounters();
    if (!KeyPressed()) return std::nullopt;
    // This takes away the key that interrupted; the next read waits for the answer, where Esc
    // aborts and another key resumes.
    ReadKeyCode();
    window_.InterruptPrompt(true);
    if (ReadKeyCode() == key::esc) {
      CompileFailure aborted = Fail("Aborted.", compileStatus::unnumbered);
      aborted.movesCursor = false;
      return aborted;
    }
    window_.InterruptPrompt(false);
    return std::nullopt;
  }

  // --- The help file, under a scratch name until it is Complete ---

  Outcome openOutput() {
    for (int attempt = 0; attempt < kScratchAttempts; ++attempt) {
      pc::FileName scratch = ScratchNameFor(helpFile_.view(), attempt);
      DosResult created = dos_.createNew(scratch.view());
      if (created.ok()) {
        scratch_ = scratch;
        handle_ = created.value;
        outputOpen_ = true;
        return std::nullopt;
      }
      // Only a name already taken is worth another attempt; any other error ends the search at
      // once.
      if (created.error != dosError::fileExists) break;
    }
    return cannotCreate();
  }

  Outcome cannotCreate() const {
    return FailPlain("Unable to create file " + relative(helpFile_), compileStatus::directive);
  }

  Outcome writeFailure(uint16_t code) const {
    std::string text = code == kDiskFull ? "Disk full writing " : "Error writing ";
    return FailPlain(text + relative(helpFile_), uint8_t(code));
  }

  // The order matters: the writer's remaining bytes go out first, then the header is patched at
  // its fixed offset, and the file is committed and closed before it is renamed.
  Outcome finishOutput(const HelpFileEnd& end) {
    if (uint16_t error = writer_.finish()) return writeFailure(error);
    DosResult moved = dos_.seek(handle_, hlp::headerPatchOffset);
    if (!moved.ok()) return writeFailure(moved.error);
    DosResult patched = dos_.write(handle_, end.Patch());
    if (!patched.ok()) return writeFailure(patched.error);
    if (uint16_t error = dos_.commit(handle_).error) return writeFailure(error);
    // Cleared before the close, so that discardOutput does not close the handle a second time when
    // the close fails. scratch_ keeps its name until the rename succeeds, so a failure still
    // removes the file.
    outputOpen_ = false;
    if (uint16_t error = dos_.close(handle_).error) return writeFailure(error);
    // The Complete file takes the old one's place in one step: the help file
    // name holds the previous help file or the new one at every instant.
    if (!dos_.RenameReplacing(scratch_.view(), helpFile_.view()).ok()) return cannotCreate();
    scratch_.clear();
    return std::nullopt;
  }

  void discardOutput() {
    if (outputOpen_) dos_.close(handle_);
    outputOpen_ = false;
    if (!scratch_.empty()) dos_.remove(scratch_.view());
    scratch_.clear();
  }

  // --- Errors ---

  void report(const CompileFailure& failure) {
    result_.status = failure.status;
    result_.message = failure.message;
    // A located failure needs an open source to point at; without one, only the message is shown.
    if (failure.kind == CompileFailure::Kind::located && sources_.Depth() >= 0)
      reportLocated(failure);
    else
      window_.ShowError(failure.message.view());
    // Comes after reportLocated, which reads names and line numbers from the sources still open.
    sources_.CloseAll();
    // Only the unfinished output goes; a help file from an earlier
    // compilation stays as it was.
    discardOutput();
    // A failed syntax check clears the name as well, though a successful one leaves it alone.
    CurrentHelpFile().clear();
  }

  void reportLocated(const CompileFailure& failure) {
    const SourceEntry& at = sources_.current();
    int depth = sources_.Depth();
    if (depth > 0) window_.IncludeStatusHeading();
    // Rows run from the main source inwards, while includedFrom below is filled the other way: at
    // depth 2 the window gets levels 0 and 1, the diagnostic 1 and 0.
    for (int level = 0; level < depth; ++level) {
      const SourceEntry& enclosing = sources_.entry(level);
      window_.IncludeStatusRow(level, enclosing.lines, relative(enclosing.name));
    }
    std::string name = relative(at.name);
    window_.ErrorAt(at.lines, at.editor ? std::nullopt : std::optional<std::string_view>(name));
    std::string text = "Line " + std::to_string(at.lines) + ". " + failure.message.str();
    if (!at.editor) text = "File: " + name + "\r\n " + text;
    window_.ShowError(text);

    result_.file = at.name;
    result_.line = at.lines;
    for (int level = depth - 1; level >= 0; --level)
      result_.includedFrom.push_back({sources_.entry(level).name, sources_.entry(level).lines});
    if (main_.editor && failure.movesCursor) {
      // The exact character can be shown only if the fault lies in the editor's own text and has a
      // column; otherwise, as in an included file, the reader's error position is used.
      bool onTheLine = at.editor && failure.column >= 0;
      SetEditorCursor(onTheLine ? sources_.EditorOffsetOf(failure.column)
                                : sources_.ErrorPosition());
    }
  }

  std::string sourceName_;
  bool syntaxOnly_;
  // Members are built in the order declared, and each needs the ones before it: dos_ uses
  // dosScratch_, sources_ uses dos_ and editor_, and state_ holds references to writer_ and
  // sources_. Keep this order when adding members.
  DosScratch dosScratch_{DosFiles::ScratchBytes(kTransferSize),
                         DosScratch::Source::dosOrProgramBlock};
  DosFiles dos_{dosScratch_};
  EditorText editor_ = CurrentEditorText();
  SourceReader sources_{dos_, editor_};
  bool outputOpen_ = false;
  uint16_t handle_ = 0;
  pc::FileName scratch_;
  HelpFileWriter writer_;
  CompileState state_;
  CompileWindow window_;
  DosPlace here_;
  MainSource main_;
  pc::FileName helpFile_;
  uint32_t lines_ = 0;
  CompileDiagnostic result_;
};

}  // namespace

void Compile(std::string_view sourceName, CompileMessage& message, uint8_t& status,
             bool syntaxOnly) {
  // The temporary is destroyed at the end of this statement, so its cleanup is over before the
  // caller gets the status.
  lastDiagnostic = Compilation(sourceName, syntaxOnly).run();
  // The caller's message holds 80 bytes at most; the diagnostic keeps the longer text.
  message.assign(lastDiagnostic.message.view().substr(0, CompileMessage::capacity()));
  status = lastDiagnostic.status;
}

const CompileDiagnostic& LastCompileDiagnostic() {
  return lastDiagnostic;
}

// Returns the one shared name by reference, so compile and report change what later callers see.
pc::FileName& CurrentHelpFile() {
  static pc::FileName name;
  return name;
}

}  // namespace quillo
