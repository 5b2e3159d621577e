// The HTML document of one page of a help site: the screen of every frame as
// rows of coloured runs (the last frame shown, the others hidden for the page
// script to play), the links as elements over their cells, and the page's
// text in reading order for screen readers. Every character of the help file
// goes through the glyph escaping of html_text.h; the markup around it is
// our own.
#pragma once
#include <string>
#include <string_view>

#include "quillo/web/web_page.h"

namespace quillo::web {

// The class list of a cell: "fX bY mX nY" and " k" when it blinks.
std::string CellClasses(const WebCell& cell, bool blink);
// The name of an effect in data-effect.
std::string_view EffectName(viewer::DisplayEffect effect);

std::string PageHtml(const WebSite& site, const WebPage& page);

// The title that <title> and the heading show: the page's title without
// surrounding blanks, or the site's title when the page has none; UTF-8.
std::string ShownTitle(const WebPage& page, const WebSite& site);

}  // namespace quillo::web
