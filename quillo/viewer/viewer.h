// The help viewer's state and the operations its parts share: opening a help
// file (viewer_open), loading and showing pages (page_load, page_render,
// page_frame, display_effects), links and history (links, follow_link,
// viewer_state), the view loop (view_loop) and visits (visit). Search and
// printing (search.h, printing.h) work through this interface.
//
// An overlay frame is drawn from the window's first row: like every text line
// its first line opens with a 13, which brings it to row 1, just as the first
// frame's first line lands on row 1 after the title.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/text.h"
#include "quillo/compiler/helpfile.h"
#include "quillo/ui/saved_rows.h"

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
  uint16_t offset = 0;          // of the opening byte 1 in the page body
  uint8_t row = 0, column = 0;  // inside the window, filled when the page is drawn
  uint8_t length = 0;           // cells drawn for the link's text
  pc::BoundedString<80> text;   // the link's visible characters
};

// A frame of a page that ShowPage has put on the screen: the frame's delay
// byte and how many links of the link table have been drawn so far.
struct FrameShown {
  uint8_t delay = 0;
  int linksDrawn = 0;
};
// Where ShowPage reports its frames instead of playing them: with a sink set,
// each frame is shown at once (no display effect, no pause) and the sink is
// called while the screen holds it. The help site captures pages this way.
using FrameSink = std::function<void(const FrameShown&)>;

// The three ways the workbench enters the viewer.
enum class VisitKind : uint8_t { onlineHelp = 1, compiledFile = 2, anyFile = 3 };
// The place a visit of kind 1 or 2 saves when it ends and finds again.
struct VisitState {
  bool saved = false;
  uint8_t category = 1;
  uint8_t historyPosition = 1;
  std::array<HistoryEntry, 20> history{};
  std::array<Bookmark, 10> bookmarks{};
  std::array<uint16_t, hlp::maxCategories> rememberedPage{};
  std::array<uint8_t, hlp::maxPages> selectedLink{};
};

// The one viewer of the program: everything the viewer module keeps, shared
// by the viewer's files.
struct ViewerState {
  bool open = false;
  uint16_t handle = 0;  // DOS handle of the open help file
  HelpHeader header;
  std::array<uint16_t, hlp::maxCategories> firstPage{};
  std::array<CategoryName, hlp::maxCategories> categoryName{};
  std::array<uint16_t, hlp::maxCategories> rememberedPage{};
  std::array<uint8_t, hlp::maxPages> selectedLink{};  // 1-based, per page
  uint8_t category = 1;                               // current, 1-based
  uint16_t page = 0;                                  // current, 1-based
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
  // The screen as it was when the viewer was entered; restored around each
  // new window so that old windows disappear.
  SavedScreen screen;
  // Which kind of visit the open file belongs to (none: no visit has it), and
  // the places visits of kind 1 and 2 keep between them (SavedVisit).
  std::optional<VisitKind> openKind;
  std::array<VisitState, 3> savedVisits{};
  uint8_t linesPerPrinterPage = 66;  // LinesPerPrinterPage()
  FrameSink frameSink;               // empty: frames are played on the screen
};

ViewerState& TheViewer();
// The viewer as at the program's start, for a fresh PC: the open file is
// forgotten without a DOS call, and so are the saved visits.
void ResetViewer();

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

// The mono colour set is in use: the mono flag, or a monochrome display.
bool MonoColours();
// The 4000-byte screen copy: taken when the viewer is entered, put back when
// it is left, and put back around a new window.
void SaveViewerScreen();
void RestoreViewerScreen();
void RestoreOutside(const HelpWindow& window);

// Steps back to the history entry at the position, if it is not empty.
void Back();

// What View hands back: Esc; a caller's exit key; 0 and the scan code of an
// extended exit key; or 255 and the number of a user-defined function.
struct ViewResult {
  uint8_t key = 27;
  uint8_t code = 0;
  bool Extended() const { return key == 0; }
  bool userFunction() const { return key == 255; }
  friend bool operator==(const ViewResult&, const ViewResult&) = default;
};
constexpr uint8_t kUserFunction = 255;

// The keys that end View for its caller: characters, and scan codes of
// extended keys.
struct ExitKeys {
  std::string_view characters;
  std::string_view scanCodes;
};

// Shows the current page of `startCategory` (0 keeps the current category)
// and acts on keys until one ends the loop. `keys` are taken before the
// keyboard is read: characters, with 0 and a scan code for an extended key.
ViewResult View(uint8_t startCategory, std::string_view keys = {}, const ExitKeys& exits = {});

// Where the visit is made from: the workbench, whose menu bar Alt-F1 opens,
// or the DOS command line, where there is no menu bar and Alt-F1 stores
// bookmark 1 like the other Alt-F keys.
enum class VisitFrom : uint8_t { workbench, dos };
// Opens `fileName` (unless the last visit of this kind left it open), runs
// the viewer with the visit's keys and returns the workbench's next action:
// 1 after Esc, 1-7 for Alt-E, R, D, U, P, S, X, 12 (the menu bar) otherwise.
int Visit(VisitKind kind, std::string_view fileName, VisitFrom from = VisitFrom::workbench);
// After a compilation: the next visits open their files again; the on-line
// help keeps its saved place, the compiled file starts afresh.
void ForgetOpenFiles();
// The saved place of visits of `kind` (ViewerState::savedVisits).
VisitState& SavedVisit(VisitKind kind);

}  // namespace quillo::viewer
