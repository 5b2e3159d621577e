#include "quillo/web/page_html.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "quillo/web/html_text.h"

namespace quillo::web {

namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr char kHexUpper[] = "0123456789ABCDEF";

std::string HexByte(uint8_t value) {
  return {kHexUpper[value >> 4], kHexUpper[value & 15]};
}

// The class list of CellClasses written to `to`, which holds kLongestClasses;
// gives its length.
constexpr size_t kLongestClasses = 13;
size_t WriteCellClasses(const WebCell& cell, bool blink, char* to) {
  const uint8_t backgroundMask = blink ? 0x07 : 0x0F;
  const char classes[kLongestClasses] = {
      'f', kHex[cell.colour & 15], ' ', 'b', kHex[(cell.colour >> 4) & backgroundMask], ' ',
      'm', kHex[cell.mono & 15],   ' ', 'n', kHex[(cell.mono >> 4) & backgroundMask],   ' ',
      'k'};
  const size_t length = blink && (cell.colour & 0x80) ? 13 : 11;
  std::memcpy(to, classes, length);
  return length;
}

void AppendAttribute(std::string& out, std::string_view name, std::string_view utf8Value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendEscaped(out, utf8Value);
  out += '"';
}

void AppendNumber(std::string& out, std::string_view name, long value) {
  AppendAttribute(out, name, std::to_string(value));
}

// Links the browser can act on are anchors; the others are shown only.
bool IsAnchor(WebLinkKind kind) {
  return kind == WebLinkKind::page || kind == WebLinkKind::print || kind == WebLinkKind::back;
}

// The opening tag of a link's element over its cells.
void OpenLink(std::string& out, const WebLink& link, int number, const std::string& classes) {
  const bool anchor = IsAnchor(link.kind);
  out += anchor ? "<a class=\"link " : "<span class=\"link ";
  if (link.kind == WebLinkKind::dos) out += "dos ";
  out += classes;
  out += '"';
  switch (link.kind) {
    case WebLinkKind::page:
      AppendAttribute(out, "href", link.href);
      break;
    case WebLinkKind::print:
      out += " href=\"#\" data-special=\"print\"";
      break;
    case WebLinkKind::back:
      out += " href=\"#\" data-special=\"back\"";
      break;
    case WebLinkKind::dos:
      out += " data-special=\"dos\" title=\"Not available on the web: ";
      AppendEscapedGlyphs(out, link.command);
      out += '"';
      break;
    case WebLinkKind::none:
      out += " data-special=\"none\"";
      break;
  }
  AppendNumber(out, "data-link", number);
  AppendNumber(out, "data-row", link.row);
  AppendNumber(out, "data-col", link.column);
  AppendNumber(out, "data-len", link.length);
  out += " tabindex=\"-1\">";
}

void CloseLink(std::string& out, const WebLink& link) {
  out += IsAnchor(link.kind) ? "</a>" : "</span>";
}

// The escaped glyphs of all 256 codes, looked up once a page rather than once
// a cell, and the length of the longest.
struct GlyphTable {
  std::array<std::string_view, 256> escaped;
  size_t longest = 0;
};

const GlyphTable& Glyphs() {
  static const GlyphTable glyphs = [] {
    GlyphTable table;
    for (int code = 0; code < 256; ++code) {
      table.escaped[size_t(code)] = EscapedGlyph(uint8_t(code));
      table.longest = std::max(table.longest, table.escaped[size_t(code)].size());
    }
    return table;
  }();
  return glyphs;
}

// Cells with the same key have the same CellClasses: every bit of the colour
// attribute shows in the classes (with blinking on, bit 7 as the " k"), and
// every bit of the mono attribute but bit 7 when that blinks.
unsigned ClassKey(const WebCell& cell, bool blink) {
  return cell.colour | unsigned(cell.mono & (blink ? 0x7F : 0xFF)) << 8;
}

// The glyphs of cells [from, to) of a row (`cells` is its column 1), inside
// <span class="..."> with the classes of `spanOf` when there is one. A run
// is made in a buffer and added to the page in one piece: the runs are most
// of the page, and adding each tag and glyph on its own costs more than the
// rest of the writing.
void AppendRun(std::string& out, const GlyphTable& glyphs, const WebCell* cells, int from, int to,
               const WebCell* spanOf, bool blink) {
  constexpr std::string_view open = "<span class=\"", close = "</span>";
  char text[open.size() + kLongestClasses + 2 + kScreenColumns * 8 + close.size()];
  if (to - from > kScreenColumns || glyphs.longest > 8) {
    // Not a run within a row: piece by piece.
    if (spanOf) {
      char classes[kLongestClasses];
      out += open;
      out.append(classes, WriteCellClasses(*spanOf, blink, classes));
      out += "\">";
    }
    for (int column = from; column < to; ++column)
      out += glyphs.escaped[cells[column - 1].character];
    if (spanOf) out += close;
    return;
  }
  size_t length = 0;
  if (spanOf) {
    std::memcpy(text, open.data(), open.size());
    length = open.size() + WriteCellClasses(*spanOf, blink, text + open.size());
    text[length++] = '"';
    text[length++] = '>';
  }
  for (int column = from; column < to; ++column) {
    const std::string_view glyph = glyphs.escaped[cells[column - 1].character];
    std::memcpy(text + length, glyph.data(), glyph.size());
    length += glyph.size();
  }
  if (spanOf) {
    std::memcpy(text + length, close.data(), close.size());
    length += close.size();
  }
  out.append(text, length);
}

// One screen row of a frame: runs of cells with the same classes, the cells
// of a link inside its element. A cell belongs to the last link drawn over it.
void AppendRow(std::string& out, const WebPage& page, const WebFrame& frame, int row,
               const GlyphTable& glyphs) {
  const WebCell* cells = &frame.at(row, 1);  // cells[column - 1]
  std::array<int, kScreenColumns + 2> owner{};
  const int drawn = std::min<int>(frame.linksDrawn, int(page.links.size()));
  bool emptyLinks = false;
  for (int k = 1; k <= drawn; ++k) {
    const WebLink& l = page.links[size_t(k - 1)];
    if (l.row != row) continue;
    if (l.length == 0) emptyLinks = true;
    for (int c = l.column; c < l.column + l.length && c <= kScreenColumns; ++c)
      if (c >= 1) owner[size_t(c)] = k;
  }
  out += "<div class=\"row\">";
  int column = 1;
  while (column <= kScreenColumns) {
    if (emptyLinks)
      for (int k = 1; k <= drawn; ++k) {
        const WebLink& l = page.links[size_t(k - 1)];
        if (l.row == row && l.length == 0 && l.column == column) {
          OpenLink(out, l, k, CellClasses(cells[column - 1], page.blink));
          CloseLink(out, l);
        }
      }
    const int link = owner[size_t(column)];
    const WebCell& first = cells[column - 1];
    if (link != 0) {
      const WebLink& l = page.links[size_t(link - 1)];
      OpenLink(out, l, link, CellClasses(first, page.blink));
      // Inside the link, cells of another colour than its first are runs of
      // their own.
      const unsigned linkKey = ClassKey(first, page.blink);
      while (column <= kScreenColumns && owner[size_t(column)] == link) {
        const unsigned key = ClassKey(cells[column - 1], page.blink);
        const bool own = key != linkKey;
        const int from = column;
        do {
          ++column;
        } while (column <= kScreenColumns && owner[size_t(column)] == link &&
                 ClassKey(cells[column - 1], page.blink) == key);
        AppendRun(out, glyphs, cells, from, column, own ? &cells[from - 1] : nullptr, page.blink);
      }
      CloseLink(out, l);
      continue;
    }
    const int from = column;
    do {
      ++column;
    } while (column <= kScreenColumns && owner[size_t(column)] == 0 &&
             cells[column - 1].colour == first.colour && cells[column - 1].mono == first.mono);
    AppendRun(out, glyphs, cells, from, column, &first, page.blink);
  }
  out += "</div>\n";
}

void AppendFrame(std::string& out, const WebPage& page, const WebFrame& frame, bool last) {
  out += "<div class=\"frame\"";
  AppendNumber(out, "data-pause-ms", long(frame.pauseMs));
  out += last ? ">\n" : " hidden>\n";
  const GlyphTable& glyphs = Glyphs();
  for (int row = 1; row <= kScreenRows; ++row) AppendRow(out, page, frame, row, glyphs);
  out += "</div>\n";
}

// The last drawn link of some length that starts at the cell, or none.
const WebLink* LinkStartingAt(const WebPage& page, int drawn, int row, int column) {
  for (int k = drawn; k >= 1; --k) {
    const WebLink& l = page.links[size_t(k - 1)];
    if (l.row == row && l.length > 0 && l.column == column) return &l;
  }
  return nullptr;
}

// The interior of the last frame, row by row without trailing blanks, the
// links as real links.
void AppendReadingText(std::string& out, const WebPage& page) {
  if (page.frames.empty()) return;
  const WebFrame& frame = page.frames.back();
  const int drawn = std::min<int>(frame.linksDrawn, int(page.links.size()));
  const GlyphTable& glyphs = Glyphs();
  bool firstRow = true;
  for (int row = page.top; row <= page.bottom; ++row) {
    int end = page.right;
    while (end >= page.left &&
           (frame.at(row, end).character == ' ' || frame.at(row, end).character == 0 ||
            frame.at(row, end).character == 0xFF))
      --end;
    if (end < page.left) continue;
    if (!firstRow) out += "<br>\n";
    firstRow = false;
    const WebCell* cells = &frame.at(row, 1);  // cells[column - 1]
    for (int column = page.left; column <= end;) {
      const WebLink* link = LinkStartingAt(page, drawn, row, column);
      if (!link) {
        const int from = column;
        do {
          ++column;
        } while (column <= end && !LinkStartingAt(page, drawn, row, column));
        AppendRun(out, glyphs, cells, from, column, nullptr, page.blink);
        continue;
      }
      const int stop = std::min(column + link->length - 1, kScreenColumns);
      if (link->kind == WebLinkKind::page) {
        out += "<a";
        AppendAttribute(out, "href", link->href);
        out += '>';
      } else if (link->kind == WebLinkKind::print) {
        out += "<a href=\"#\" data-special=\"print\">";
      } else if (link->kind == WebLinkKind::back) {
        out += "<a href=\"#\" data-special=\"back\">";
      }
      if (column <= stop) {
        AppendRun(out, glyphs, cells, column, stop + 1, nullptr, page.blink);
        column = stop + 1;
      }
      if (IsAnchor(link->kind)) out += "</a>";
    }
  }
}

std::string Trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::string CellClasses(const WebCell& cell, bool blink) {
  char classes[kLongestClasses];
  return std::string(classes, WriteCellClasses(cell, blink, classes));
}

std::string_view EffectName(viewer::DisplayEffect effect) {
  switch (effect) {
    case viewer::DisplayEffect::none:
      break;
    case viewer::DisplayEffect::rowsDown:
      return "rows-down";
    case viewer::DisplayEffect::rowsUp:
      return "rows-up";
    case viewer::DisplayEffect::columnsRight:
      return "columns-right";
    case viewer::DisplayEffect::columnsLeft:
      return "columns-left";
    case viewer::DisplayEffect::columnsInwards:
      return "columns-inwards";
    case viewer::DisplayEffect::columnsOutwards:
      return "columns-outwards";
  }
  return "none";
}

std::string ShownTitle(const WebPage& page, const WebSite& site) {
  std::string title = Trimmed(GlyphsToUtf8(page.title));
  return title.empty() ? site.title : title;
}

std::string PageHtml(const WebSite& site, const WebPage& page) {
  std::string out;
  out.reserve(8192 + page.frames.size() * 6000);
  const std::string title = ShownTitle(page, site);
  out +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  AppendEscaped(out, title);
  out +=
      "</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n"
      "<script src=\"viewer.js\" defer></script>\n</head>\n<body";
  AppendAttribute(out, "data-site", site.siteKey);
  out += ">\n<div id=\"screen\" class=\"screen\" aria-hidden=\"true\"";
  AppendAttribute(out, "data-file", page.file);
  AppendNumber(out, "data-category", page.category);
  AppendNumber(out, "data-page", page.page);
  AppendAttribute(out, "data-first", page.first);
  AppendAttribute(out, "data-last", page.last);
  AppendAttribute(out, "data-prev", page.previous);
  AppendAttribute(out, "data-next", page.next);
  AppendAttribute(out, "data-prev-category", page.previousCategory);
  AppendAttribute(out, "data-next-category", page.nextCategory);
  AppendAttribute(out, "data-window",
                  std::to_string(page.top) + "," + std::to_string(page.left) + "," +
                      std::to_string(page.bottom) + "," + std::to_string(page.right));
  AppendAttribute(out, "data-cursor", HexByte(page.cursor));
  AppendAttribute(out, "data-cursor-mono", HexByte(page.cursorMono));
  AppendAttribute(out, "data-effect", EffectName(page.effect));
  AppendNumber(out, "data-step-ms", long(page.stepMs));
  out += ">\n";
  for (size_t f = 0; f < page.frames.size(); ++f)
    AppendFrame(out, page, page.frames[f], f + 1 == page.frames.size());
  out += "</div>\n<main class=\"alt\">\n<h1>";
  AppendEscaped(out, title);
  out += "</h1>\n<p>";
  AppendReadingText(out, page);
  out += "</p>\n</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace quillo::web
