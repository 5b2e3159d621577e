/*
 * Drives the workbench as a loop over action codes. Perform carries out one action and returns the
 * code of the next: a viewer visit, the editor or the menu bar each decide where to go, and a
 * negative code asks to quit. Workbench keeps what must outlast one action, such as the last item
 * and the screen the menu bar was opened from. Compilation state is shared with the editing shell
 * through Shell(), where recompileNeeded decides whether Run compiles again.
 */
#include "quillo/workbench/main_menu.h"

#include <string>
#include <vector>

#include "quillo/compiler/compile_driver.h"
#include "quillo/editor/editor.h"
#include "quillo/files/dos_files.h"
#include "quillo/files/file_names.h"
#include "quillo/pickers/file_dialogs.h"
#include "quillo/strings.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/dialogs.h"
#include "quillo/ui/keyboard.h"
#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"
#include "quillo/viewer/viewer.h"
#include "quillo/workbench/command_line.h"
#include "quillo/workbench/editing_shell.h"
#include "quillo/workbench/menu_bar.h"
#include "quillo/workbench/preview.h"
#include "quillo/workbench/screen.h"
#include "quillo/workbench/shell_exit_keys.h"
#include "quillo/workbench/shell_state.h"

namespace quillo {
namespace {

// Not an item: the file chosen with Use shown again, without the picker.
constexpr int kUsedFileAgain = 13;

struct Workbench {
  const WorkbenchSettings& settings;
  int lastItem = action::edit;
  pc::FileName useMask{"*.HLP"};
  pc::FileName usedFile{};  // the help file Use showed last
  // The action whose screen the user left for the menu bar; Esc there goes
  // back to it.
  int menuOpenedFrom = action::edit;
};

bool HasWildcards(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

void ClearWorkArea() {
  ClearRows(2, 24, Colour(Role::editorText));
}

int ShowHelpFile(viewer::VisitKind kind, std::string_view label, std::string_view name) {
  ClearWorkArea();
  StatusBar("  Esc-Return     " + std::string(label) + UpperCase(name).str());
  return viewer::Visit(kind, name);
}

constexpr size_t kWarningsShown = 12;  // lines of the box that lists them

// The characters of UTF-8 sources that compiled as "?", with their places.
void ShowCompileWarnings() {
  const std::vector<CompileWarning>& warnings = LastCompileDiagnostic().warnings;
  if (warnings.empty()) return;
  std::string text;
  // At most 12 warnings are listed. With 15, the box ends with " and 3 more".
  for (size_t i = 0; i < warnings.size() && i < kWarningsShown; ++i) {
    if (i > 0) text += "\r\n ";
    text += RelativeName(warnings[i].file.view()) + " line " + std::to_string(warnings[i].line) +
            ": " + warnings[i].message;
  }
  if (warnings.size() > kWarningsShown)
    text += "\r\n and " + std::to_string(warnings.size() - kWarningsShown) + " more";
  MessageBox(text);
}

// Compiles when needed (always for a syntax check): true when there is a help
// file to show afterwards.
bool CompileStep(bool syntaxOnly) {
  ShellState& shell = Shell();
  EditorControl& e = theEditor();
  StatusBar(" Any key to interrupt");
  // The help file still matches the text, so Run goes straight to the viewer.
  if (!syntaxOnly && !shell.recompileNeeded && !EditorModified(e)) return true;
  std::string source = shell.mainFile.str();
  // A main file holding a pattern such as "*.HLS" names no single file, so the text in the editor
  // is compiled as when there is none.
  if (source.empty() || HasWildcards(source)) source = EditorFileName(e).str();
  // Noted before the compilation, so that the line that sets unsavedChanges goes by the text as it
  // was on entry.
  const bool wasModified = EditorModified(e);
  CompileMessage message;
  uint8_t status = 0;
  Compile(source, message, status, syntaxOnly);
  viewer::ForgetOpenFiles();
  // Set before the modified flag is cleared below. Otherwise LoadFile and QuitPrompt would no
  // longer know that the text has not been saved.
  if (wasModified) shell.unsavedChanges = true;
  shell.compilerMessage = message.view();
  if (status != 0) {
    // The next Run must try again even if the text is not touched in between.
    shell.recompileNeeded = true;
    return false;
  }
  ReadKeyCode();
  ShowCompileWarnings();
  // From here on the flag tells of changes since this compilation, which is what the test at the
  // top needs.
  e.flags &= uint16_t(~editorFlag::modified);
  // A syntax check leaves no new help file, so Run may not take the text as compiled.
  if (syntaxOnly) shell.recompileNeeded = true;
  return true;
}

int Run() {
  if (!CompileStep(false)) return action::edit;
  // Asked for after CompileStep, so that a compilation just made is taken into account.
  const pc::FileName helpFile = CurrentHelpFile();
  const int next = ShowHelpFile(viewer::VisitKind::compiledFile, "Run: ", helpFile.view());
  Shell().recompileNeeded = false;
  return next;
}

int Display() {
  const pc::FileName helpFile = CurrentHelpFile();
  if (helpFile.empty()) {
    MessageBox(" Run file not available");
    return action::edit;
  }
  return ShowHelpFile(viewer::VisitKind::compiledFile, "Display: ", helpFile.view());
}

int Use(Workbench& w) {
  std::string name, pattern = w.useMask.str();
  bool cancelled = false;
  AskFileName(name, pattern, " Use file: ", "*.HLP", ".HLP", cancelled);
  // Leaving here keeps the earlier mask and usedFile, so an abandoned prompt does not change what
  // kUsedFileAgain shows.
  if (cancelled || name.empty()) return action::edit;
  w.useMask.assign(pattern);
  w.usedFile.assign(name);
  return ShowHelpFile(viewer::VisitKind::anyFile, "Use: ", name);
}

// Where Esc in the menu bar leads: the editor, the preview or the viewer the
// user came from (a viewer visit comes back at the page it left).
int BackFromMenuBar(const Workbench& w) {
  switch (w.menuOpenedFrom) {
    case action::use:
    case kUsedFileAgain:
      // Going back to Use itself would open the file picker again, so the file it last showed is
      // displayed directly.
      return kUsedFileAgain;
    case action::run:
    case action::display:
    case action::preview:
    case action::onlineHelp:
      return w.menuOpenedFrom;
    default:
      return action::edit;
  }
}

int Edit() {
  ShellState& shell = Shell();
  const int result = EditText("", kProgramTitle);
  if (result == shellResult::zoom) {
    // The switch takes effect when the main loop calls Edit again and EditText redraws the window.
    // The work area is cleared first because the framed window does not cover all of it.
    shell.framed = !shell.framed;
    ClearWorkArea();
    return action::edit;
  }
  return ActionForShellResult(result);
}

int Perform(Workbench& w, int code) {
  switch (code) {
    case action::edit:
      return Edit();
    case action::run:
      return Run();
    case action::display:
      return Display();
    case action::use:
      return Use(w);
    case action::preview:
      return Preview();
    case action::syntax:
      // The result is not needed: either way the user returns to the editor, and there is no help
      // file to show.
      CompileStep(true);
      return action::edit;
    case action::exit:
      return -1;
    case action::onlineHelp:
      return ShowHelpFile(viewer::VisitKind::onlineHelp, "", w.settings.helpFile.view());
    case kUsedFileAgain:
      return ShowHelpFile(viewer::VisitKind::anyFile, "Use: ", w.usedFile.view());
    default: {
      const int chosen = MenuSelection(w.lastItem);
      // Esc in the menu is resolved here, so the main loop does not see action::back from it.
      return chosen == action::back ? BackFromMenuBar(w) : chosen;
    }
  }
}

}  // namespace

int ActionForShellResult(int result) {
  switch (result) {
    case shellResult::help:
      return action::onlineHelp;
    case shellResult::menuBar:
      return action::menuBar;
    // Exit keys for the letters follow one another from Alt-A, so Alt-E is altA + 4 and Alt-X is
    // altA + 23.
    case shellKey::altA + ('E' - 'A'):
      return action::edit;
    case shellKey::altA + ('D' - 'A'):
      return action::display;
    case shellKey::altA + ('P' - 'A'):
      return action::preview;
    case shellKey::altA + ('R' - 'A'):
      return action::run;
    case shellKey::altA + ('S' - 'A'):
      return action::syntax;
    case shellKey::altA + ('U' - 'A'):
      return action::use;
    case shellKey::altA + ('X' - 'A'):
      return action::exit;
    default:
      // Negative results pass through and lead RunMainMenu to the quit prompt. Other keys, F5 and
      // letters without an item among them, lead to Edit.
      return result < 0 ? result : action::edit;
  }
}

int RunMainMenu(const WorkbenchSettings& settings) {
  Workbench w{settings};
  viewer::TheViewer().mono = settings.mono;
  ShellState& shell = Shell();
  // SetEditorWindow uses this rectangle once F5 turns the frame on.
  shell.framedRect.y1 = 2, shell.framedRect.y2 = 19, shell.framedRect.x2 = 78;
  DrawMenuBar(w.lastItem, false);
  ClearRows(25, 25, Colour(Role::statusLine));
  ClearWorkArea();
  int code = action::edit;
  for (;;) {
    // A cancelled quit goes back to the item used before eXit.
    if (code >= action::edit && code < action::exit) w.lastItem = code;
    DrawMenuBar(code == action::exit ? action::exit : w.lastItem, false);
    // The menu bar does not count as a screen of its own, so while it is open this still holds the
    // action Esc should return to.
    if (code != action::menuBar) w.menuOpenedFrom = code;
    code = Perform(w, code);
    // A code of 0 or more is simply the next action. Anything below 0, from the eXit item or from
    // the editor's quit keys, goes on to the prompt.
    if (code >= 0) continue;
    DrawMenuBar(action::exit, false);
    if (QuitPrompt() == 0) {
      // lastItem is not changed by eXit, so a cancelled quit resumes what was used before it.
      code = w.lastItem;
      continue;
    }
    break;
  }
  ClearWholeScreen(settings.startAttribute);
  WriteStandardOutput(kProgramTitle);
  return 0;
}

}  // namespace quillo
