// The search index of a help site: every page's visible text, written as
// search.json and, for pages opened from file:// where a script cannot fetch
// a file, as search.js.
#pragma once
#include <string>
#include <vector>

#include "quillo/web/web_page.h"

namespace quillo::web {

struct SearchEntry {
  std::string file, category;  // category: its name
  int page = 1;                // within the category
  std::string title, text;     // UTF-8
};

// The page's text: the window interior of the first frame, then of every
// later frame the rows it changed; rows without trailing blanks, joined by
// "\n".
std::string PageText(const WebPage& page);
SearchEntry SearchEntryOf(const WebPage& page, const WebSite& site, std::string categoryName);

// {"title": ..., "pages": [{"file", "category", "page", "title", "text"}, ...]}
std::string SearchJson(const WebSite& site, const std::vector<SearchEntry>& pages);
// "window.quilloSearchIndex = " + the JSON + ";\n".
std::string SearchScript(const std::string& json);

}  // namespace quillo::web
