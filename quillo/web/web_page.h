// One page of a help site as the viewer shows it: the screen of every frame
// (characters with their attributes in the colour and the mono set), the
// links of the page's link table with where they lead, and the page's place
// among the others. The page capture fills it; the page writer turns it into
// HTML.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "quillo/ui/screen.h"
#include "quillo/viewer/page_image.h"

namespace quillo::web {

constexpr int kCells = kScreenRows * kScreenColumns;

struct WebCell {
  uint8_t character = ' ';
  uint8_t colour = 0x07;  // attribute in the colour set
  uint8_t mono = 0x07;    // attribute in the mono set
  friend bool operator==(const WebCell&, const WebCell&) = default;
};

// The whole 80 x 25 screen once a frame is complete.
struct WebFrame {
  std::array<WebCell, kCells> cells{};
  uint32_t pauseMs = 0;  // waited after the frame
  int linksDrawn = 0;    // links 1..linksDrawn of the page are on the screen
  const WebCell& at(int row, int column) const {  // from 1
    return cells[size_t((row - 1) * kScreenColumns + column - 1)];
  }
  WebCell& at(int row, int column) {
    return cells[size_t((row - 1) * kScreenColumns + column - 1)];
  }
};

enum class WebLinkKind : uint8_t {
  page,   // a jump: href is the target page's file
  print,  // a print function: the browser prints the page
  back,   // the Back function: the browser's history, within the help
  dos,    // a DOS command: shown, never run
  none,   // any other function, or a target that does not exist
};

struct WebLink {
  int row = 0, column = 0;  // screen row and column of the first cell, from 1
  int length = 0;           // cells, all on that row
  WebLinkKind kind = WebLinkKind::none;
  std::string href;     // kind page: the target's file name
  std::string command;  // kind dos: the command line, code page 437
};

struct WebPage {
  std::string file;   // "intro-2.html"
  std::string title;  // code page 437
  int category = 1;   // 1-based
  int page = 1;       // within the category, from 1
  std::string first, last, previous, next, previousCategory, nextCategory;  // file names or ""
  int top = 1, left = 1, bottom = 25, right = 80;  // the window's interior, inclusive
  uint8_t cursor = 0x5E, cursorMono = 0x70;
  viewer::DisplayEffect effect = viewer::DisplayEffect::none;  // of the first frame
  uint32_t stepMs = 0;
  bool blink = true;  // bit 7 blinks; false: it brightens the background
  std::vector<WebFrame> frames;
  std::vector<WebLink> links;  // in the viewer's link order
};

// What all pages of a site share.
struct WebSite {
  std::string siteKey;  // the help file's base name, upper case
  std::string title;    // the help file's title or name
};

}  // namespace quillo::web
