// A help file written as a static web site: the file is read whole and
// checked by the help file reader first (a damaged file writes nothing);
// then every page is captured from the viewer and written as HTML with the
// page style, the page script and the search index, into a scratch folder
// that takes its place in the site's folder only when all of it is there.
//
// The site's folder holds index.html (the first page of the first
// category), SLUG-N.html per page, style.css, viewer.js, search.json and
// search.js; files of other names in it stay as they are.
#pragma once
#include <string>
#include <string_view>

namespace quillo::web {

struct SiteOutcome {
  bool written = false;
  std::string file;     // full DOS name of the folder written, or of the file or folder at fault
  std::string message;  // why nothing was written
  int pages = 0;
};

// The folder a site goes to by default: the help file's name without its
// extension, in the help file's directory.
std::string DefaultSiteFolder(std::string_view helpFile);

// `helpFile` and `folder` are full DOS names; an empty folder is the default.
SiteOutcome WriteHelpSite(std::string_view helpFile, std::string_view folder);

}  // namespace quillo::web
