#include "quillo/workbench/startup.h"

#include <string>

#include "platform/pc.h"
#include "quillo/compiler/compile_state.h"
#include "quillo/compiler/source_reader.h"
#include "quillo/dos/dos_shell.h"
#include "quillo/files/dos_files.h"
#include "quillo/files/file_names.h"
#include "quillo/machine.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/dialogs.h"
#include "quillo/ui/keyboard.h"
#include "quillo/ui/text_window.h"
#include "quillo/workbench/command_line.h"
#include "quillo/workbench/editing_shell.h"
#include "quillo/workbench/from_dos.h"
#include "quillo/workbench/main_menu.h"
#include "quillo/workbench/screen.h"
#include "quillo/workbench/shell_state.h"
#include "quillo/workbench/web_from_dos.h"

namespace quillo {

namespace {

constexpr uint16_t kMaximumPages = 2000;
constexpr std::string_view kSourceExtension = ".HLS";
constexpr int kRefusedStatus = 2;
constexpr std::string_view kCommandLineTooLong = "Command line too long.";

// What the program keeps of the block DOS gave it (64 KiB, its code and
// data); the rest goes back to DOS for the editor's text and the compiler.
constexpr uint16_t kProgramParagraphs = 0x1000;

// On the host the PC's screen goes when the program ends: lines the user
// must still read are also left for the host's standard error.
void tellHostLines(std::string_view text) {
  while (!text.empty()) {
    size_t end = text.find("\r\n");
    Machine().tellHost(std::string(text.substr(0, end)));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 2);
  }
}

// A start the workbench cannot make: the reason on standard output and for
// the host, and status 2.
int refuseStart(std::string_view reason) {
  WriteStandardOutput(std::string(reason) + "\r\n");
  Machine().tellHost(std::string(reason));
  return kRefusedStatus;
}

// The on-line help as "/H" names it; without the option, QUILLO.HLP of the
// current directory or, failing that, the one next to the program.
pc::FileName onlineHelpFile(const pc::FileName& option) {
  if (option.view() != kDefaultHelpFile || nameExists(option.view())) return option;
  const std::string program = ProgramPath();
  const size_t cut = program.find_last_of("\\:");
  if (cut == std::string::npos) return option;
  const std::string beside = program.substr(0, cut + 1) + std::string(kDefaultHelpFile);
  return nameExists(beside) ? pc::FileName(beside) : option;
}

}  // namespace

int StartWorkbench() {
  KeepProgramBlock(kProgramParagraphs);
  const uint8_t startAttribute = AttributeAtCursor();
  SavedAttribute() = startAttribute;
  SetMaximumPageCount(kMaximumPages);
  InitConsole();

  StartupOptions options;
  options.colours = DefaultColours(IsMonoEquipment());
  const std::optional<std::string> tail = CommandTail();
  if (!tail) return refuseStart(kCommandLineTooLong);
  ParseCommandLine(SplitParameters(*tail), options, nameExists);
  if (!options.refusal.empty()) return refuseStart(options.refusal);
  if (options.usage) {
    WriteUsage(startAttribute);
    tellHostLines(UsageText());
    return 0;
  }
  LoadColourList(options.colours, options.mono);
  if (!options.mainFile.empty()) options.mainFile = fullPath(options.mainFile);
  SetSourceExtension(kSourceExtension);

  if (options.mainFile.empty()) {
    if (options.fromDos != FromDos::no) {
      WriteStandardOutput(std::string(kNoFileName) + "\r\n");
      Machine().tellHost(std::string(kNoFileName));
      return 1;
    }
    ShowTitleWindow();
    ReadKeyCode();
  }
  if (options.fromDos == FromDos::web) return WebFromDos(options, startAttribute);
  if (options.fromDos != FromDos::no) return CompileFromDos(options, startAttribute);

  ShellDefaults();
  Shell().defaultExtension = kSourceExtension;
  Shell().loadPattern.assign("*" + std::string(kSourceExtension));
  Shell().includePattern = Shell().loadPattern;
  Shell().currentFile = options.mainFile;
  ClearWholeScreen(Colour(Role::editorText));
  if (!ShellStart()) return 1;
  WorkbenchSettings settings{onlineHelpFile(options.helpFile), options.mono, startAttribute};
  return RunMainMenu(settings);
}

}  // namespace quillo
