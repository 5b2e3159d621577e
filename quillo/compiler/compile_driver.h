// The help compiler's one entry point. Compile runs the scanning pass and
// the compile pass over a help source, shows its progress in the compile
// window, reports the first error and leaves either a Complete help file
// next to the source or none: the file is written under a scratch name in
// the same directory and put in place only after its last byte and the
// header patch. A compilation that fails (an error, Esc, a full disk) once
// its source is open leaves no help file of that name, neither a part of the
// new one nor the one from before; a syntax check never touches one.
//
// Before the first call the workbench sets the default source extension
// (SetSourceExtension, ".HLS" unless changed) and may lower the page limit
// (SetMaximumPageCount). The source is the editor's text (theEditor()) when
// its name holds "*" or "?" or names the editor's file; after an error there
// the editor's cursor is put on the fault.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace quillo {

using CompileMessage = pc::BoundedString<80>;

// `message` gets the last error (empty on success); `status` 0 on success,
// else the error's status (1, 4, 5, 9, 255 or a DOS error code after a write
// failure). The screen is left showing the compile window (" Done. Any key.."
// on success); the caller waits for the key.
void Compile(std::string_view sourceName, CompileMessage& message, uint8_t& status,
             bool syntaxOnly);

// Where the last compilation's error lies, for reports on the host
// ("FILE:LINE: MESSAGE", then "FILE:LINE: included from here" lines).
struct IncludeSite {
  pc::FileName file;  // full DOS name of the source holding the "!INCLUDE"
  uint32_t line = 0;  // the line of the "!INCLUDE"
};
// What compiles, but not as written: a character of a UTF-8 source that code
// page 437 has no form for (a "?" stands in for it).
struct CompileWarning {
  pc::FileName file;  // full DOS name of the source
  uint32_t line = 0;  // 1-based in that file
  std::string message;
};
struct CompileDiagnostic {
  uint8_t status = 0;
  pc::Line message;   // whole; a line break in it is CR LF
  pc::FileName file;  // full DOS name of the source at fault; empty when the error has no line
  uint32_t line = 0;  // 1-based in that file; 0 when the error has no line
  std::vector<IncludeSite> includedFrom;  // the innermost "!INCLUDE" first
  pc::FileName helpFile;                  // the help file the compilation makes (full DOS name)
  std::vector<CompileWarning> warnings;   // of the last pass that ran, in the order found
};
const CompileDiagnostic& LastCompileDiagnostic();

// The help file of the last successful compilation (not of a syntax check);
// a failed compilation clears it. The workbench's Display item shows it.
pc::FileName& CurrentHelpFile();

}  // namespace quillo
