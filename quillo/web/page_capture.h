// The pages of the open help file as the viewer itself shows them: each page
// is drawn by the viewer's own page rendering on a cleared screen (as the
// viewer starts from the DOS command line), once in the colour and once in
// the mono set, and every frame's screen is read back with the link table.
// Link targets are resolved as following the link would: a category's
// remembered page is its first page here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "quillo/web/web_page.h"

namespace quillo::web {

class PageCapture {
 public:
  // The viewer must have the help file open; `files` holds the file name of
  // every page (index: page number - 1).
  explicit PageCapture(std::vector<std::string> files);
  ~PageCapture();
  PageCapture(const PageCapture&) = delete;
  PageCapture& operator=(const PageCapture&) = delete;

  // Page n (1-based) of the file; false when the viewer cannot load it.
  bool capture(uint16_t n, WebPage& page);

 private:
  struct Colours {
    uint8_t border = 0x17, text = 0x17, highlight = 0x1E, cursor = 0x5E;
  };
  bool render(uint16_t n, bool mono, std::vector<WebFrame>& frames);
  void linksOf(uint16_t n, WebPage& page) const;

  std::vector<std::string> files_;
  // Each set carries its current colours from page to page, as a colour of
  // 0 in a page's settings keeps the one in use.
  Colours colourSet_, monoSet_;
  bool savedMono_ = false;
};

}  // namespace quillo::web
