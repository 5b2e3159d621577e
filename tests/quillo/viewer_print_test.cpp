// Printing help pages to the PC's printer file: the lines of a page, link
// emphasis, colour codes and overlay frames left out, printer page filling,
// the menu with lines per page, a printer that is not ready, interruption.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/pc.h"
#include "quillo/compiler/compile_driver.h"
#include "quillo/compiler/compile_state.h"
#include "quillo/compiler/helpfile.h"
#include "quillo/compiler/source_reader.h"
#include "quillo/editor/editor.h"
#include "quillo/machine.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"
#include "quillo/viewer/printing.h"
#include "quillo/viewer/viewer.h"
#include "tests/platform/dos_test_machine.h"
#include "tests/platform/fake_frontend.h"
#include "tests/quillo/compiler_test_machine.h"

namespace quillo::viewer {
namespace {

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D;
const std::string kCrLf = "\r\n";

// Row 1 at every blocking key read, and keys pressed at a given keyboard poll
// (printing polls before every byte it prints).
class PrinterFrontEnd : public pc::testing::FakeFrontEnd {
 public:
  std::vector<std::string> rowOneAtWaits;
  std::map<int, uint16_t> keyAtPoll;
  int pollCount = 0;

  void waitForKey(pc::Pc& pc) override {
    rowOneAtWaits.push_back(ReadScreenRow(1).str());
    FakeFrontEnd::waitForKey(pc);
  }
  void pollKey(pc::Pc& pc, bool quiet) override {
    if (auto it = keyAtPoll.find(++pollCount); it != keyAtPoll.end()) {
      pc.bios().pushKey(it->second);
      return;
    }
    FakeFrontEnd::pollKey(pc, quiet);
  }
  bool sawRowOne(std::string_view text) const {
    for (const std::string& row : rowOneAtWaits)
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
};

struct PrintMachine {
  explicit PrintMachine(bool printer = true) {
    settings.driveC = dir.path();
    if (printer) settings.printerFile = dir.path() + "/printer.out";
    pc = std::make_unique<pc::Pc>(settings, fe);
    testing::FreshQuillo(*pc);
    LoadColourRoles(false);
  }
  ~PrintMachine() { testing::LeaveQuillo(); }

