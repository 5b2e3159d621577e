/*
 * Turns category names into distinct lower-case stems and builds page file names from them.
 */
#include "quillo/web/site_names.h"

#include <set>

namespace quillo::web {

std::string Slug(std::string_view categoryName) {
  std::string slug;
  for (char c : categoryName) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    slug += kept ? c : '_';
  }
  return slug.empty() ? "category" : slug;
}

std::vector<std::string> UniqueSlugs(const std::vector<std::string>& categoryNames) {
  std::vector<std::string> slugs;
  std::set<std::string> taken;
  for (const std::string& name : categoryNames) {
    std::string slug = Slug(name);
    // Suffixed candidates are tested too, not just the plain slug: "A", "A_2", "A" give "a",
    // "a_2", "a_3", because "a_2" is already taken when the third name comes up.
    for (int n = 2; taken.count(slug); ++n) slug = Slug(name) + "_" + std::to_string(n);
    taken.insert(slug);
    slugs.push_back(slug);
  }
  return slugs;
}

std::string PageFileName(std::string_view slug, int pageInCategory) {
  return std::string(slug) + "-" + std::to_string(pageInCategory) + ".html";
}

}  // namespace quillo::web
