// The page style and the page script of a help site, as the build embedded
// them from quillo/web/assets/ (style.css, viewer.js): the site gets them byte
// for byte.
#pragma once
#include <string_view>

namespace quillo::web {

std::string_view StyleSheet();
std::string_view PageScript();

}  // namespace quillo::web
