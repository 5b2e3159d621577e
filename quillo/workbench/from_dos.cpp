/*
 * Compiles the main file without the menus, optionally shows the result in the viewer, and reports
 * to the host. The screen is saved first and restored before warnings and errors are passed on,
 * and the exit code depends only on the compile status.
 */
#include "quillo/workbench/from_dos.h"

#include <string>

#include "platform/pc.h"
#include "quillo/compiler/compile_driver.h"
#include "quillo/compiler/source_reader.h"
#include "quillo/files/file_names.h"
#include "quillo/machine.h"
#include "quillo/ui/saved_rows.h"
#include "quillo/ui/screen.h"
#include "quillo/viewer/viewer.h"
#include "quillo/workbench/host_report.h"
#include "quillo/workbench/screen.h"
#include "quillo/workbench/unattended_keyboard.h"

namespace quillo {

namespace {

// The main file with the source extension (".HLS") added when its name part
// has no ".".
pc::FileName withSourceExtension(const pc::FileName& name) {
  std::string_view text = name.view();
  // Only the part after the last separator counts, so a dot in a directory does not pass for an
  // extension: "C:\DOC.1\MAIN" becomes "C:\DOC.1\MAIN.HLS".
  size_t separator = text.find_last_of("\\/:");
  std::string_view part = separator == std::string_view::npos ? text : text.substr(separator + 1);
  pc::FileName result = name;
  if (part.find('.') == std::string_view::npos) result.append(SourceExtension());
  return result;
}

}  // namespace

int CompileFromDos(const StartupOptions& options, uint8_t startAttribute) {
  SavedScreen saved;
  SaveRows(saved, 1, kScreenRows);
  bool compiled = false;
  {
    // It lives to the end of this block, so it covers the viewer visit as well as the compilation.
    UnattendedKeyboard unattended;
    StatusBar(" Any key to interrupt");
    CompileMessage message;
    uint8_t status = 0;
    Compile(withSourceExtension(options.mainFile).view(), message, status, false);
    compiled = status == 0;
    if (compiled) ClearRows(1, kScreenRows - 1, startAttribute);
    if (compiled && options.fromDos == FromDos::compileAndRun) {
      // Nothing of the compilation stays: " Any key to interrupt" goes too.
      ClearRows(kScreenRows, kScreenRows, startAttribute);
      // RunMainMenu, which sets this otherwise, does not run on this path.
      viewer::TheViewer().mono = options.mono;
      viewer::Visit(viewer::VisitKind::compiledFile, LastCompileDiagnostic().helpFile.view(),
                    viewer::VisitFrom::dos);
      viewer::Close();
    }
  }
  RestoreRows(saved, 1, kScreenRows);
  // Warnings are told after a failed compilation too, ahead of its errors.
  for (const std::string& line : CompileWarningLines(LastCompileDiagnostic(), HostNameOf))
    Machine().tellHost(line);
  if (!compiled)
    for (const std::string& line : CompileErrorLines(LastCompileDiagnostic(), HostNameOf))
      Machine().tellHost(line);
  return compiled ? 0 : 1;
}

}  // namespace quillo
