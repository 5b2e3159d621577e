// The PC's settings, all taken from PCHOST_* environment variables.
#pragma once
#include <optional>
#include <string>

namespace pc {

enum class Display { terminal, headless };
enum class Adapter { ega, cga, mono };

struct Settings {
  Display display = Display::headless;
  std::string keys;      // PCHOST_KEYS, the inline key script
  std::string keysFile;  // PCHOST_KEYS_FILE
  std::string dumpFile;  // PCHOST_DUMP; empty: no dump
  Adapter adapter = Adapter::ega;
  std::optional<std::string> printerFile;  // PCHOST_PRINTER; unset: printers not ready
  std::string driveC = "/";                // PCHOST_DRIVE_C
  std::string shell = "/bin/sh";           // PCHOST_SHELL

  // Reads the environment. The display defaults to the terminal when standard
  // input and output are both terminals, headless otherwise.
  static Settings fromEnvironment();
};

}  // namespace pc
