/*
 * Turns the diagnostic of a compilation into lines of text for the host. Message text is first
 * folded onto one line, then each place is written by `site`, with file names passed through the
 * HostName function the caller supplies.
 */
#include "quillo/workbench/host_report.h"

#include "platform/dos.h"
#include "platform/pc.h"
#include "quillo/machine.h"

namespace quillo {

namespace {

std::string oneLine(std::string_view message) {
  std::string text;
  size_t at = 0;
  while (at < message.size()) {
    char c = message[at];
    if (c != '\r' && c != '\n') {
      text += c;
      ++at;
      continue;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Blanks before the break were dropped from `text` above, and this skips the break and the
    // blanks after it. "Bad word \r\n  here" becomes "Bad word here".
    while (at < message.size() &&
           (message[at] == '\r' || message[at] == '\n' || message[at] == ' '))
      ++at;
    // A break at the very start or end of the message leaves no blank.
    if (!text.empty() && at < message.size()) text += ' ';
  }
  return text;
}

std::string site(const HostName& hostName, std::string_view file, uint32_t line) {
  return hostName(file) + ":" + std::to_string(line) + ": ";
}

}  // namespace

std::vector<std::string> CompileErrorLines(const CompileDiagnostic& diagnostic,
                                           const HostName& hostName) {
  std::string message = oneLine(diagnostic.message.view());
  // Without a file or line there is no place to name, so the include sites are left out too.
  if (diagnostic.file.empty() || diagnostic.line == 0) return {"quillo: " + message};
  std::vector<std::string> lines = {site(hostName, diagnostic.file, diagnostic.line) + message};
  for (const IncludeSite& include : diagnostic.includedFrom)
    lines.push_back(site(hostName, include.file, include.line) + "included from here");
  return lines;
}

std::vector<std::string> CompileWarningLines(const CompileDiagnostic& diagnostic,
                                             const HostName& hostName) {
  std::vector<std::string> lines;
  for (const CompileWarning& w : diagnostic.warnings)
    lines.push_back(site(hostName, w.file, w.line) + "warning: " + w.message);
  return lines;
}

std::string HostNameOf(std::string_view dosName) {
  return Machine().dos().hostName(dosName);
}

}  // namespace quillo
