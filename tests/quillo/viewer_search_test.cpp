// Find and find next over a compiled help file: where the search starts,
// case, the history entry and category of a found page, "Not found", and the
// body compared as it is stored.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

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
#include "quillo/viewer/search.h"
#include "quillo/viewer/viewer.h"
#include "tests/platform/dos_test_machine.h"
#include "tests/platform/fake_frontend.h"
#include "tests/quillo/compiler_test_machine.h"

namespace quillo::viewer {
namespace {

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D;

// Keeps row 1 of the screen as it was at every blocking key read, so a test
// sees the prompts that stood there while the viewer waited.
class RowOneFrontEnd : public pc::testing::FakeFrontEnd {
 public:
  std::vector<std::string> rowOneAtWaits;
  std::vector<uint8_t> promptColourAtWaits;  // of row 1, column 2
  void waitForKey(pc::Pc& pc) override {
    rowOneAtWaits.push_back(ReadScreenRow(1).str());
    promptColourAtWaits.push_back(uint8_t(ReadCell(2, 1) >> 8));
    FakeFrontEnd::waitForKey(pc);
  }
};

struct SearchMachine {
  SearchMachine() {
    settings.driveC = dir.path();
    pc = std::make_unique<pc::Pc>(settings, fe);
    testing::FreshQuillo(*pc);
    LoadColourRoles(false);
  }
  ~SearchMachine() { testing::LeaveQuillo(); }

  // Compiles `source` as C:\T.HLS and opens C:\T.HLP on its first page.
  void open(const std::string& source) {
    std::ofstream(dir.path() + "/t.hls", std::ios::binary) << source;
    CompileMessage message;
    uint8_t status = 0xEE;
    Compile("C:\\T.HLS", message, status, false);
    ASSERT_EQ(status, 0) << message.str();
    ASSERT_TRUE(Open("C:\\T.HLP"));
    ASSERT_TRUE(LoadPage(1));
  }
  void type(std::initializer_list<uint16_t> keys) { fe.keys.insert(fe.keys.end(), keys); }
  void typeText(std::string_view text) {
    for (char c : text) fe.keys.push_back(uint16_t(uint8_t(c)));
  }

