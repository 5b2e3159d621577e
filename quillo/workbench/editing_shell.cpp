/*
 * Runs the one editor and carries out the function keys that interrupt it. EditText loops: it
 * draws the key bar and window, lets the editor run until an exit key, performs that key, and
 * starts the editor again with any keys the action left to be typed. Keys it does not handle
 * itself are returned to the caller. The actions share Shell() and theEditor(), so ShellStart must
 * have created the editor before EditText or LoadFile is used. Two flags track changes: the
 * editor's own modified flag and unsavedChanges, and both LoadFile and QuitPrompt look at both.
 */
#include "quillo/workbench/editing_shell.h"

#include <string>

#include "quillo/dos/dos_shell.h"
#include "quillo/editor/editor.h"
#include "quillo/files/file_names.h"
#include "quillo/pickers/char_picker.h"
#include "quillo/pickers/file_dialogs.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/dialogs.h"
#include "quillo/ui/framed_window.h"
#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"
#include "quillo/workbench/shell_exit_keys.h"
#include "quillo/workbench/shell_files.h"
#include "quillo/workbench/shell_state.h"
#include "quillo/workbench/status_row.h"

namespace quillo {
namespace {

constexpr std::string_view kFirstKeyBar =
    " F1-Help  F2-Save  F3-Load  F6-ErrorMsg  F9-MainFile   F10-More";
constexpr std::string_view kSecondKeyBar =
    " AltF1-Menu  F4-Include  F5-Zoom  F7-Info  F8-ExtChr   F10-More";
constexpr char kCtrlK = 0x0B, kCtrlP = 0x10, kCtrlR = 0x12, kCtrlU = 0x15;
constexpr uint8_t kSnowAvoidance = 255;
constexpr uint16_t kInsertAndIndent = 3;

std::string NoName() {
  return "NONAME" + Shell().defaultExtension.str();
}

void SaveKey() {
  ShellState& shell = Shell();
  shell.recompileNeeded = EditorModified(theEditor());
  // The flag falls only after a successful save, so a failed one leaves LoadFile and QuitPrompt
  // still asking.
  if (SaveAndReport()) shell.unsavedChanges = false;
}

// A prompt for a file name; false when it was cancelled.
bool AskName(std::string& name, std::string& pattern, std::string_view title) {
  bool cancelled = false;
  AskFileName(name, pattern, title, "", Shell().defaultExtension.view(), cancelled);
  return !cancelled;
}

void LoadKey() {
  ShellState& shell = Shell();
  std::string name, pattern = shell.loadPattern.str();
  const bool answered = AskName(name, pattern, " Load file name ");
  // The pattern is kept even when the prompt was cancelled, so the next F3 starts from it.
  shell.loadPattern.assign(pattern);
  if (answered && !name.empty()) LoadFile(name);
}

// Returns the keys the editor is to take next.
std::string IncludeKey() {
  ShellState& shell = Shell();
  std::string name, pattern = shell.includePattern.str();
  const bool answered = AskName(name, pattern, " Include file name ");
  shell.includePattern.assign(pattern);
  if (!answered || name.empty()) return {};
  // The file is not read here: the editor is made to type its own Ctrl-K Ctrl-R command, the name
  // and Enter. For "A.HLS" that is 0Bh, 12h, "A.HLS", 0Dh.
  if (FileExists(name)) return std::string{kCtrlK, kCtrlR} + name + "\r";
  MessageBox(" " + ShortenLeft(RelativeName(name), 34) + " not found. <ESC> ");
  return {};
}

void CompilerMessageKey() {
  ShellState& shell = Shell();
  // The default text is stored, not just shown, and stays until something else sets the message.
  if (shell.compilerMessage.empty()) shell.compilerMessage = " No errors found. ";
  MessageBox(shell.compilerMessage.view());
}

std::string ExtendedCharacterKey() {
  const uint8_t c =
      PickExtendedChar(Colour(Role::messages), Shell().pickerRow, Shell().pickerColumn);
  if (c == 0) return {};
  if (c >= 32) return std::string(1, char(c));
  // Codes 1 to 31 would act as editor commands, so Ctrl-P goes first to have the next one taken as
  // a character: 7 becomes 10h 07h.
  return std::string{kCtrlP, char(c)};
}

void MainFileKey() {
  ShellState& shell = Shell();
  std::string name;
  std::string pattern = shell.mainFile.empty() ? "*" + shell.defaultExtension.str()
                                               : RelativeName(shell.mainFile.view());
  if (!AskName(name, pattern, " Main file name ")) return;
  // An empty answer that was not cancelled removes the main file, and CompileStep then compiles
  // the file in the editor.
  shell.mainFile = name.empty() ? pc::FileName() : ExpandFileName(theEditor(), name);
  if (pattern != shell.mainFile.view()) shell.recompileNeeded = true;
}

void SaveAsKey() {
  ShellState& shell = Shell();
  EditorControl& e = theEditor();
  shell.recompileNeeded = EditorModified(e);
  const pc::FileName old = EditorFileName(e);
  std::string name, pattern = RelativeName(old.view());
  if (!AskName(name, pattern, " Save as file: ") || name.empty()) return;
  // The editor carries the new name only while SaveAndReport runs. The old name must be put back
  // afterwards, because the text goes on being edited under it and shell.currentFile is not
  // changed here.
  EditorSetFileName(e, ExpandFileName(e, name).view());
  SaveAndReport();
  EditorSetFileName(e, old.view());
}

void RecentFileKey() {
  ShellState& shell = Shell();
  std::string name, pattern = shell.loadPattern.str();
  const int answer =
      PickRecentFile(name, shell.recentFiles, pattern, shell.defaultExtension.view(), false);
  shell.loadPattern.assign(pattern);
  // A nonzero answer loads nothing, though the pattern has been stored by then.
  if (answer == 0 && !name.empty()) LoadFile(name);
}

// Esc on the editor's status line (a prompt in progress) aborts the prompt.
std::string EscKey() {
  // Elsewhere in the window Esc gives no keys and the editor simply goes on.
  if (CursorOnScreen().row == CurrentWindow().y1) return std::string{kCtrlK, kCtrlR, kCtrlU};
  return {};
}

}  // namespace

void ShellDefaults() {
  Shell() = ShellState{};
  theEditor() = EditorControl{};
}

bool ShellStart() {
  ShellState& shell = Shell();
  EditorControl& e = theEditor();
  if (EditorInit(e, kStandardBufferSize, 1, 1, 80, 24, kSnowAvoidance, kInsertAndIndent,
                 shell.defaultExtension.view(), ShellExitKeys(), StatusCallback) != 0) {
    MessageBox(kNoMemoryForText);
    return false;
  }
  // The size is checked before loading, and a file that is too big is replaced by the NONAME text
  // instead of stopping the start.
  if (!shell.currentFile.empty() && TooBigToLoad(shell.currentFile.view()))
    shell.currentFile.assign(NoName());
  if (!shell.currentFile.empty()) {
    if (!ReportLoad(EditorLoadFile(e, shell.currentFile.view()), shell.currentFile.view())) {
      shell.currentFile.assign(NoName());
      // The failed name has been replaced by now, so the editor still ends up with a named text to
      // work on.
      EditorLoadFile(e, shell.currentFile.view());
    }
  } else {
    shell.currentFile.assign(NoName());
    EditorLoadFile(e, shell.currentFile.view());
  }
  // The name is read back from the editor, so the shell and the recent files list hold it in the
  // editor's form.
  shell.currentFile = EditorFileName(e);
  EditorReset(e);
  RecentFilesAdd(shell.currentFile.view(), shell.recentFiles);
  shell.pollCount = shell.pollInterval = 2500;
  shell.lastClock.clear();
  return true;
}

void SetEditorWindow(bool framed, uint8_t frameStyle, std::string_view title) {
  EditorControl& e = theEditor();
  if (framed) {
    // The rectangle is stored in the editor record as it is. Column and row numbers there count
    // from 0, while the window calls count from 1.
    const EditorRect& r = Shell().framedRect;
    e.x1 = r.x1, e.y1 = r.y1, e.x2 = r.x2, e.y2 = r.y2;
    // The frame's corner lies one cell up and left of the editor's area.
    FramedWindow(title, false, frameStyle, Colour(Role::editorBorder), r.x1, r.y1, r.x2 - r.x1 + 1,
                 r.y2 - r.y1 + 1);
  } else {
    // Both lines name the same area: 0-79 by 1-23 counted from 0 is columns 1-80 and rows 2-24
    // counted from 1.
    e.x1 = 0, e.y1 = 1, e.x2 = 79, e.y2 = 23;
    Window(1, 2, 80, 24);
  }
}

int EditText(std::string_view initialKeys, std::string_view title) {
  ShellState& shell = Shell();
  EditorControl& e = theEditor();
  shell.panelLine = std::string_view("\xFF");  // no line of the text equals it
  std::string pending(initialKeys);
  for (;;) {
    StatusBar(shell.firstKeyBar ? kFirstKeyBar : kSecondKeyBar);
    shell.pollCount = shell.pollInterval;
    shell.lastClock.clear();
    // The frame is double while the editor has the keyboard and single while the shell handles a
    // key, so it is drawn again around each run.
    SetEditorWindow(shell.framed, 2, title);
    const int key = EditorRun(e, pending);
    // The keys have been handed over. Without this they would be typed again after the next exit
    // key.
    pending.clear();
    SetEditorWindow(shell.framed, 1, title);
    switch (key) {
      case -1:
        return shellResult::editorDone;
      case shellKey::ctrlKQ:
        return shellResult::quit;
      case shellKey::ctrlKS:
      case shellKey::f2:
        SaveKey();
        break;
      case shellKey::f3:
        LoadKey();
        break;
      case shellKey::f4:
        // The keys are not typed here but passed to EditorRun at the top of the next round.
        pending = IncludeKey();
        break;
      case shellKey::f6:
        CompilerMessageKey();
        break;
      case shellKey::f7:
        ShowInformationWindow();
        break;
      case shellKey::f8:
        pending = ExtendedCharacterKey();
        break;
      case shellKey::f9:
        MainFileKey();
        break;
      case shellKey::f10:
        // The other key bar appears when the loop comes round to StatusBar again.
        shell.firstKeyBar = !shell.firstKeyBar;
        break;
      case shellKey::altF2:
        SaveAsKey();
        break;
      case shellKey::altF3:
        RecentFileKey();
        break;
      case shellKey::esc:
        pending = EscKey();
        break;
      default:
        // Help, zoom, the menu bar and the Alt letters end the stay. ActionForShellResult turns
        // the result into a menu action.
        return key;
    }
  }
}

void LoadFile(std::string_view name) {
  ShellState& shell = Shell();
  EditorControl& e = theEditor();
  if (TooBigToLoad(name)) return;
  // Either flag is enough: a compilation clears the editor's modified flag and leaves
  // unsavedChanges to remember that the text is not on disk.
  if (shell.unsavedChanges || EditorModified(e)) {
    char answer = 0;
    AskKey(" File modified. Save it first? (Y/N) ", std::string_view("YN\x15\x1B", 4), answer);
    if (answer == 0x1B) return;
    if (answer == 'Y' && SaveAndReport()) shell.unsavedChanges = false;
  }
  // Entry 0 is the file being left. Its cursor place must be noted before the reset and the load
  // replace the editor's state.
  shell.recentFiles[0].offset = e.cursorOffset;
  shell.currentFile = ExpandFileName(e, name);
  EditorReset(e);
  if (!ReportLoad(EditorLoadFile(e, shell.currentFile.view()), shell.currentFile.view())) {
    // When the new file cannot be loaded, the previous one, still entry 0 of the list, is loaded
    // again.
    shell.currentFile = shell.recentFiles[0].name;
    EditorReset(e);
    if (!ReportLoad(EditorLoadFile(e, shell.currentFile.view()), shell.currentFile.view())) return;
  }
  shell.currentFile = EditorFileName(e);
  // The list hands back the offset to start at, and this comes after the load so that the load
  // cannot overwrite it.
  e.cursorOffset = RecentFilesAdd(shell.currentFile.view(), shell.recentFiles);
  // The last compilation was made from another text, so the next Run has to compile.
  shell.recompileNeeded = true;
  shell.unsavedChanges = false;
}

int QuitPrompt() {
  ShellState& shell = Shell();
  if (!shell.unsavedChanges && !EditorModified(theEditor())) return -1;
  StatusBar(" Esc-Cancel");
  char answer = 0;
  AskKey(" File modified. Save before Quit? (Y/N) ", std::string_view("YN\x15\x1B", 4), answer);
  if (answer == 'Y') SaveAndReport();
  // Only Y and N let the program end. Esc and Ctrl-U give 0, and RunMainMenu goes back to the last
  // item.
  return answer == 'Y' || answer == 'N' ? -1 : 0;
}

}  // namespace quillo
