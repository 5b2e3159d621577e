/*
 * Turns a help file into a web site in two passes over the same file. The first reads the bytes
 * whole and parses them, which gives the categories and page count; the second opens the file in
 * the viewer and captures page after page. Each page goes straight to the SiteFolder, while its
 * search entry is kept until the last page is done. Errors travel as strings, empty meaning
 * success, and the folder is committed only if none came up.
 */
#include "quillo/web/site_writer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "quillo/compiler/helpfile.h"
#include "quillo/files/dos_files.h"
#include "quillo/files/file_names.h"
#include "quillo/ui/saved_rows.h"
#include "quillo/ui/screen.h"
#include "quillo/viewer/viewer.h"
#include "quillo/web/assets.h"
#include "quillo/web/page_capture.h"
#include "quillo/web/page_html.h"
#include "quillo/web/search_index.h"
#include "quillo/web/site_folder.h"
#include "quillo/web/site_names.h"

namespace quillo::web {

namespace {

constexpr uint16_t kReadChunk = 32 * 1024;
constexpr std::string_view kReadError = "Error reading help file";

// Builds a fresh outcome, so written is false and pages is 0 even when some pages had already been
// captured.
SiteOutcome Failure(std::string file, std::string message) {
  SiteOutcome outcome;
  outcome.file = std::move(file);
  outcome.message = std::move(message);
  return outcome;
}

// The whole file through DOS; nothing when it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadWhole(std::string_view name) {
  DosScratch memory(DosFiles::ScratchBytes(kReadChunk), DosScratch::Source::dosOrProgramBlock);
  DosFiles dos(memory);
  if (!dos.Usable() || dos.TransferSize() == 0) return std::nullopt;
  DosResult opened = dos.open(name);
  if (!opened.ok()) return std::nullopt;
  std::optional<uint32_t> size = dos.size(opened.value);
  std::vector<uint8_t> bytes;
  // An unknown size skips the loop but still reaches the close below.
  bool ok = size.has_value();
  if (ok) {
    bytes.resize(*size);
    size_t done = 0;
    while (ok && done < bytes.size()) {
      // One transfer at a time: a call answers its count in 16 bits.
      const size_t want = std::min<size_t>(bytes.size() - done, dos.TransferSize());
      DosResult got = dos.read(opened.value, std::span(bytes).subspan(done, want));
      // A count of 0 before the end is a failure too; otherwise the loop would ask for the same
      // bytes forever.
      ok = got.ok() && got.value > 0;
      done += got.value;
    }
  }
  dos.close(opened.value);
  if (!ok) return std::nullopt;
  return bytes;
}

// Cuts at the first dot of the name part: "GUIDE.HLP" gives "GUIDE".
std::string BaseName(std::string_view helpFile) {
  std::string part = FileNamePart(helpFile);
  size_t dot = part.find('.');
  return dot == std::string::npos ? part : part.substr(0, dot);
}

// The pages one by one from the viewer into the folder, with the index page
// and the search index.
std::string WritePages(const HelpFileContents& contents, const WebSite& site, SiteFolder& folder,
                       int& pages) {
  std::vector<std::string> categoryNames;
  for (const CategoryName& name : contents.names) categoryNames.emplace_back(name.view());
  const std::vector<std::string> slugs = UniqueSlugs(categoryNames);
  std::vector<std::string> files(contents.header.pageCount);
  std::vector<uint8_t> categoryOf(contents.header.pageCount);
  for (size_t c = 0; c < contents.firstPages.size(); ++c) {
    const uint16_t first = contents.firstPages[c];
    // Pages count from 1 and end is exclusive, so the last category ends at pageCount + 1. With 10
    // pages and first pages 1, 4 and 8, the categories hold 1-3, 4-7 and 8-10, and page 5 becomes
    // number 5 - 4 + 1 = 2 of the second.
    const uint16_t end = c + 1 < contents.firstPages.size()
                             ? contents.firstPages[c + 1]
                             : uint16_t(contents.header.pageCount + 1);
    for (uint16_t n = first; n < end; ++n) {
      files[n - 1] = PageFileName(slugs[c], n - first + 1);
      categoryOf[n - 1] = uint8_t(c);
    }
  }

  std::vector<SearchEntry> entries;
  // The capture gets the complete name table before the first page, because a page may link to one
  // that comes later.
  PageCapture capture(files);
  WebPage page;
  for (uint16_t n = 1; n <= contents.header.pageCount; ++n) {
    if (!capture.capture(n, page)) return std::string(kReadError);
    const std::string html = PageHtml(site, page);
    if (std::string error = folder.write(page.file, html); !error.empty()) return error;
    // The first page is stored twice, under its own name for links and as the site's entry page.
    if (n == 1)
      if (std::string error = folder.write("index.html", html); !error.empty()) return error;
    entries.push_back(SearchEntryOf(page, site, categoryNames[categoryOf[n - 1]]));
    ++pages;
  }
  // Kept in a local because the list below only views it, and search.js is made from the same
  // text.
  const std::string json = SearchJson(site, entries);
  for (auto [name, bytes] :
       {std::pair<std::string_view, std::string_view>{"style.css", StyleSheet()},
        {"viewer.js", PageScript()},
        {"search.json", json}}) {
    if (std::string error = folder.write(name, bytes); !error.empty()) return error;
  }
  return folder.write("search.js", SearchScript(json));
}

}  // namespace

std::string DefaultSiteFolder(std::string_view helpFile) {
  std::string_view text = helpFile;
  size_t separator = text.find_last_of("\\:");
  size_t dot = text.find_last_of('.');
  // A dot counts only after the last separator: "C:\DOCS\GUIDE.HLP" loses its extension, but
  // "C:\DOCS.V1\GUIDE" stays whole.
  if (dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator))
    text = text.substr(0, dot);
  return std::string(text);
}

SiteOutcome WriteHelpSite(std::string_view helpFile, std::string_view folderName) {
  const std::string name(helpFile);
  std::optional<std::vector<uint8_t>> bytes = ReadWhole(name);
  if (!bytes) return Failure(name, "Help file not found or not readable");
  HelpFileContents contents;
  if (HelpFileFault fault = ReadHelpFile(*bytes, contents); fault != HelpFileFault::none)
    return Failure(name, std::string(Describe(fault)));
  // Frees the raw file before the viewer starts; contents is still used below, so it must not
  // point into these bytes.
  bytes.reset();

  const std::string folderPath =
      folderName.empty() ? DefaultSiteFolder(helpFile) : std::string(folderName);
  SiteFolder folder(folderPath);
  // Done before the screen is saved, so this early return has nothing to restore.
  if (std::string error = folder.open(); !error.empty()) return Failure(folderPath, error);

  SavedScreen screen;
  SaveRows(screen, 1, kScreenRows);
  SiteOutcome outcome;
  std::string error;
  // From here to RestoreRows nothing returns early: a failure is held in error so that the screen
  // is put back first.
  if (!viewer::Open(name)) {
    error = std::string(kReadError);
  } else {
    WebSite site{BaseName(helpFile), BaseName(helpFile)};
    error = WritePages(contents, site, folder, outcome.pages);
    viewer::Close();
  }
  RestoreRows(screen, 1, kScreenRows);
  if (error.empty()) error = folder.commit();
  if (!error.empty()) return Failure(folderPath, error);
  outcome.written = true;
  outcome.file = folderPath;
  return outcome;
}

}  // namespace quillo::web
