/*
 * Drives the viewer through each page twice, first in mono and then in colour, and merges both
 * passes into one WebPage. A callback copies video memory each time the viewer reports a frame;
 * window, title, effect and links are then read from the viewer's state. That state is global and
 * describes the page drawn last, so everything read from it belongs after the colour pass and
 * before the next render. The constructor prepares the blank screen that each pass starts from.
 */
#include "quillo/web/page_capture.h"

#include <algorithm>

#include "platform/layout.h"
#include "quillo/machine.h"
#include "quillo/ui/screen.h"
#include "quillo/viewer/follow_link.h"
#include "quillo/viewer/page_frame.h"
#include "quillo/viewer/page_image.h"
#include "quillo/viewer/viewer.h"

namespace quillo::web {

namespace {

namespace fn = viewer::specialFunction;

constexpr uint8_t kClearedScreen = 0x07;
constexpr uint8_t kBlinkEnabled = 0x20;  // of the mode-control byte

// The cells of the screen as they are now.
void ReadScreen(WebFrame& frame) {
  const uint16_t segment = VideoSegment();
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      // The low byte is the character and the high byte its attribute: 1E41h is "A" in 1Eh.
      const uint16_t cell = Machine().memory().word(segment, CellOffset(column, row));
      WebCell& c = frame.at(row, column);
      c.character = uint8_t(cell & 0xFF);
      // Both attributes get the value of the current pass; capture later replaces mono with that
      // of the mono pass.
      c.colour = c.mono = uint8_t(cell >> 8);
    }
}

}  // namespace

PageCapture::PageCapture(std::vector<std::string> files) : files_(std::move(files)) {
  viewer::ViewerState& v = viewer::TheViewer();
  savedMono_ = v.mono;
  const std::string blank(kScreenColumns, ' ');
  for (int row = 1; row <= kScreenRows; ++row) PutText(kClearedScreen, 1, row, blank);
  // Keeps the blank screen for render, which restores it before each pass so that nothing of the
  // previous page shows through.
  viewer::SaveViewerScreen();
}

PageCapture::~PageCapture() {
  viewer::ViewerState& v = viewer::TheViewer();
  v.frameSink = nullptr;
  v.mono = savedMono_;
}

// Leaves the viewer's state as this page set it, for capture and linksOf to read. Page n must be
// at least 1, as it indexes selectedLink by n - 1.
bool PageCapture::render(uint16_t n, bool mono, std::vector<WebFrame>& frames) {
  viewer::ViewerState& v = viewer::TheViewer();
  Colours& set = mono ? monoSet_ : colourSet_;
  v.mono = mono;
  // Hands the viewer the colours this set ended its previous page with; they are read back after
  // drawing. The two sets are kept apart so that neither pass inherits colours from the other.
  v.borderColour = set.border, v.textColour = set.text;
  v.highlightColour = set.highlight, v.cursorColour = set.cursor;
  v.stacking = false;
  v.category = viewer::CategoryOfPage(n);
  v.page = n;
  // No link is selected: every link is drawn in the link colour, and the
  // page script selects one.
  v.selectedLink[n - 1] = 0;
  viewer::RestoreViewerScreen();
  frames.clear();
  v.frameSink = [&](const viewer::FrameShown& shown) {
    WebFrame& frame = frames.emplace_back();
    ReadScreen(frame);
    // The pause is the square of the delay: a delay of 20 gives 400 ms.
    frame.pauseMs = uint32_t(shown.delay) * shown.delay;
    frame.linksDrawn = shown.linksDrawn;
  };
  viewer::ShowPage(n, true);
  // The callback refers to the caller's frames, so it must not stay installed after this call.
  v.frameSink = nullptr;
  v.selectedLink[n - 1] = 1;
  set = {v.borderColour, v.textColour, v.highlightColour, v.cursorColour};
  return !v.loadError;
}

