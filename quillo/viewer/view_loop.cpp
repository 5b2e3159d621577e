// The view loop: the page on the screen, a key, and what the key does.
#include <algorithm>

#include "quillo/ui/keyboard.h"
#include "quillo/ui/screen.h"
#include "quillo/viewer/follow_link.h"
#include "quillo/viewer/links.h"
#include "quillo/viewer/printing.h"
#include "quillo/viewer/search.h"
#include "quillo/viewer/viewer.h"

namespace quillo::viewer {

namespace {

namespace scan {
constexpr uint8_t f1 = 0x3B, f2 = 0x3C, f3 = 0x3D, f4 = 0x3E;
constexpr uint8_t home = 0x47, up = 0x48, pgUp = 0x49, left = 0x4B, right = 0x4D, end = 0x4F,
                  down = 0x50, pgDn = 0x51, ctrlPgUp = 0x84, ctrlPgDn = 0x76;
// Ten codes follow from each start: Ctrl-F1 to Ctrl-F10 are 0x5E to 0x67, Alt-F1 to Alt-F10 are
// 0x68 to 0x71. The two ranges touch but do not overlap.
constexpr uint8_t ctrlF1 = 0x5E, altF1 = 0x68;  // F1 to F10 follow in order
}  // namespace scan
constexpr int kBookmarkKeys = 10;
constexpr uint16_t kEsc = 0x1B, kEnter = 0x0D, kBackspace = 0x08;

// Keystrokes handed in by the caller come before the keyboard.
class KeySource {
 public:
  // Keeps a view, not a copy: the caller's characters must stay in place while View runs.
  explicit KeySource(std::string_view keys) : keys_(keys) {}
  // Gives a character in the low byte, or an extended key's scan code in the high byte with 0
  // below it. The bytes 0, 0x3D become 0x3D00, which is F3. A 0 at the very end of the keys has no
  // scan code, so it is dropped and the keyboard is read.
  uint16_t next() {
    if (keys_.empty()) return ReadKeyCode();
    auto c = uint8_t(keys_.front());
    keys_.remove_prefix(1);
    if (c != 0) return c;
    if (keys_.empty()) return ReadKeyCode();
    auto scanCode = uint8_t(keys_.front());
    keys_.remove_prefix(1);
    return uint16_t(scanCode << 8);
  }

