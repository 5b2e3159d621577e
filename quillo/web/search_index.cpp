/*
 * Reduces captured pages to plain UTF-8 text and writes them as JSON, bare or wrapped in a script
 * assignment. Each page becomes a SearchEntry first, and SearchJson joins the entries in the order
 * given. SearchScript takes the finished JSON, so both outputs can carry the same data.
 */
#include "quillo/web/search_index.h"

#include "quillo/web/html_text.h"
#include "quillo/web/page_html.h"

namespace quillo::web {

namespace {

// Compares characters only, so a row that merely changes colour is not indexed again.
bool SameRow(const WebFrame& a, const WebFrame& b, int row, int left, int right) {
  for (int c = left; c <= right; ++c)
    if (a.at(row, c).character != b.at(row, c).character) return false;
  return true;
}

void AppendRowText(std::string& text, const WebFrame& frame, int row, int left, int right) {
  std::string line;
  for (int c = left; c <= right; ++c) line += GlyphUtf8(frame.at(row, c).character);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  // The break goes in front of a row, and only once there is text: blank rows at the top leave
  // nothing, later ones leave an empty line.
  if (!text.empty()) text += '\n';
  text += line;
}

}  // namespace

// With 20 interior rows and a second frame that changes two of them, 22 rows are visited for
// output.
std::string PageText(const WebPage& page) {
  std::string text;
  for (size_t f = 0; f < page.frames.size(); ++f)
    for (int row = page.top; row <= page.bottom; ++row)
      if (f == 0 || !SameRow(page.frames[f], page.frames[f - 1], row, page.left, page.right))
        AppendRowText(text, page.frames[f], row, page.left, page.right);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

SearchEntry SearchEntryOf(const WebPage& page, const WebSite& site, std::string categoryName) {
  return {page.file, std::move(categoryName), page.page, ShownTitle(page, site), PageText(page)};
}

std::string SearchJson(const WebSite& site, const std::vector<SearchEntry>& pages) {
  std::string out = "{\"title\": ";
  AppendJsonString(out, site.title);
  out += ", \"pages\": [";
  for (size_t i = 0; i < pages.size(); ++i) {
    const SearchEntry& e = pages[i];
    // The comma precedes every entry but the first, as JSON allows none after the last.
    out += i ? ",\n" : "\n";
    out += "{\"file\": ";
    AppendJsonString(out, e.file);
    out += ", \"category\": ";
    AppendJsonString(out, e.category);
    out += ", \"page\": " + std::to_string(e.page) + ", \"title\": ";
    AppendJsonString(out, e.title);
    out += ", \"text\": ";
    AppendJsonString(out, e.text);
    out += '}';
  }
  out += "\n]}\n";
  return out;
}

std::string SearchScript(const std::string& json) {
  // The JSON serves as a script expression; its final line break is dropped so that the semicolon
  // follows the closing brace.
  std::string script = "window.quilloSearchIndex = ";
  script += json;
  while (!script.empty() && script.back() == '\n') script.pop_back();
  script += ";\n";
  return script;
}

}  // namespace quillo::web
