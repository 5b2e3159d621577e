#include "quillo/viewer/printing.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "platform/pc.h"
#include "quillo/compiler/helpfile.h"
#include "quillo/machine.h"
#include "quillo/strings.h"
#include "quillo/ui/keyboard.h"
#include "quillo/ui/line_input.h"
#include "quillo/ui/saved_rows.h"
#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"
#include "quillo/viewer/search.h"
#include "quillo/viewer/viewer.h"

namespace quillo::viewer {

namespace {

constexpr std::string_view kHighlightOn =
    "\x1B"
    "E";
constexpr std::string_view kHighlightOff =
    "\x1B"
    "F";
constexpr std::string_view kLineEnd = "\r\n";
constexpr int kPageNumberColumn = 27;
// Status bits of int 17h that mean the byte was not printed: time-out, I/O
// error, out of paper.
constexpr uint8_t kPrinterFailed = 0x29;

bool PrintByte(uint8_t byte) {
  pc::Regs r;
  r.ax = byte;  // AH 0: print the character in AL
  r.dx = 0;     // the first parallel printer
  Machine().interrupt(0x17, r);
  return (r.ah() & kPrinterFailed) == 0;
}

void Print(std::string_view bytes) {
  for (char c : bytes) PrintByte(uint8_t(c));
}

struct PrintJob {
  std::string progress;  // " A : Printing 3 pages"
  int pageInJob = 0;     // 1 for the first page of the job
  int lineCounter = 0;   // lines printed on the current printer page
  bool aborted = false;

  void showProgress() const {
    PromptRow(1, 2, progress);
    PutText(TheViewer().cursorColour, kPageNumberColumn, 1, std::to_string(pageInJob));
  }

  // A key pressed while printing: Esc ends the job, any other key goes on.
  void Interrupted() {
    ReadKeyCode();
    PromptRow(1, 2, " Interrupt. <Esc> to Abort ");
    if (ReadKeyCode() == key::esc)
      aborted = true;
    else
      showProgress();
  }
};

// Prints the first frame of page n; false when the page cannot be loaded.
bool PrintOnePage(uint16_t n, PrintJob& job) {
  if (!LoadPage(n)) return false;
  const ViewerState& v = TheViewer();
  std::span<const uint8_t> body =
      std::span<const uint8_t>(v.body).first(std::min<size_t>(v.bodyLength, v.body.size()));
  int rows = 0;
  bool rowOpen = false, frameEnded = false;
  // Rows are ended when the next one starts (or the frame ends), so the last
  // row of a page does not wait for the next page to end it.
  auto openRow = [&] {
    if (rowOpen) return;
    rowOpen = true;
    ++rows;
  };
  // Each item's bytes are put together first: the keyboard is looked at only
  // before bytes go out, so two polls always have a printer call between them.
  std::string bytes;
  WalkPageBody(body, [&](const PageItem& item) {
    if (frameEnded || job.aborted) return;
    bytes.clear();
    switch (item.kind) {
      case PageItem::Kind::rowStart:
        if (rowOpen) bytes = kLineEnd;
        rowOpen = false;
        openRow();
        break;
      case PageItem::Kind::run:
        openRow();
        bytes.assign(item.count, char(item.value));
        break;
      case PageItem::Kind::frameMark:
        frameEnded = true;
        break;
      case PageItem::Kind::linkStart:
        openRow();
        bytes = kHighlightOn;
        break;
      case PageItem::Kind::linkEnd:
        bytes = kHighlightOff;
        break;
      case PageItem::Kind::colour:
        break;
      case PageItem::Kind::character:
        openRow();
        bytes.assign(1, char(item.value));
        break;
    }
    if (bytes.empty()) return;
    if (KeyPressed()) {
      job.Interrupted();
      if (job.aborted) return;
    }
    Print(bytes);
  });
  if (job.aborted) return true;
  if (rowOpen) Print(kLineEnd);
  for (; rows < v.window.InnerHeight(); ++rows) Print(kLineEnd);
  job.lineCounter += rows;
  return true;
}

// Fills the printer page when what is left of it would not hold a page of
// this window.
void FillPrinterPage(PrintJob& job) {
  const HelpWindow& w = TheViewer().window;
  const int linesPerPage = std::max<int>(LinesPerPrinterPage(), kMinLinesPerPage);
  const int remaining = (linesPerPage - job.lineCounter % linesPerPage) % linesPerPage;
  if (remaining >= w.y2 - w.y1 + 3) return;
  for (int i = 0; i < remaining; ++i) Print(kLineEnd);
  job.lineCounter = 0;
}

void PrintRangeOfPages(PrintRange range) {
  ViewerState& v = TheViewer();
  uint16_t first = v.page, last = v.page;
  if (range == PrintRange::all) {
    first = 1;
    last = v.header.pageCount;
  } else if (range == PrintRange::category) {
    first = FirstPageOf(v.category);
    last = LastPageOf(v.category);
  }
  if (!PrintByte('\r')) {
    PromptRow(1, 2, " Printer not ready. <ESC> ");
    WaitForEsc();
    return;
  }
  const int count = last >= first ? last - first + 1 : 0;
  PrintJob job;
  job.progress =
      " " + std::string(1, char(range)) + " : Printing " + std::to_string(count) + " pages";
  PromptRow(1, 2, job.progress);
  for (int n = first; n <= last && !job.aborted; ++n) {
    job.pageInJob = n - first + 1;
    PutText(v.cursorColour, kPageNumberColumn, 1, std::to_string(job.pageInJob));
    if (!PrintOnePage(uint16_t(n), job)) return;  // LoadPage has reported it
    if (!job.aborted) FillPrinterPage(job);
  }
  LoadPage(v.page);
}

}  // namespace

uint8_t& LinesPerPrinterPage() {
  return TheViewer().linesPerPrinterPage;
}

void PrintPages(PrintRange range) {
  if (!OnValidPage()) return;
  SavedScreen row1;
  SaveRows(row1, 1, 1);
  PrintRangeOfPages(range);
  RestoreRows(row1, 1, 1);
}

void PrintMenu() {
  if (!OnValidPage()) return;
  SavedScreen row1;
  SaveRows(row1, 1, 1);
  const uint8_t colour = TheViewer().cursorColour;
  for (;;) {
    std::string menu =
        " Print:  All, Categ, Page, L" + std::to_string(LinesPerPrinterPage()) + " : ";
    PromptRow(1, 1, menu);
    char answer = UpperCaseChar(char(ReadKeyCode() & 0xFF));
    if (answer == 'L') {
      constexpr std::string_view kAsk = " Lines per page = ";
      const int column = 1 + int(menu.size());
      PutText(colour, column, 1, kAsk);
      const TextWindow window = CurrentWindow();
      const uint8_t attribute = TextAttr();
      Window(1, 1, kScreenColumns, kScreenRows);
      GotoXY(column + int(kAsk.size()), 1);
      SetTextAttr(colour);
      int lines = LinesPerPrinterPage();
      IntegerInput(lines, 3);
      SetWindow(window);
      SetTextAttr(attribute);
      if (lines >= kMinLinesPerPage && lines <= kMaxLinesPerPage)
        LinesPerPrinterPage() = uint8_t(lines);
      continue;
    }
    if (answer == 'A' || answer == 'C' || answer == 'P') {
      PrintRangeOfPages(PrintRange(answer));
      break;
    }
    break;
  }
  RestoreRows(row1, 1, 1);
}

}  // namespace quillo::viewer
