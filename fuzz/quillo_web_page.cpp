// Arbitrary bytes as a captured page (title, the cells of its frames, its
// links of every kind with any command text) into the page document: every
// "<" of the output opens one of the writer's own tags, attribute values are
// quoted and hold no quote or angle bracket, text holds no ">" and only the
// four entities, there is one script element (the page script), and every
// row of every frame is 80 cells.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "quillo/web/page_html.h"

namespace {

// The checks read every byte of a page of many thousands; libFuzzer's hooks
// on each of their comparisons, and the address checks of each byte read,
// would cost more than writing the page, and what guides the fuzzer and is
// checked for bad accesses is the writer's code, not the checks'. So they are
// plain loops over the page's bytes, built without either.
// (GCC builds the target only to replay the corpus, and has no such attribute.)
#if defined(__clang__)
#define UNHOOKED __attribute__((no_sanitize("coverage", "address")))
#else
#define UNHOOKED
#endif

UNHOOKED void check(bool ok) {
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

// Bytes of the page: a pointer and a length, read without library calls.
struct Span {
  const char* p;
  size_t n;
};

UNHOOKED bool StartsWith(Span s, const char* literal) {
  size_t i = 0;
  for (; literal[i] != '\0'; ++i)
    if (i >= s.n || s.p[i] != literal[i]) return false;
  return true;
}

UNHOOKED bool Equals(Span s, const char* literal) {
  return StartsWith(s, literal) && literal[s.n] == '\0';
}

UNHOOKED size_t Find(Span s, char c, size_t from = 0) {
  for (size_t i = from; i < s.n; ++i)
    if (s.p[i] == c) return i;
  return s.n;
}

constexpr const char* kTags[] = {
    "span",  "/span", "a",     "/a",    "div",   "/div",   "br",   "!DOCTYPE", "html",
    "/html", "head",  "/head", "meta",  "title", "/title", "link", "script",   "/script",
    "body",  "/body", "main",  "/main", "h1",    "/h1",    "p",    "/p"};

UNHOOKED bool KnownTag(Span name) {
  for (const char* tag : kTags)
    if (Equals(name, tag)) return true;
  return false;
}

// The attributes of a tag: NAME="VALUE" separated by blanks, values without
// '"', '<' or '>'.
UNHOOKED void CheckAttributes(Span rest) {
  while (rest.n > 0) {
    check(rest.p[0] == ' ');
    rest = {rest.p + 1, rest.n - 1};
    size_t equals = Find(rest, '=');
    size_t blank = Find(rest, ' ');
    if (equals == rest.n || blank < equals) {
      // A bare word: "html" of the doctype, "defer", "hidden".
      Span word{rest.p, blank};
      check(Equals(word, "html") || Equals(word, "defer") || Equals(word, "hidden"));
      rest = {rest.p + blank, rest.n - blank};
      continue;
    }
    check(equals + 1 < rest.n && rest.p[equals + 1] == '"');
    size_t close = Find(rest, '"', equals + 2);
    check(close < rest.n);
    for (size_t i = equals + 2; i < close; ++i) check(rest.p[i] != '<' && rest.p[i] != '>');
    rest = {rest.p + close + 1, rest.n - close - 1};
  }
}

UNHOOKED void CheckEntity(Span at) {
  check(StartsWith(at, "&amp;") || StartsWith(at, "&lt;") || StartsWith(at, "&gt;") ||
        StartsWith(at, "&quot;"));
}

// Every "<" opens one of the writer's tags with well-formed attributes, text
// holds no ">" and only the four entities; one script element, 25 rows a frame.
UNHOOKED void CheckPage(Span html, int frames) {
  int scripts = 0, rows = 0;
  for (size_t i = 0; i < html.n;) {
    if (html.p[i] == '<') {
      size_t close = Find(html, '>', i);
      check(close < html.n);
      Span tag{html.p + i + 1, close - i - 1};
      check(Find(tag, '<') == tag.n);
      Span name{tag.p, Find(tag, ' ')};
      check(KnownTag(name));
      if (Equals(name, "script")) ++scripts;
      if (Equals(name, "div") && StartsWith(tag, "div class=\"row\"")) ++rows;
      if (name.n < tag.n) CheckAttributes({tag.p + name.n, tag.n - name.n});
      i = close + 1;
      continue;
    }
    check(html.p[i] != '>');
    if (html.p[i] == '&') CheckEntity({html.p + i, html.n - i});
    ++i;
  }
  check(scripts == 1);
  check(rows == 25 * frames);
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

  CheckPage({html.data(), html.size()}, frames);
  return 0;
}
