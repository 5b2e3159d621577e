/*
 * Runs a compile where one is needed, writes the site from the resulting help file, and turns the
 * outcome into a message for the host and an exit code.
 */
#include "quillo/workbench/web_from_dos.h"

#include <string>

#include "platform/pc.h"
#include "platform/text.h"
#include "quillo/compiler/compile_driver.h"
#include "quillo/files/file_names.h"
#include "quillo/machine.h"
#include "quillo/web/site_writer.h"
#include "quillo/workbench/from_dos.h"
#include "quillo/workbench/host_report.h"
#include "quillo/workbench/unattended_keyboard.h"

namespace quillo {

namespace {

// At least one character must precede the extension: "A.HLP" passes, ".HLP" alone does not.
bool IsHelpFileName(std::string_view name) {
  const std::string part = FileNamePart(name);
  return part.size() > 4 && part.ends_with(".HLP");
}

}  // namespace

int WebFromDos(const StartupOptions& options, uint8_t startAttribute) {
  pc::FileName helpFile = options.mainFile;
  if (!IsHelpFileName(options.mainFile.view())) {
    StartupOptions compileOnly = options;
    compileOnly.fromDos = FromDos::compile;
    // A failed compile returns its own status, so no site is written from it.
    if (int status = CompileFromDos(compileOnly, startAttribute); status != 0) return status;
    helpFile = LastCompileDiagnostic().helpFile;
  }
  // An empty option stays empty instead of being made a full path, which leaves the choice of
  // folder to WriteHelpSite.
  const std::string folder =
      options.webFolder.empty() ? std::string() : fullPath(options.webFolder.view()).str();
  web::SiteOutcome outcome;
  {
    // Its scope ends before the host is told anything, so the keyboard hook covers just the
    // writing of the site.
    UnattendedKeyboard unattended;
    outcome = web::WriteHelpSite(helpFile.view(), folder);
  }
  if (outcome.written) {
    // Said on the host, where the site is opened: the screen is gone by then.
    Machine().tellHost(HostNameOf(outcome.file) + ": " + std::to_string(outcome.pages) +
                       " pages written; open index.html in a browser");
    return 0;
  }
  Machine().tellHost(HostNameOf(outcome.file) + ": " + outcome.message);
  return 1;
}

}  // namespace quillo
