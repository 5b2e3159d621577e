// The help viewer's state and the operations its parts share: opening a help
// file, loading and showing pages, history. viewer_*.cpp implement them;
// search and printing (search.h, printing.h) work through this interface.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/text.h"
#include "quillo/compiler/helpfile.h"

namespace quillo::viewer {

struct HistoryEntry {
  uint8_t category = 1;
  uint16_t page = 0;  // 0: empty
  uint8_t link = 0;
};

struct Bookmark {
  uint8_t category = 0;  // 0: unset
  uint16_t page = 0;
};

struct LinkPosition {
  uint16_t offset = 0;  // of the opening byte 1 in the page body
  uint8_t row = 0, column = 0;  // inside the window, filled when the page is drawn
};

// The one viewer of the program; the fields are shared by the viewer's files.
struct ViewerState {
  bool open = false;
  uint16_t handle = 0;  // DOS handle of the open help file
  HelpHeader header;
  std::array<uint16_t, hlp::maxCategories> firstPage{};
  std::array<CategoryName, hlp::maxCategories> categoryName{};
  std::array<uint16_t, hlp::maxCategories> rememberedPage{};
  std::array<uint8_t, hlp::maxPages> selectedLink{};  // 1-based, per page
  uint8_t category = 1;  // current, 1-based
  uint16_t page = 0;     // current, 1-based
  // Colours and window of the page on the screen.
  uint8_t borderColour = 0x17, textColour = 0x17, highlightColour = 0x1E, cursorColour = 0x5E;
  HelpWindow window;
  uint8_t borderStyle = 2;
  // The loaded page.
  std::array<uint8_t, hlp::viewerPageBuffer> body{};
  uint16_t bodyLength = 0;
  pc::BoundedString<hlp::maxTitleRecord> title;
  bool loadError = false;
  std::array<LinkPosition, 80> links{};
  uint8_t linkCount = 0;
  // History ring and bookmarks.
  std::array<HistoryEntry, 20> history{};
  uint8_t historyPosition = 1;  // 1-20
  std::array<Bookmark, 10> bookmarks{};
  bool stacking = false;
  bool categoryNames = false;
  bool mono = false;
  pc::BoundedString<30> searchText;
};

ViewerState& theViewer();

// Opens a help file, asking for another name while it cannot be opened;
// false when the user gives up or the file cannot be read.
bool Open(std::string_view fileName);
void Close();
// Loads page n into the page buffer (title, settings, link table); on failure
// shows "Error reading help file" and sets loadError.
bool LoadPage(uint16_t n);
// Loads and draws page n; with redraw false only the link table is rebuilt.
void ShowPage(uint16_t n, bool redraw);
// First and last page of a category (1-based).
uint16_t FirstPageOf(uint8_t category);
uint16_t LastPageOf(uint8_t category);
// The last category whose first page is not after `page`.
uint8_t CategoryOfPage(uint16_t page);
// Pushes (current category, current page, its selected link) on the history ring.
void PushHistory();
// Writes `text` on screen row `row` (1-based) from column `column` in the
// cursor colour of the page on the screen, clearing the rest of the row.
void PromptRow(int row, int column, std::string_view text);

}  // namespace quillo::viewer
