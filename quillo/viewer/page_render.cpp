// Showing a page: the body walked into the off-screen image, frame by frame,
// with the display effect for the first frame.
#include <algorithm>

#include "quillo/viewer/page_frame.h"
#include "quillo/viewer/page_image.h"
#include "quillo/viewer/viewer.h"

namespace quillo::viewer {

namespace {

constexpr int kMaxInnerWidth = 78;

// Holds the pen position, the colour and the open link between calls of visit, which gets the
// body's items in order. Link positions and texts are recorded even when nothing is drawn.
struct Renderer {
  ViewerState& v;
  uint16_t page;
  bool draw;
  PageImage image;
  DisplayEffect effect;
  uint8_t colour;
  int row = 1, column = 0;
  bool inLink = false;
  int link = -1;  // index in the link table of the open link, -1 for none
  int linksSeen = 0;
  bool unshown = true;  // drawn into the image since it was last shown

  Renderer(ViewerState& state, uint16_t n, bool drawIt)
      : v(state), page(n), draw(drawIt), colour(state.textColour) {
    image.width = std::min(v.window.InnerWidth(), kMaxInnerWidth);
    image.height = v.window.InnerHeight();
    // Blanks in the page's text colour fill the cells that no character reaches.
    for (int r = 1; r <= image.height; ++r)
      for (int c = 1; c <= image.width; ++c) image.put(r, c, ' ', v.textColour);
    effect = EffectOf(v.title.empty() ? 0 : uint8_t(v.title[0]));
  }

  void character(uint8_t c) {
    ++column;
    image.put(row, column, c, colour);
    unshown = true;
    if (link >= 0) {
      LinkPosition& l = v.links[size_t(link)];
      l.text.append(char(c));
      // The column has already moved on to this character: a link that starts at column 5 has
      // length 3 after the one at column 7.
      l.length = uint8_t(std::min(column - l.column + 1, 255));
    }
  }

  void visit(const PageItem& item) {
    switch (item.kind) {
      case PageItem::Kind::rowStart:
        // A colour still on when the row ends is carried to the right edge: with width 40 and the
        // last character at column 10, columns 11 to 40 take it. Only attributes change.
        if (colour != v.textColour)
          for (int c = column + 1; c <= image.width; ++c) image.colour(row, c, colour);
        ++row;
        column = 0;
        break;
      case PageItem::Kind::run:
        for (int k = 0; k < item.count; ++k) character(item.value);
        break;
      case PageItem::Kind::frameMark:
        if (draw) show(item.value);
        // Clearing this keeps ShowPage from showing the same frame again when the body ends right
        // after the mark. The effect is spent too, so later frames are copied at once.
        unshown = false;
        effect = DisplayEffect::none;
        // The next frame's first line opens with a 13 of its own, which
        // brings it to row 1.
        row = 0;
        column = 0;
        colour = v.textColour;
        break;
      case PageItem::Kind::colour:
        setColour(MonoColours() ? item.count : item.value);
        break;
      case PageItem::Kind::linkStart:
        openLink();
        break;
      case PageItem::Kind::linkEnd:
        inLink = false;
        link = -1;
        colour = v.textColour;
        break;
      case PageItem::Kind::character:
        character(item.value);
        break;
    }
  }

  void show(uint8_t delay) {
    // With a sink, a frame is copied whole and handed over with its delay; pausing is left out
    // here.
    if (v.frameSink) {
      ShowImage(image, v.window, DisplayEffect::none, 0);
      v.frameSink(FrameShown{delay, std::min(linksSeen, int(v.linkCount))});
      return;
    }
    ShowImage(image, v.window, effect, delay);
    FramePause(delay);
  }

  void setColour(uint8_t value) {
    if (value == hlp::textColour)
      colour = v.textColour;
    else if (value == hlp::flipBlink)
      colour = uint8_t(colour - hlp::flipBlink);
    else
      colour = value;
  }

  void openLink() {
    inLink = true;
    int index = linksSeen++;
    // Links that found no room in the table are still counted and coloured, but have no entry to
    // record a position in.
    link = index < v.linkCount ? index : -1;
    int selected = v.selectedLink[page - 1];
    colour = index + 1 == selected ? v.cursorColour : v.highlightColour;
    if (link < 0) return;
    LinkPosition& l = v.links[size_t(link)];
    l.row = uint8_t(std::clamp(row, 0, 255));
    l.column = uint8_t(std::clamp(column + 1, 0, 255));
    l.length = 0;
    l.text.clear();
  }
};

}  // namespace

void ShowPage(uint16_t n, bool redraw) {
  ViewerState& v = TheViewer();
  // Loading comes first because the renderer and the frame both take the window and colours that
  // it sets.
  if (!LoadPage(n)) return;
  Renderer renderer(v, n, redraw);
  if (redraw) DrawPageFrame(n);
  WalkPageBody(std::span(v.body).first(v.bodyLength),
               [&](const PageItem& item) { renderer.visit(item); });
  // Without redraw the walk has only refreshed the link table. Otherwise whatever was drawn since
  // the last frame mark is shown now, which for a page without marks is the whole page.
  if (!redraw || !renderer.unshown) return;
  if (v.frameSink)
    renderer.show(0);
  else
    ShowImage(renderer.image, v.window, renderer.effect, 0);
}

}  // namespace quillo::viewer
