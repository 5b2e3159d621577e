// The file names of a help site: a slug per category, unique in the site,
// and one file per page, "SLUG-N.html" with N from 1 within the category.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quillo::web {

// The category name in lower case with every character outside a-z, 0-9,
// "-" and "_" replaced by "_"; "category" for an empty name.
std::string Slug(std::string_view categoryName);
// The slugs of the categories in order; a slug met before gets "_2", "_3",
// ... (the first that no category has) appended.
std::vector<std::string> UniqueSlugs(const std::vector<std::string>& categoryNames);
// "SLUG-N.html".
std::string PageFileName(std::string_view slug, int pageInCategory);

}  // namespace quillo::web
