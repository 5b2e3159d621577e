// A viewer visit: the file of its kind, the keys the view loop hands back,
// and the place each kind keeps between visits.
#include <algorithm>
#include <optional>
#include <string>

#include "quillo/strings.h"
#include "quillo/ui/dialogs.h"
#include "quillo/ui/line_input.h"
#include "quillo/ui/screen.h"
#include "quillo/viewer/viewer.h"

namespace quillo::viewer {

namespace {

constexpr char kCtrlC = 0x03, kCtrlG = 0x07, kCtrlN = 0x0E, kCtrlP = 0x10, kCtrlR = 0x12,
               kCtrlT = 0x14;
// These arrays have no closing zero, so their length is passed along with them.
constexpr char kExitCharacters[] = {kCtrlC, kCtrlG, kCtrlN, kCtrlP, kCtrlR, kCtrlT};
// Alt-E, Alt-R, Alt-D, Alt-U, Alt-P, Alt-S, Alt-X and, in the workbench,
// Alt-F1 (the last) end a visit.
constexpr char kExitScanCodes[] = {0x12, 0x13, 0x20, 0x16, 0x19, 0x1F, 0x2D, 0x68};
// Leaves out the last code, Alt-F1, which then reaches the view loop as a bookmark key. Alt-F1
// must therefore stay last in the list.
constexpr size_t kExitScansFromDos = sizeof kExitScanCodes - 1;
// The workbench's actions 1-8 by scan code: the menu keys Alt-E ... Alt-X and
// F1 (the on-line help). Any other key, Alt-F1 among them, opens the menu bar.
constexpr char kActionScanCodes[] = {0x12, 0x13, 0x20, 0x16, 0x19, 0x1F, 0x2D, 0x3B};
constexpr int kBackToEditor = 1, kMainMenu = 12;
constexpr std::string_view kOnlineHelpStatus =
    "  F1-Contents    BackSpace-Previous    Esc-QuitHelp";
constexpr std::string_view kGoToPrompt = " Go to category : ";
constexpr uint8_t kFirstRestoring = 244, kLastRestoring = 251;

// The current page needs no field of its own: View keeps it in rememberedPage and takes it from
// there on the next visit.
void SaveState(VisitState& s) {
  const ViewerState& v = TheViewer();
  s.saved = true;
  s.category = v.category;
  s.historyPosition = v.historyPosition;
  s.history = v.history;
  s.bookmarks = v.bookmarks;
  s.rememberedPage = v.rememberedPage;
  s.selectedLink = v.selectedLink;
}

void RestoreState(const VisitState& s) {
  // A first visit has nothing saved and keeps the fresh state that Open set up.
  if (!s.saved) return;
  ViewerState& v = TheViewer();
  v.category = s.category;
  // The position is used as an index less one, so it must lie between 1 and 20.
  v.historyPosition = std::clamp<uint8_t>(s.historyPosition, 1, uint8_t(v.history.size()));
  v.history = s.history;
  v.bookmarks = s.bookmarks;
  v.rememberedPage = s.rememberedPage;
  v.selectedLink = s.selectedLink;
}

// Compares exactly, so the caller passes the name in upper case. An unknown name gives 0, which
// the next View turns into category 1.
uint8_t CategoryNamed(std::string_view name) {
  const ViewerState& v = TheViewer();
  if (name == "SPECIAL") return hlp::specialCategory;
  for (uint8_t c = 1; c <= v.header.categoryCount; ++c)
    if (v.categoryName[c - 1].view() == name) return c;
  return 0;
}

void GoToCategory() {
  ViewerState& v = TheViewer();
  PromptRow(1, 1, kGoToPrompt);
  // The field starts with the current category's name. View has already brought the category into
  // range, so it can serve as an index here.
  CategoryName name = v.categoryName[v.category - 1];
  pc::BoundedString<hlp::maxNameLength> text(name.view());
  if (LineInput(text, hlp::maxNameLength)) v.category = CategoryNamed(UpperCase(text).view());
}

// Functions 244 to 251 put back the screen saved at the start of the visit and return at once;
// other numbers show a message that waits for Esc.
void UserFunction(uint8_t function) {
  if (function >= kFirstRestoring && function <= kLastRestoring) {
    RestoreViewerScreen();
    return;
  }
  char answer = 0;
  AskKey("Temporary exit for user-defined function #255, #" + std::to_string(function), "\x1B",
         answer);
}

// Acts on a result of the view loop; false when the visit ends.
bool Answer(const ViewResult& result) {
  ViewerState& v = TheViewer();
  if (result.userFunction()) {
    UserFunction(result.code);
    return true;
  }
  // An extended key reaches this point only as an exit key, so it ends the visit just as Esc does.
  if (result.Extended() || result.key == 0x1B) return false;
  switch (char(result.key)) {
    case kCtrlN:
      // Only the category changes; the next View finds the page last shown there. At the last
      // category the key just draws the page again.
      if (v.category < v.header.categoryCount) ++v.category;
      break;
    case kCtrlP:
      if (v.category > 1) --v.category;
      break;
    case kCtrlC:
      v.categoryNames = !v.categoryNames;
      break;
    case kCtrlR:
      // Lasts for the next drawing, after which View clears it.
      v.stacking = true;
      break;
    case kCtrlT:
      v.mono = !v.mono;
      break;
    case kCtrlG:
      GoToCategory();
      break;
    default:
      break;
  }
  return true;
}

// The place in the table plus one is the action: Alt-E (0x12) gives 1, Alt-X (0x2D) gives 7.
// Alt-F1 (0x68) is not in the table and gives 12.
int NextAction(const ViewResult& result) {
  if (!result.Extended()) return kBackToEditor;
  const std::string_view scans(kActionScanCodes, sizeof kActionScanCodes);
  size_t at = scans.find(char(result.code));
  return at == std::string_view::npos ? kMainMenu : int(at) + 1;
}

}  // namespace

VisitState& SavedVisit(VisitKind kind) {
  std::array<VisitState, 3>& saved = TheViewer().savedVisits;
  switch (kind) {
    case VisitKind::onlineHelp:
      return saved[0];
    case VisitKind::compiledFile:
      return saved[1];
    case VisitKind::anyFile:
      break;
  }
  return saved[2];
}

void ForgetOpenFiles() {
  // The file itself stays open until the next Open closes it; without a kind, no visit can take it
  // for its own.
  TheViewer().openKind.reset();
  SavedVisit(VisitKind::compiledFile) = VisitState{};
}

int Visit(VisitKind kind, std::string_view fileName, VisitFrom from) {
  ViewerState& v = TheViewer();
  const bool keepsState = kind != VisitKind::anyFile;
  // A file left open by the same kind is used as it stands, with its place, and fileName is not
  // looked at.
  if (!(v.open && v.openKind == kind)) {
    v.openKind.reset();
    if (!Open(fileName)) return kBackToEditor;
    v.openKind = kind;
    // Must follow Open, which clears the history, bookmarks and remembered pages.
    if (keepsState) RestoreState(SavedVisit(kind));
  }
  if (kind == VisitKind::onlineHelp) StatusBar(kOnlineHelpStatus);
  const bool mono = v.mono;
  // Taken after the status bar is drawn, so the bar is part of what is put back around new
  // windows.
  SaveViewerScreen();
  const size_t exitScans = from == VisitFrom::dos ? kExitScansFromDos : sizeof kExitScanCodes;
  const ExitKeys exits{std::string_view(kExitCharacters, sizeof kExitCharacters),
                       std::string_view(kExitScanCodes, exitScans)};
  ViewResult result;
  do {
    result = View(0, {}, exits);
  } while (!v.loadError && Answer(result));
  RestoreViewerScreen();
  // A colour change made with Ctrl-T ends with the visit.
  v.mono = mono;
  if (keepsState) SaveState(SavedVisit(kind));
  if (v.loadError) return kBackToEditor;
  return NextAction(result);
}

}  // namespace quillo::viewer
