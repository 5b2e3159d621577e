/*
 * Turns environment variables into one Settings value in a single call, settling the display first
 * because the default adapter depends on it.
 */
#include "platform/settings.h"

#include <string_view>

#include "platform/host/process_environment.h"

namespace pc {

namespace {
std::optional<std::string> env(const char* name) {
  return host::environmentVariable(name);
}
}  // namespace

Settings Settings::fromEnvironment() {
  Settings s;
  auto display = env("PCHOST_DISPLAY");
  // An exact name wins over detection; another value is passed over, and the checks below decide.
  if (display && *display == "terminal")
    s.display = Display::terminal;
  else if (display && *display == "headless")
    s.display = Display::headless;
  else if (host::standardStreamsAreTerminals())
    s.display = Display::terminal;
  else if (env("PCHOST_KEYS") || env("PCHOST_KEYS_FILE") || env("PCHOST_DUMP"))
    s.display = Display::headless;
  else
    s.display = Display::unavailable;
  s.keys = env("PCHOST_KEYS").value_or("");
  s.keysFile = env("PCHOST_KEYS_FILE").value_or("");
  s.dumpFile = env("PCHOST_DUMP").value_or("");
  bool noColour = s.display == Display::terminal && env("NO_COLOR");
  // An adapter given by name beats NO_COLOR; a name other than "cga" or "mono" ends up as ega.
  auto adapter = env("PCHOST_ADAPTER").value_or(noColour ? "mono" : "ega");
  s.adapter = adapter == "cga" ? Adapter::cga : adapter == "mono" ? Adapter::mono : Adapter::ega;
  s.printerFile = env("PCHOST_PRINTER");
  // An empty value counts as unset, so driveC stays "/" and driveCChosen false.
  if (auto c = env("PCHOST_DRIVE_C"); c && !c->empty()) {
    s.driveC = *c;
    s.driveCChosen = true;
  }
  if (auto sh = env("PCHOST_SHELL"); sh && !sh->empty()) s.shell = *sh;
  return s;
}

}  // namespace pc
