// Printing help pages on the PC's printer (the first parallel printer,
// through the BIOS), with link text between the emphasis codes ESC "E" and
// ESC "F".
//
// The printer is tested with a lone carriage return, which feeds no paper, so
// the first printer page of a job holds as many lines as the others. A page
// prints its first frame, one printer line per row, then empty lines until it
// has taken as many lines as its window has rows. After each page the job
// looks at how much of the printer page is left: when fewer than y2 - y1 + 3
// lines (the page's rows and four), it fills the printer page with empty
// lines.
//
// Lines per page: 1 to 255 are accepted (the menu keeps the old value for
// anything else). A help page with more rows than a printer page runs on
// over the printer's page break; the printer line counter then counts from
// that break, so the filling completes the printer page the help page ended
// on.
#pragma once
#include <cstdint>

namespace quillo::viewer {

void PrintMenu();  // F2
enum class PrintRange : char { all = 'A', category = 'C', page = 'P' };
void PrintPages(PrintRange range);
uint8_t& LinesPerPrinterPage();  // 66 at start

constexpr int kMinLinesPerPage = 1;
constexpr int kMaxLinesPerPage = 255;

}  // namespace quillo::viewer
