// Arbitrary bytes as a captured page (title, the cells of its frames, its
// links of every kind with any command text) into the page document: every
// "<" of the output opens one of the writer's own tags, attribute values are
// quoted and hold no quote or angle bracket, text holds no ">" and only the
// four entities, there is one script element (the page script), and every
// row of every frame is 80 cells.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "quillo/web/page_html.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  bool empty() const { return at_ >= size_; }
  std::string text(size_t most) {
    std::string s;
    for (size_t n = next() % (most + 1); n > 0 && !empty(); --n) s += char(next());
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_, at_ = 0;
};

const std::set<std::string_view> kTags = {
    "!DOCTYPE", "html",    "/html", "head",  "/head", "meta", "title", "/title", "link",
    "script",   "/script", "body",  "/body", "div",   "/div", "span",  "/span",  "a",
    "/a",       "main",    "/main", "h1",    "/h1",   "p",    "/p",    "br"};

// The attributes of a tag: NAME="VALUE" separated by blanks, values without
// '"', '<' or '>'.
void CheckAttributes(std::string_view rest) {
  while (!rest.empty()) {
    check(rest.front() == ' ');
    rest.remove_prefix(1);
    size_t equals = rest.find('=');
    size_t blank = rest.find(' ');
    if (equals == std::string_view::npos || (blank != std::string_view::npos && blank < equals)) {
      // A bare word: "html" of the doctype, "defer", "hidden".
      std::string_view word = rest.substr(0, blank);
      check(word == "html" || word == "defer" || word == "hidden");
      rest.remove_prefix(word.size());
      continue;
    }
    check(equals + 1 < rest.size() && rest[equals + 1] == '"');
    size_t close = rest.find('"', equals + 2);
    check(close != std::string_view::npos);
    std::string_view value = rest.substr(equals + 2, close - equals - 2);
    check(value.find_first_of("<>") == std::string_view::npos);
    rest.remove_prefix(close + 1);
  }
}

void CheckEntity(std::string_view at) {
  for (std::string_view entity : {"&amp;", "&lt;", "&gt;", "&quot;"})
    if (at.starts_with(entity)) return;
  check(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillo::web;
  Bytes in(data, size);
  WebPage page;
  page.title = in.text(80);
  page.blink = in.next() & 1;
  page.cursor = in.next();
  page.cursorMono = in.next();
  const int frames = 1 + in.next() % 3;
  for (int f = 0; f < frames; ++f) {
    WebFrame& frame = page.frames.emplace_back();
    for (WebCell& cell : frame.cells) {
      if (in.empty()) break;
      cell = {in.next(), in.next(), in.next()};
    }
    frame.pauseMs = in.next();
    frame.linksDrawn = in.next() % 12;
  }
  for (int n = in.next() % 12; n > 0; --n) {
    WebLink link;
    link.row = in.next() % 27;
    link.column = in.next() % 83;
    link.length = in.next() % 90;
    link.kind = WebLinkKind(in.next() % 4);
    link.href = in.text(20);
    link.command = in.text(40);
    page.links.push_back(link);
  }
  page.file = in.text(12);
  WebSite site{in.text(12), in.text(20)};
  const std::string html = PageHtml(site, page);

  int scripts = 0, rows = 0;
  for (size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      size_t close = html.find('>', i);
      check(close != std::string::npos);
      std::string_view tag(html.data() + i + 1, close - i - 1);
      check(tag.find('<') == std::string_view::npos);
      std::string_view name = tag.substr(0, tag.find(' '));
      check(kTags.count(name) == 1);
      if (name == "script") ++scripts;
      if (tag.starts_with("div class=\"row\"")) ++rows;
      if (name.size() < tag.size()) CheckAttributes(tag.substr(name.size()));
      i = close + 1;
      continue;
    }
    check(html[i] != '>');
    if (html[i] == '&') CheckEntity(std::string_view(html).substr(i));
    ++i;
  }
  check(scripts == 1);
  check(rows == 25 * frames);
  return 0;
}
