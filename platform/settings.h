// The PC's settings, all taken from PCHOST_* environment variables.
#pragma once
#include <optional>
#include <string>

namespace pc {

// `unavailable`: neither a terminal nor a headless run was asked for, and
// standard input and output are not both terminals.
enum class Display { terminal, headless, unavailable };
enum class Adapter { ega, cga, mono };

struct Settings {
  Display display = Display::headless;
  std::string keys;      // PCHOST_KEYS, the inline key script
  std::string keysFile;  // PCHOST_KEYS_FILE
  std::string dumpFile;  // PCHOST_DUMP; empty: no dump
  Adapter adapter = Adapter::ega;
  std::optional<std::string> printerFile;  // PCHOST_PRINTER; unset: printers not ready
  std::string driveC = "/";                // PCHOST_DRIVE_C
  bool driveCChosen = false;               // PCHOST_DRIVE_C was set
  std::string shell = "/bin/sh";           // PCHOST_SHELL

  // Reads the environment. The display defaults to the terminal when standard
  // input and output are both terminals, else to headless when a key script
  // or a dump is set, else it is unavailable. The adapter defaults to the
  // monochrome one on a terminal when NO_COLOR is set, so that programs use
  // the looks they have for a monochrome display.
  static Settings fromEnvironment();
};

}  // namespace pc
