// The one way the quillo tests start the program's modules afresh on a PC of
// their own, as a new run of quillo on that PC would find them: the machine
// accessor pointed at it, colours unloaded, the console and the workbench at
// their defaults, no editor record, the compiler's shared tables and settings
// and the viewer as at start.
#pragma once
#include "platform/pc.h"
#include "quillo/compiler/compile_driver.h"
#include "quillo/compiler/compile_state.h"
#include "quillo/compiler/helpfile.h"
#include "quillo/compiler/source_reader.h"
#include "quillo/editor/editor.h"
#include "quillo/machine.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/text_window.h"
#include "quillo/viewer/viewer.h"
#include "quillo/workbench/editing_shell.h"

namespace quillo::testing {

inline void FreshQuillo(pc::Pc& pc) {
  SetMachine(pc);
  ResetColours();
  InitConsole();
  ShellDefaults();  // the workbench's state and the program's editor record
  SharedHelpTables().clear();
  CurrentHelpFile().clear();
  SetSourceExtension(".HLS");
  SetMaximumPageCount(hlp::maxPages);
  viewer::ResetViewer();
}

// A fixture leaving its PC: the program's editor record and the viewer
// point into that PC's memory and DOS, so neither outlives it.
inline void LeaveQuillo() {
  viewer::Close();
  theEditor() = EditorControl{};
}

}  // namespace quillo::testing