  // Compiles `source` as C:\T.HLS, opens C:\T.HLP and makes `page` current.
  void open(const std::string& source, uint16_t page = 1) {
    std::ofstream(dir.path() + "/t.hls", std::ios::binary) << source;
    CompileMessage message;
    uint8_t status = 0xEE;
    Compile("C:\\T.HLS", message, status, false);
    ASSERT_EQ(status, 0) << message.str();
    ASSERT_TRUE(Open("C:\\T.HLP"));
    TheViewer().page = page;
    TheViewer().category = CategoryOfPage(page);
    ASSERT_TRUE(LoadPage(page));
    fe.pollCount = 0;  // the compiler polls too
  }
  std::string printed() const {
    std::ifstream in(dir.path() + "/printer.out", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void type(std::initializer_list<uint16_t> keys) { fe.keys.insert(fe.keys.end(), keys); }

  pc::testing::TempDir dir;
  pc::Settings settings;
  PrinterFrontEnd fe;
  std::unique_ptr<pc::Pc> pc;
};

// Category A: three pages of 20 rows in a window with y2 - y1 = 21, the
// first row of page 1 with a link, the first of page 2 with a colour code.
// Category B: one page.
std::string ThreePagesOfTwenty() {
  std::vector<std::string> lines = {"!WINDOW 1 1 80 22", "!CATEGORY=A \"Rows\""};
  for (int page = 1; page <= 3; ++page) {
    if (page > 1) lines.push_back("!PAGE " + std::to_string(page));
    for (int row = 1; row <= 20; ++row) {
      std::string text = "Page " + std::to_string(page) + " row " + std::to_string(row);
      if (page == 1 && row == 1) text = "See ~(B)the other~ " + text;
      if (page == 2 && row == 1) text = "~C(14)" + text;
      lines.push_back(text);
    }
  }
  lines.push_back("!CATEGORY=B");
  lines.push_back("Other");
  std::string source;
  for (const std::string& line : lines) source += line + kCrLf;
  return source;
}

// What the printer gets for one of those pages, without the filling.
std::string PrintedRows(int page) {
  std::string out;
  for (int row = 1; row <= 20; ++row) {
    std::string text = "Page " + std::to_string(page) + " row " + std::to_string(row);
    if (page == 1 && row == 1)
      text =
          "See \x1B"
          "Ethe other\x1B"
          "F " +
          text;
    // A row with a colour code is padded to the window's inner width (78).
    if (page == 2 && row == 1) text += std::string(78 - text.size(), ' ');
    out += text + kCrLf;
  }
  return out;
}

std::string EmptyLines(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += kCrLf;
  return out;
}

TEST(ViewerPrint, ThreePagesOfTwentyRowsFillOne66LinePrinterPage) {
  PrintMachine m;
  m.open(ThreePagesOfTwenty());
  PrintPages(PrintRange::category);
  // A carriage return tests the printer; 60 lines follow, then 6 empty ones.
  EXPECT_EQ(m.printed(), "\r" + PrintedRows(1) + PrintedRows(2) + PrintedRows(3) + EmptyLines(6));
  EXPECT_EQ(TheViewer().page, 1);  // the current page is back in the buffer
  EXPECT_NE(
      std::string(reinterpret_cast<const char*>(TheViewer().body.data()), TheViewer().bodyLength)
          .find("Page 1 row 1"),
      std::string::npos);
}

TEST(ViewerPrint, PagesThatDoNotFitTheRestOfAPrinterPageStartANewOne) {
  struct Case {
    int linesPerPage;
    int fill[3];  // empty lines after each help page
  };
  const Case cases[] = {
      {66, {0, 0, 6}},
      {40, {20, 20, 20}},  // 20 left, fewer than y2 - y1 + 3 = 24
      {15, {10, 10, 10}},  // a help page runs over the printer's page break
      {255, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    PrintMachine m;
    m.open(ThreePagesOfTwenty());
    LinesPerPrinterPage() = uint8_t(c.linesPerPage);
    PrintPages(PrintRange::category);
    std::string expected = "\r";
    for (int page = 1; page <= 3; ++page)
      expected += PrintedRows(page) + EmptyLines(c.fill[page - 1]);
    EXPECT_EQ(m.printed(), expected) << c.linesPerPage;
  }
}

TEST(ViewerPrint, RangesAllCategoryAndPage) {
  struct Case {
    PrintRange range;
    uint16_t page;
    std::string progress;
    std::string output;
  };
  const std::string otherPage = "Other" + kCrLf + EmptyLines(19);
  const Case cases[] = {
      {PrintRange::page, 2, " P : Printing 1 pages", "\r" + PrintedRows(2)},
      {PrintRange::category, 4, " C : Printing 1 pages", "\r" + otherPage},
      {PrintRange::all, 4, " A : Printing 4 pages",
       "\r" + PrintedRows(1) + PrintedRows(2) + PrintedRows(3) + EmptyLines(6) + otherPage},
  };
  for (const Case& c : cases) {
    PrintMachine m;
    m.open(ThreePagesOfTwenty(), c.page);
    m.fe.keyAtPoll[1] = 'x';  // an interruption shows the progress line at a wait
    m.type({'y'});
    PrintPages(c.range);
    EXPECT_EQ(m.printed(), c.output) << c.progress;
    EXPECT_TRUE(m.fe.sawRowOne(" Interrupt. <Esc> to Abort ")) << c.progress;
    EXPECT_EQ(TheViewer().page, c.page);
  }
}

TEST(ViewerPrint, OnlyTheFirstFrameOfAPageIsPrinted) {
  PrintMachine m;
  m.open(testing::Lines(
      {"!CATEGORY=Anim", "first frame", "!DELAY 100", "!OVERLAY", "second", "!OVERLAY", "third"}));
  PrintPages(PrintRange::page);
  // The default window has 23 rows: the first one, then 22 empty lines.
  EXPECT_EQ(m.printed(), "\rfirst frame" + kCrLf + EmptyLines(22));
}

TEST(ViewerPrint, APrinterThatIsNotReadyIsReportedAndNothingPrints) {
  PrintMachine m(false);
  m.open(ThreePagesOfTwenty());
  const std::string rowOne = ReadScreenRow(1).str();
  m.type({'x', kEsc});
  PrintPages(PrintRange::all);
  EXPECT_TRUE(m.fe.keys.empty());
  ASSERT_FALSE(m.fe.rowOneAtWaits.empty());
  EXPECT_EQ(m.fe.rowOneAtWaits.front().substr(0, 27), "  Printer not ready. <ESC> ");
  EXPECT_EQ(ReadScreenRow(1).str(), rowOne);
}

TEST(ViewerPrint, EscAfterAnInterruptionEndsTheJob) {
  PrintMachine m;
  m.open(ThreePagesOfTwenty());
  m.fe.keyAtPoll[5] = 'x';
  m.type({kEsc});
  PrintPages(PrintRange::all);
  const std::string full = "\r" + PrintedRows(1);
  std::string out = m.printed();
  EXPECT_LT(out.size(), 10u);
  EXPECT_EQ(full.substr(0, out.size()), out);
  EXPECT_TRUE(m.fe.sawRowOne(" Interrupt. <Esc> to Abort "));
}

TEST(ViewerPrint, TheMenuSetsLinesPerPageAndPrints) {
  PrintMachine m;
  m.open(ThreePagesOfTwenty());
  // 0 is refused, 40 taken; then P prints the current page.
  m.type({'l', '0', kEnter, 'L', '4', '0', kEnter, 'p'});
  PrintMenu();
  EXPECT_TRUE(m.fe.keys.empty());
  EXPECT_EQ(LinesPerPrinterPage(), 40);
  ASSERT_GE(m.fe.rowOneAtWaits.size(), 3u);
  EXPECT_EQ(m.fe.rowOneAtWaits.front().substr(0, 33), " Print:  All, Categ, Page, L66 : ");
  EXPECT_TRUE(m.fe.sawRowOne(" Lines per page = "));
  EXPECT_TRUE(m.fe.sawRowOne(" Print:  All, Categ, Page, L40 : "));
  EXPECT_EQ(m.printed(), "\r" + PrintedRows(1) + EmptyLines(20));
}

TEST(ViewerPrint, AnyOtherKeyLeavesTheMenu) {
  PrintMachine m;
  m.open(ThreePagesOfTwenty());
  const std::string rowOne = ReadScreenRow(1).str();
  m.type({'q'});
  PrintMenu();
  EXPECT_TRUE(m.fe.keys.empty());
  EXPECT_EQ(m.printed(), "");
  EXPECT_EQ(ReadScreenRow(1).str(), rowOne);
}

}  // namespace
}  // namespace quillo::viewer