// Reads the link table of the page drawn last, which must be page n.
void PageCapture::linksOf(uint16_t n, WebPage& page) const {
  const viewer::ViewerState& v = viewer::TheViewer();
  const HelpWindow& w = v.window;
  const uint8_t here = viewer::CategoryOfPage(n);
  page.links.clear();
  for (int k = 1; k <= v.linkCount; ++k) {
    const viewer::LinkPosition& at = v.links[size_t(k - 1)];
    WebLink link;
    link.row = w.y1 + at.row;
    // Positions count from the window's border. With x1 = 1 and x2 = 80, at.column = 5 gives
    // screen column 6 and room for at most 74 cells, up to column 79.
    link.column = w.x1 + at.column;
    // The cells the link covers inside the window's row.
    link.length = std::clamp(std::min<int>(at.length, w.x2 - link.column), 0, kScreenColumns);
    // A link outside the interior rows stays in the list with no cells, so that later links keep
    // their numbers.
    if (at.row < 1 || at.row > w.InnerHeight()) link.length = 0;
    const viewer::LinkFields fields = viewer::LinkFieldsOf(k);
    if (fields.category == hlp::specialCategory) {
      const uint8_t function = fields.page;
      if (function == fn::back) {
        link.kind = WebLinkKind::back;
      } else if (function >= fn::printAll && function <= fn::printPage) {
        link.kind = WebLinkKind::print;
      } else if (function >= fn::commandWaitNext && function <= fn::dosPrompt) {
        link.kind = WebLinkKind::dos;
        link.command =
            fields.command.empty() ? std::string("DOS shell") : std::string(fields.command);
      }
    } else {
      // Category 0 stands for the category of the page holding the link. A category outside the
      // header's range gives the link no target.
      const uint8_t category = fields.category == 0 ? here : fields.category;
      if (category >= 1 && category <= v.header.categoryCount) {
        const uint16_t first = viewer::FirstPageOf(category), last = viewer::LastPageOf(category);
        // In a category of pages 10 to 14, page 3 leads to 12, page 0 to 10, and page 9 is held at
        // 14.
        const uint16_t target =
            fields.page == 0 ? first
                             : std::clamp<uint16_t>(uint16_t(first + fields.page - 1), first, last);
        link.kind = WebLinkKind::page;
        link.href = files_[target - 1];
      }
    }
    page.links.push_back(std::move(link));
  }
}

// `page` is complete only when this returns true; a failed colour pass has already cleared its
// frames.
bool PageCapture::capture(uint16_t n, WebPage& page) {
  std::vector<WebFrame> mono;
  if (!render(n, true, mono)) return false;
  // Must be taken here, before the colour pass overwrites the viewer's cursor colour.
  const uint8_t cursorMono = viewer::TheViewer().cursorColour;
  if (!render(n, false, page.frames)) return false;
  // The mono pass walked the same bytes: the same characters and frames.
  for (size_t f = 0; f < page.frames.size() && f < mono.size(); ++f)
    for (size_t c = 0; c < page.frames[f].cells.size(); ++c)
      page.frames[f].cells[c].mono = mono[f].cells[c].colour;

  const viewer::ViewerState& v = viewer::TheViewer();
  const uint8_t category = viewer::CategoryOfPage(n);
  const uint16_t first = viewer::FirstPageOf(category), last = viewer::LastPageOf(category);
  page.file = files_[n - 1];
  page.title = viewer::FrameTitle(n).str();
  page.category = category;
  // Turns the file-wide number into one within the category: page 12 of a category starting at 10
  // is page 3.
  page.page = n - first + 1;
  page.first = files_[first - 1];
  page.last = files_[last - 1];
  // files_ counts from 0, so n - 2 is the page before and n the one after. Neither crosses into
  // another category; at its ends the name is empty.
  page.previous = n > first ? files_[n - 2] : "";
  page.next = n < last ? files_[n] : "";
  // Ctrl-P and Ctrl-N stop at the first and the last category.
  page.previousCategory =
      category > 1 ? files_[viewer::FirstPageOf(uint8_t(category - 1)) - 1] : "";
  page.nextCategory = category < v.header.categoryCount
                          ? files_[viewer::FirstPageOf(uint8_t(category + 1)) - 1]
                          : "";
  // The interior lies one cell inside the border on each side: y1 = 1 and y2 = 25 give rows 2 to
  // 24.
  page.top = v.window.y1 + 1;
  page.left = v.window.x1 + 1;
  page.bottom = v.window.y2 - 1;
  page.right = v.window.x2 - 1;
  page.cursor = v.cursorColour;
  page.cursorMono = cursorMono;
  // The first character of the title selects the effect; an empty title counts as code 0.
  page.effect = viewer::EffectOf(v.title.empty() ? 0 : uint8_t(v.title[0]));
  page.stepMs = page.effect == viewer::DisplayEffect::none || page.frames.empty()
                    ? 0
                    : page.frames[0].pauseMs;
  page.blink = (Machine().memory().byte(pc::layout::biosData, pc::layout::bda::modeControl) &
                kBlinkEnabled) != 0;
  linksOf(n, page);
  return true;
}

}  // namespace quillo::web
