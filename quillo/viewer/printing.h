// Printing help pages on the PC's printer.
#pragma once
#include <cstdint>

namespace quillo::viewer {

void PrintMenu();  // F2
enum class PrintRange : char { all = 'A', category = 'C', page = 'P' };
void PrintPages(PrintRange range);
uint8_t& LinesPerPrinterPage();  // 66 at start

}  // namespace quillo::viewer
