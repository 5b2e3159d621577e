// The editing shell: the one editor of the program, the file in it, and what
// the function keys do while it runs.
#pragma once
#include <cstdint>
#include <string_view>

namespace quillo {

// Results of EditText besides the exit-key indexes it hands on.
namespace shellResult {
constexpr int quit = -1;        // Ctrl-K Ctrl-Q
constexpr int editorDone = -2;  // the editor's Ctrl-K Ctrl-D
constexpr int help = 2, zoom = 6, menuBar = 12;
constexpr int firstAltLetter = 22;  // Alt-A; Alt-Z is 47
}  // namespace shellResult

constexpr std::string_view kNoMemoryForText = " Not enough memory for text buffer";

// The workbench's module state to its initial values, the recent files emptied
// and the program's editor record cleared (ShellStart creates it).
void ShellDefaults();
// Creates the editor and loads Shell().currentFile (or an empty "NONAME"
// text). False when the text buffer cannot be had: the message has been
// shown and the program ends with exit code 1.
bool ShellStart();
// Runs the editor until a key that ends the stay: -1, -2, 2, 6, 12 or 15-47.
int EditText(std::string_view initialKeys, std::string_view title);
// -1 when the program may end, 0 when the user cancelled.
int QuitPrompt();
// Replaces the text by the named file, offering to save the old one first.
void LoadFile(std::string_view name);
// Places the editor: in its frame (style 1 single, 2 double line, with the
// title) or on rows 2-24 of the whole screen.
void SetEditorWindow(bool framed, uint8_t frameStyle, std::string_view title);

}  // namespace quillo