 private:
  std::string_view keys_;
};

bool IsLetter(uint16_t code) {
  return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

// What a key did to the page on the screen.
enum class Effect { none, redraw };

// Leaves the history alone: paging inside a category is not a step that Backspace takes back.
void GoToPage(uint16_t page) {
  TheViewer().page = page;
}

// Expects a scan code from one of the two bookmark ranges, since it is turned into an array index
// unchecked. Alt-F3 (0x6A) stores in bookmarks[2], and Ctrl-F3 (0x60) jumps to the same entry.
Effect BookmarkKey(uint8_t scanCode) {
  ViewerState& v = TheViewer();
  if (scanCode >= scan::altF1 && scanCode < scan::altF1 + kBookmarkKeys) {
    v.bookmarks[scanCode - scan::altF1] = {v.category, v.page};
    return Effect::none;
  }
  const Bookmark mark = v.bookmarks[scanCode - scan::ctrlF1];
  if (mark.category == 0 || (mark.category == v.category && mark.page == v.page))
    return Effect::none;
  // A place outside the open file is refused before the history is pushed, so a refused jump
  // leaves no entry behind.
  if (mark.category > v.header.categoryCount || mark.page < 1 || mark.page > v.header.pageCount)
    return Effect::none;
  PushHistory();
  v.category = mark.category;
  v.page = mark.page;
  return Effect::redraw;
}

// Moving between links returns none, as SelectLink works on the page already shown; a change of
// page returns redraw and leaves the drawing to View.
Effect ExtendedKey(uint8_t scanCode) {
  ViewerState& v = TheViewer();
  const uint16_t first = FirstPageOf(v.category), last = LastPageOf(v.category);
  switch (scanCode) {
    case scan::right:
      SelectLink(SelectedLink() + 1);
      return Effect::none;
    case scan::left:
      SelectLink(SelectedLink() - 1);
      return Effect::none;
    case scan::down:
      SelectLink(LinkBelow());
      return Effect::none;
    case scan::up:
      SelectLink(LinkAbove());
      return Effect::none;
    case scan::home:
      SelectLink(1);
      return Effect::none;
    case scan::end:
      SelectLink(v.linkCount);
      return Effect::none;
    case scan::pgUp:
      if (v.page <= first) return Effect::none;
      GoToPage(uint16_t(v.page - 1));
      return Effect::redraw;
    case scan::pgDn:
      if (v.page >= last) return Effect::none;
      GoToPage(uint16_t(v.page + 1));
      return Effect::redraw;
    case scan::ctrlPgUp:
      if (v.page == first) return Effect::none;
      GoToPage(first);
      return Effect::redraw;
    case scan::ctrlPgDn:
      if (v.page == last) return Effect::none;
      GoToPage(last);
      return Effect::redraw;
    case scan::f1:
      if (v.category == 1) return Effect::none;
      PushHistory();
      v.category = 1;
      // Contents opens at the page last shown in category 1, which need not be its first page.
      v.page = v.rememberedPage[0];
      return Effect::redraw;
    case scan::f2:
      PrintMenu();
      return Effect::redraw;
    case scan::f3:
      // Asks for a redraw even when the input was given up or nothing was found.
      Find();
      return Effect::redraw;
    case scan::f4:
      FindNext();
      return Effect::redraw;
    default:
      break;
  }
  if ((scanCode >= scan::altF1 && scanCode < scan::altF1 + kBookmarkKeys) ||
      (scanCode >= scan::ctrlF1 && scanCode < scan::ctrlF1 + kBookmarkKeys))
    return BookmarkKey(scanCode);
  return Effect::none;
}

// Tested before Back, so that Backspace on an empty history does not draw the page again.
bool IsBackEmpty() {
  const ViewerState& v = TheViewer();
  return v.history[v.historyPosition - 1].page == 0;
}

}  // namespace

ViewResult View(uint8_t startCategory, std::string_view keys, const ExitKeys& exits) {
  ViewerState& v = TheViewer();
  if (!v.open || v.header.categoryCount == 0) return {};
  if (startCategory != 0) v.category = startCategory;
  v.category = std::clamp<uint8_t>(v.category, 1, v.header.categoryCount);
  // The category decides the page: whatever v.page held is replaced by the page last shown there.
  // Callers therefore change category by setting v.category alone.
  v.page = v.rememberedPage[v.category - 1];
  KeySource source(keys);
  bool redraw = true;
  for (;;) {
    // Keeps the page inside its category, whichever key or link set it.
    v.page = std::clamp(v.page, FirstPageOf(v.category), LastPageOf(v.category));
    if (redraw) ShowPage(v.page, true);
    redraw = false;
    // Stored after the clamp and before a key is read, so the place is up to date however the loop
    // ends.
    v.rememberedPage[v.category - 1] = v.page;
    HideCursor();
    // ShowPage may have failed to load. The loop ends before waiting for a key and returns the
    // same result as Esc, so callers look at loadError to tell them apart.
    if (v.loadError) return {};
    // The flag counts for one drawing: it is set before ShowPage and dropped after it.
    v.stacking = false;

    const uint16_t code = source.next();
    const auto character = uint8_t(code & 0xFF), scanCode = uint8_t(code >> 8);
    if (code == kEsc) return {};
    // The caller's exit keys are tested before the viewer's own, so a caller can take over any key
    // but Esc. That is how Alt-F1 can end a visit instead of storing bookmark 1.
    if (character != 0 && exits.characters.find(char(character)) != std::string_view::npos)
      return {character, 0};
    if (character == 0 && exits.scanCodes.find(char(scanCode)) != std::string_view::npos)
      return {0, scanCode};
    if (code == kEnter) {
      LinkOutcome outcome = FollowSelectedLink();
      if (outcome.leave) return *outcome.leave;
      redraw = outcome.redraw;
    } else if (code == kBackspace) {
      if (!IsBackEmpty()) {
        Back();
        redraw = true;
      }
    } else if (IsLetter(code)) {
      SelectLink(LinkWithLetter(char(character)));
    } else if (character == 0) {
      redraw = ExtendedKey(scanCode) == Effect::redraw;
    }
  }
}

}  // namespace quillo::viewer
