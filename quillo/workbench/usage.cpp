/*
 * Joins the constant usage lines into one text and writes it to a freshly cleared screen.
 */
#include "quillo/workbench/usage.h"

#include <string>

#include "quillo/files/dos_files.h"
#include "quillo/workbench/screen.h"

namespace quillo {

std::string_view usageText() {
  // Built on the first call and kept, so the returned view stays valid.
  static const std::string text = [] {
    std::string t = std::string(kProgramTitle) + " - Optional command line parameters:\r\n";
    t += std::string(53, '-') + "\r\n";
    for (std::string_view line : kUsageLines) t += std::string(line) + "\r\n";
    return t;
  }();
  return text;
}

void writeUsage(uint8_t attribute) {
  clearWholeScreen(attribute);
  writeStandardOutput(usageText());
}

}  // namespace quillo