  pc::testing::TempDir dir;
  pc::Settings settings;
  RowOneFrontEnd fe;
  std::unique_ptr<pc::Pc> pc;
};

// Two categories of two pages; "apple" stands on pages 1 and 4, "pear" only on 2.
const std::string kOrchard = testing::Lines({
    "!CATEGORY=Intro \"Intro\"",
    "An apple a day",
    "!PAGE 2",
    "A pear on page two",
    "!CATEGORY=Fruit \"Fruit\"",
    "Bananas",
    "!PAGE 2",
    "Cherry and APPLE pie",
});

TEST(ViewerSearch, FindStartsAtTheNextPageIgnoresCaseAndPushesHistory) {
  SearchMachine m;
  m.open(kOrchard);
  ViewerState& v = TheViewer();
  v.category = 1;
  v.page = 1;
  m.typeText("apple");
  m.type({kEnter});
  Find();
  EXPECT_TRUE(m.fe.keys.empty());
  EXPECT_EQ(v.searchText, "apple");
  EXPECT_EQ(v.page, 4);      // not page 1, where the word also stands
  EXPECT_EQ(v.category, 2);  // the category the found page belongs to
  EXPECT_EQ(v.historyPosition, 2);
  EXPECT_EQ(v.history[1].category, 1);
  EXPECT_EQ(v.history[1].page, 1);
  EXPECT_FALSE(v.stacking);
  // The found page is the one in the page buffer.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.body.data()), v.bodyLength).find("APPLE") !=
                std::string::npos,
            true);
  // The prompt stood on row 1 in the page's cursor colour while typing.
  ASSERT_FALSE(m.fe.rowOneAtWaits.empty());
  EXPECT_EQ(m.fe.rowOneAtWaits.front().substr(0, 8), "  Find: ");
  EXPECT_EQ(m.fe.promptColourAtWaits.front(), 0x5E);
}

TEST(ViewerSearch, FindNextSearchesOnWithTheStoredText) {
  SearchMachine m;
  m.open(kOrchard);
  ViewerState& v = TheViewer();
  v.searchText = "A";
  v.category = 1;
  v.page = 1;
  FindNext();
  EXPECT_EQ(v.page, 2);
  EXPECT_EQ(v.category, 1);
  FindNext();
  EXPECT_EQ(v.page, 3);  // "Bananas"
  EXPECT_EQ(v.category, 2);
  EXPECT_EQ(v.historyPosition, 3);
}

TEST(ViewerSearch, NotFoundWaitsForEscAndKeepsThePage) {
  SearchMachine m;
  m.open(kOrchard);
  ViewerState& v = TheViewer();
  v.category = 1;
  v.page = 2;
  const std::string before = ReadScreenRow(1).str();
  m.typeText("pear");
  m.type({kEnter, 'x', kEsc});  // only Esc ends the message
  Find();
  EXPECT_TRUE(m.fe.keys.empty());
  EXPECT_EQ(v.page, 2);
  EXPECT_EQ(v.category, 1);
  EXPECT_EQ(v.historyPosition, 1);
  EXPECT_TRUE(v.stacking);  // the page is shown again over what is on the screen
  ASSERT_GE(m.fe.rowOneAtWaits.size(), 2u);
  EXPECT_EQ(m.fe.rowOneAtWaits.back().substr(0, 17), " Not found. <ESC>");
  // The page in the buffer is the current one again, and row 1 is put back.
  EXPECT_NE(std::string(reinterpret_cast<const char*>(v.body.data()), v.bodyLength).find("pear"),
            std::string::npos);
  EXPECT_EQ(ReadScreenRow(1).str(), before);
}

// On the last page there is no page to search: "Not found" as from any other.
TEST(ViewerSearch, OnTheLastPageNothingIsFound) {
  SearchMachine m;
  m.open(kOrchard);
  ViewerState& v = TheViewer();
  v.category = 2;
  v.page = 4;
  v.searchText = "a";
  m.type({'x', kEsc});  // only Esc ends the message
  FindNext();
  EXPECT_TRUE(m.fe.keys.empty());
  ASSERT_EQ(m.fe.rowOneAtWaits.size(), 2u);
  EXPECT_EQ(m.fe.rowOneAtWaits.back().substr(0, 17), " Not found. <ESC>");
  m.typeText("pie");  // on page 4 itself
  m.type({kEnter, kEsc});
  Find();
  EXPECT_TRUE(m.fe.keys.empty());
  EXPECT_EQ(m.fe.rowOneAtWaits.back().substr(0, 17), " Not found. <ESC>");
  EXPECT_EQ(v.searchText, "pie");
  EXPECT_EQ(v.page, 4);
  EXPECT_EQ(v.category, 2);
  EXPECT_EQ(v.historyPosition, 1);
  EXPECT_TRUE(v.stacking);
}

TEST(ViewerSearch, EscAtThePromptKeepsTheTextAndSearchesNothing) {
  SearchMachine m;
  m.open(kOrchard);
  ViewerState& v = TheViewer();
  v.searchText = "pie";
  m.typeText("pear");
  m.type({kEsc});
  Find();
  EXPECT_EQ(v.searchText, "pie");
  EXPECT_EQ(v.page, 1);
  EXPECT_EQ(v.historyPosition, 1);
}

TEST(ViewerSearch, BodiesAreComparedAsStored) {
  std::string longBody(300, '.');
  longBody.replace(220, 10, "border hit");  // across the first piece's end at 225
  const std::string runForm = std::string("a") + '\0' + '\x06' + "x" + "b";
  const std::string link = std::string("see ") + '\x01' + '\x02' + '\x00' + "more" + '\x01';
  struct Case {
    std::string body;
    std::string text;
    bool found;
  };
  const Case cases[] = {
      {"Mixed Case", "MIXED CASE", true},
      {longBody, "BORDER HIT", true},
      {runForm, "XXXX", false},  // six x stored as a run do not match spelled out
      {runForm, "A", true},
      {link, "SEE MORE", false},  // link bytes stand between the words
      {link, "MORE", true},
      {"anything", "", false},
      {"", "A", false},
  };
  for (const Case& c : cases) {
    std::span<const uint8_t> body(reinterpret_cast<const uint8_t*>(c.body.data()), c.body.size());
    EXPECT_EQ(BodyContains(body, c.text), c.found) << c.text;
  }
}

}  // namespace
}  // namespace quillo::viewer
