// quillo FILE /W: the help file as a web site, checked against the viewer of
// the same program: every cell of a page's screen equals what the viewer
// shows in its headless dump, and every link leads to the page the viewer's
// link leads to. A damaged help file writes nothing; files of the user in
// the site's folder stay.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "tests/e2e/program_run.h"

namespace {

using namespace pcrun;

// One cell of a page's screen, read back from its HTML: the glyph (UTF-8),
// the colour attribute its classes give, and the link it lies in (0: none).
struct HtmlCell {
  // One character, one or more bytes long, with entities already turned back into the character
  // they stand for.
  std::string glyph;
  // The foreground is in the low four bits and the background above it, with 0x80 for class k. The
  // value 0x100 marks a glyph outside any element; it fits no attribute byte and so cannot pass
  // for a real colour.
  unsigned attribute = 0;
  int link = 0;
};
using HtmlScreen = std::vector<std::vector<HtmlCell>>;

// Gives the value of the first match in the text, so a whole document can be passed as well as one
// tag. The blank before the name keeps "link" from matching inside data-link. A missing attribute
// and an empty one both give "". The name goes into the pattern as it is, so it must hold no regex
// characters.
std::string Attribute(const std::string& tag, const std::string& name) {
  std::smatch m;
  if (std::regex_search(tag, m, std::regex(" " + name + "=\"([^\"]*)\""))) return m[1];
  return "";
}

// Builds the attribute from class names of exactly one letter and one hex digit, found in any
// order. For "fe b1" it gives 0x0E | 0x10 = 0x1E. A class that is absent adds nothing, so no
// classes at all give 0.
unsigned AttributeOfClasses(const std::string& classes) {
  unsigned attribute = 0;
  std::smatch m;
  if (std::regex_search(classes, m, std::regex("\\bf([0-9a-f])\\b")))
    attribute |= unsigned(std::stoul(m[1], nullptr, 16));
  if (std::regex_search(classes, m, std::regex("\\bb([0-9a-f])\\b")))
    attribute |= unsigned(std::stoul(m[1], nullptr, 16)) << 4;
  if (std::regex_search(classes, m, std::regex("\\bk\\b"))) attribute |= 0x80;
  return attribute;
}

// The frames of a page document, each the rows of its cells.
std::vector<HtmlScreen> Frames(const std::string& html) {
  std::vector<HtmlScreen> frames;
  size_t at = 0;
  while ((at = html.find("<div class=\"frame\"", at)) != std::string::npos) {
    HtmlScreen screen;
    // A frame ends at a </div> on a line of its own; a row's </div> follows its cells on the same
    // line. If no such end is found, end is npos, the rows up to the end of the document are
    // taken, and the outer search then stops.
    size_t end = html.find("\n</div>\n", at);
    size_t row = at;
    // The bound on end keeps the rows of the next frame out of this one.
    while ((row = html.find("<div class=\"row\">", row)) != std::string::npos && row < end) {
      row += std::string("<div class=\"row\">").size();
      // The first </div> is taken as the row's end, so a row may hold links and spans but no
      // nested div.
      size_t rowEnd = html.find("</div>", row);
      std::vector<HtmlCell> cells;
      // Works as a stack: an opening tag pushes, a closing tag pops, and a glyph takes its values
      // from the top entry.
      std::vector<std::pair<unsigned, int>> open;  // attribute and link of each element
      for (size_t i = row; i < rowEnd;) {
        if (html[i] == '<') {
          size_t close = html.find('>', i);
          std::string tag = html.substr(i, close - i + 1);
          if (tag[1] == '/') {
            open.pop_back();
          } else {
            // A link number passes down to nested elements, so a coloured span inside link 3 still
            // yields cells of link 3 unless it has a data-link of its own.
            int link = open.empty() ? 0 : open.back().second;
            std::string number = Attribute(tag, "data-link");
            if (!number.empty()) link = std::stoi(number);
            // Unlike the link, the colour is not inherited: an element without colour classes
            // gives its cells attribute 0.
            open.emplace_back(AttributeOfClasses(Attribute(tag, "class")), link);
          }
          i = close + 1;
          continue;
        }
        std::string glyph;
        if (html[i] == '&') {
          size_t semi = html.find(';', i);
          static const std::map<std::string, std::string> kEntities = {
              {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}};
          // An entity that is not in the table makes at() throw and the test fail, so a new escape
          // in the pages needs an entry here.
          glyph = kEntities.at(html.substr(i, semi - i + 1));
          i = semi + 1;
        } else {
          size_t n = 1;
          while (i + n < rowEnd && (uint8_t(html[i + n]) & 0xC0) == 0x80) ++n;
          glyph = html.substr(i, n);
          i += n;
        }
        cells.push_back({glyph, open.empty() ? 0x100 : open.back().first,
                         open.empty() ? 0 : open.back().second});
      }
      screen.push_back(cells);
      row = rowEnd;
    }
    frames.push_back(screen);
    at = end;
  }
  return frames;
}

// The glyphs of a dumped row, one per cell.
std::vector<std::string> Glyphs(const std::string& row) {
  std::vector<std::string> glyphs;
  for (size_t i = 0; i < row.size();) {
    // Splits by the same rule as Frames, so index c means the same column on both sides even when
    // a row of 80 cells has more than 80 bytes.
    size_t n = 1;
    while (i + n < row.size() && (uint8_t(row[i + n]) & 0xC0) == 0x80) ++n;
    glyphs.push_back(row.substr(i, n));
    i += n;
  }
  return glyphs;
}

// The site's page as the viewer shows it with its first link selected, cell
// by cell against a dump of the viewer; "" when they agree, else the first
// difference.
std::string CompareWithViewer(const std::string& html, const Dump& dump) {
  std::vector<HtmlScreen> frames = Frames(html);
  if (frames.empty()) return "no frames";
  // A page with overlays has several frames; the last one is compared with the whole screen of the
  // viewer.
  const HtmlScreen& screen = frames.back();
  if (screen.size() != 25) return "rows: " + std::to_string(screen.size());
  const unsigned cursor = unsigned(std::stoul(Attribute(html, "data-cursor"), nullptr, 16));
  for (size_t r = 0; r < 25; ++r) {
    std::vector<std::string> glyphs = Glyphs(dump.row(r));
    // Both rows must have 80 cells before they are indexed. The message gives the site's count, so
    // if it says 80, the dumped row is the one with another length.
    if (screen[r].size() != 80 || glyphs.size() != 80)
      return "row " + std::to_string(r + 1) + " has " + std::to_string(screen[r].size()) + " cells";
    for (size_t c = 0; c < 80; ++c) {
      const HtmlCell& cell = screen[r][c];
      // The dump shows byte 0 as a figure space.
      std::string shown = glyphs[c] == "\u2007" ? " " : glyphs[c];
      // The viewer draws its selected link in the cursor colour, while the page keeps the link's
      // normal classes. The cells of link 1 are therefore compared with data-cursor instead.
      unsigned attribute = cell.link == 1 ? cursor : cell.attribute;
      // Positions are reported counting from 1 and attributes in decimal, so 0x1E appears as 30.
      if (cell.glyph != shown || attribute != dump.attribute(r, c))
        return "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": site '" +
               cell.glyph + "' " + std::to_string(attribute) + ", viewer '" + shown + "' " +
               std::to_string(dump.attribute(r, c));
    }
  }
  return "";
}

// The links of a page document: number -> the element's opening tag.
std::map<int, std::string> Links(const std::string& html) {
  std::map<int, std::string> links;
  std::regex tag("<(a|span) class=\"link[^>]*>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), tag); it != std::sregex_iterator();
       ++it) {
    std::string text = it->str();
    // emplace keeps the first element when a number occurs again, so a link made of several
    // elements counts once. The map also sorts by number, the order in which the link test steps
    // through them.
    links.emplace(std::stoi(Attribute(text, "data-link")), text);
  }
  return links;
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own drive
// holding just the two example sources.
class WebSite : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"SOLAR.HLS", "SOLARINC.HLS"})
      scratch.put(name, readFile(fs::path(PCHOST_SOURCE_DIR) / "examples" / name));
  }
  // The folder is the one on the host's disk, named in lower case when it comes from the help
  // file: SOLAR.HLS gives "solar".
  std::string page(const std::string& folder, const std::string& file) const {
    return readFile(scratch.drive() / folder / file);
  }
  Scratch scratch;
};

TEST_F(WebSite, WritesEveryPageTheAssetsAndTheSearchIndexBesideTheHelpFile) {
  Outcome run = runQuillo(scratch, {"SOLAR.HLS", "/W"});
  ASSERT_EQ(run.status, 0) << run.errors;
  // The message arrives in run.errors even on success. The count of 18 depends on
  // examples/SOLAR.HLS and must follow when pages are added there or removed.
  EXPECT_EQ(run.errors, (scratch.drive() / "solar").string() +
                            ": 18 pages written; open index.html in a browser\n");
  EXPECT_TRUE(fs::exists(scratch.drive() / "solar.hlp")) << "compiled as /D compiles";
  const fs::path site = scratch.drive() / "solar";
  for (const char* file :
       {"index.html", "main-1.html", "sun-1.html", "sun-2.html", "planets-4.html", "moons-1.html",
        "orbit-2.html", "search.json", "search.js"})
    EXPECT_TRUE(fs::exists(site / file)) << file;
  EXPECT_EQ(page("solar", "index.html"), page("solar", "main-1.html"));
  for (const char* asset : {"style.css", "viewer.js"})
    EXPECT_EQ(readFile(site / asset),
              readFile(fs::path(PCHOST_SOURCE_DIR) / "quillo" / "web" / "assets" / asset))
        << asset;
  const std::string json = readFile(site / "search.json");
  EXPECT_NE(json.find("{\"file\": \"sun-1.html\", \"category\": \"SUN\", \"page\": 1"),
            std::string::npos);
  // search.js assigns the same data to a variable. The last character of search.json is cut off so
  // that the semicolon directly follows the value.
  EXPECT_EQ(readFile(site / "search.js"),
            "window.quilloSearchIndex = " + json.substr(0, json.size() - 1) + ";\n");
  Lines left = scratch.driveEntries();
  // Scratch names contain a $, as in SOLAR.$W0, so a single $ among the entries means something
  // was left over.
  EXPECT_EQ(std::count_if(left.begin(), left.end(),
                          [](const std::string& n) { return n.find('$') != std::string::npos; }),
            0)
      << "no scratch folder or file is left";
}

TEST_F(WebSite, EveryCellOfAPageIsTheViewersOwnScreen) {
  ASSERT_EQ(runQuillo(scratch, {"SOLAR.HLS", "/W"}).status, 0);
  // The viewer from the DOS command line: the first page, the Sun (display
  // effect C, colour codes), the giants (a page link), an orbit of overlay
  // frames and its second page.
  Outcome viewed = runQuillo(
      scratch, {"SOLAR.HLS", "/DR"},
      {{"PCHOST_KEYS",
        "<dump><Enter><dump><BS><Right><Right><Enter><dump><BS><Right><Right><Enter><dump>"
        "<PgDn><dump><Esc>"}});
  ASSERT_EQ(viewed.status, 0) << viewed.errors;
  const char* pages[] = {"main-1.html", "sun-1.html", "planets-4.html", "orbit-1.html",
                         "orbit-2.html"};
  // dump.n belongs to pages[n - 1], so the array must follow the order of the key script. <BS>
  // returns with the followed link still selected, so two <Right> lead from link 1 to link 3 and
  // then to link 5.
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(pages[n - 1]);
    Dump dump = readDump(scratch.path() / ("dump." + std::to_string(n)));
    ASSERT_TRUE(dump.complete());
    EXPECT_EQ(CompareWithViewer(page("solar", pages[n - 1]), dump), "");
  }
}

TEST_F(WebSite, EveryLinkLeadsWhereTheViewersLinkLeads) {
  ASSERT_EQ(runQuillo(scratch, {"SOLAR.HLS", "/W"}).status, 0);
  const std::string main = page("solar", "main-1.html");
  std::map<int, std::string> links = Links(main);
  ASSERT_GE(links.size(), 7u);
  // Follow each page link in the viewer: select it, Enter, look, come back.
  std::string keys;
  std::vector<int> followed;
  for (const auto& [number, tag] : links) {
    // Skipped links need their <Right> too, since the selection passes over them. If link 2 is
    // special, the keys after link 1 are <Right> for it and then <Right><Enter><dump><BS> for link
    // 3.
    if (number > 1) keys += "<Right>";
    if (Attribute(tag, "href").empty() || Attribute(tag, "href") == "#") continue;
    keys += "<Enter><dump><BS>";
    // Skipped links make no dump, so dump i + 1 belongs to followed[i] and not to link i + 1.
    followed.push_back(number);
  }
  Outcome viewed = runQuillo(scratch, {"SOLAR.HLS", "/DR"}, {{"PCHOST_KEYS", keys + "<Esc>"}});
  ASSERT_EQ(viewed.status, 0) << viewed.errors;
  for (size_t i = 0; i < followed.size(); ++i) {
    const std::string href = Attribute(links[followed[i]], "href");
    SCOPED_TRACE("link " + std::to_string(followed[i]) + " to " + href);
    Dump dump = readDump(scratch.path() / ("dump." + std::to_string(i + 1)));
    ASSERT_TRUE(dump.complete());
    EXPECT_EQ(CompareWithViewer(page("solar", href), dump), "");
  }
  // The special links: print is the browser's print, Back the browser's history.
  EXPECT_NE(main.find("href=\"#\" data-special=\"print\""), std::string::npos);
  EXPECT_NE(main.find("href=\"#\" data-special=\"back\""), std::string::npos);
}

TEST_F(WebSite, ADamagedHelpFileGivesTheReadersMessageAndWritesNothing) {
  ASSERT_EQ(runQuillo(scratch, {"SOLAR.HLS", "/D"}).status, 0);
  std::string file = readFile(scratch.drive() / "solar.hlp");
  // Cutting five bytes off a good file leaves its beginning intact, so the fault shows only when
  // the reader runs out of data.
  writeFile(scratch.drive() / "solar.hlp", file.substr(0, file.size() - 5));
  Outcome run = runQuillo(scratch, {"SOLAR.HLP", "/W"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("solar.hlp: the file ends too early"), std::string::npos) << run.errors;
  // The complete list is compared, so a site folder or a scratch folder left behind would both
  // fail here.
  EXPECT_EQ(scratch.driveEntries(), (Lines{"SOLAR.HLS", "SOLARINC.HLS", "solar.hlp"}));

  Outcome missing = runQuillo(scratch, {"NOTHERE.HLP", "/W"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.errors.find("nothere.hlp: Help file not found"), std::string::npos)
      << missing.errors;
  EXPECT_EQ(scratch.driveEntries(), (Lines{"SOLAR.HLS", "SOLARINC.HLS", "solar.hlp"}));
}

// Scratch folders left by stopped runs are never taken over; when all the
// names are used up, the message says which they are.
TEST_F(WebSite, ScratchFoldersLeftBehindAreNamedWhenNoneIsFree) {
  ASSERT_EQ(runQuillo(scratch, {"SOLAR.HLS", "/D"}).status, 0);
  // All ten names from $W0 to $W9 are taken. The file in each folder would reveal one that had
  // been emptied or reused.
  for (int i = 0; i <= 9; ++i) {
    fs::create_directory(scratch.drive() / ("solar.$W" + std::to_string(i)));
    writeFile(scratch.drive() / ("solar.$W" + std::to_string(i)) / "left.txt", "x");
  }
  Outcome run = runQuillo(scratch, {"SOLAR.HLP", "/W"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("SOLAR.$W0 to $W9 all exist"), std::string::npos) << run.errors;
  EXPECT_FALSE(fs::exists(scratch.drive() / "solar"));
  for (int i = 0; i <= 9; ++i)
    EXPECT_EQ(readFile(scratch.drive() / ("solar.$W" + std::to_string(i)) / "left.txt"), "x");
}

TEST_F(WebSite, AFailedCompilationFailsAsSlashDDoesAndWritesNoSite) {
  scratch.put("BAD.HLS", "!CATEGORY=A \"A\"\r\n!NOSUCH\r\n");
  Outcome web = runQuillo(scratch, {"BAD.HLS", "/W"});
  Outcome plain = runQuillo(scratch, {"BAD.HLS", "/D"});
  EXPECT_EQ(web.status, plain.status);
  // Two successful runs would also have equal statuses, so the failure itself has to be checked as
  // well.
  EXPECT_NE(web.status, 0);
  EXPECT_EQ(web.errors, plain.errors);
  EXPECT_FALSE(fs::exists(scratch.drive() / "bad"));
}

TEST_F(WebSite, TheUsersFilesInTheFolderStayAndTheSitesOwnAreReplaced) {
  fs::create_directory(scratch.drive() / "site");
  writeFile(scratch.drive() / "site" / "notes.txt", "mine");
  writeFile(scratch.drive() / "site" / "main-1.html", "old page");
  writeFile(scratch.drive() / "site" / "OLDCAT-1.html", "a page the site no longer has");
  // The first run meets an old page and the user's files, the second meets the site's own output;
  // both must end the same.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    Outcome written = runQuillo(scratch, {"SOLAR.HLS", "/W=site"});
    ASSERT_EQ(written.status, 0) << written.errors;
    EXPECT_EQ(readFile(scratch.drive() / "site" / "notes.txt"), "mine");
    EXPECT_EQ(readFile(scratch.drive() / "site" / "OLDCAT-1.html"),
              "a page the site no longer has");
    // index.html is a copy of the first page, so equality shows that the "old page" text was
    // replaced.
    EXPECT_EQ(page("site", "main-1.html"), page("site", "index.html"));
    EXPECT_FALSE(fs::exists(scratch.drive() / "solar")) << "the folder named goes first";
  }
  Lines left = scratch.driveEntries();
  EXPECT_EQ(std::count_if(left.begin(), left.end(),
                          [](const std::string& n) { return n.find('$') != std::string::npos; }),
            0);
}

TEST_F(WebSite, TheHelpFileItselfIsTakenAsItIs) {
  ASSERT_EQ(runQuillo(scratch, {"SOLAR.HLS", "/D"}).status, 0);
  // The /D run above has already made the help file, so /W is given that file and not the source.
  Outcome run = runQuillo(scratch, {"SOLAR.HLP", "/W=out"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(fs::exists(scratch.drive() / "out" / "index.html"));
}

TEST_F(WebSite, NoByteOfTheHelpFileBecomesMarkup) {
  scratch.put("ESC.HLS",
              "!CATEGORY=ESC \"<b>Title</b> & \"\r\n"
              " <script>alert(1)</script> & \"quotes\" 'single' \x03\x04\x1F\x7F\r\n"
              " ~(ESC)<img src=x onerror=alert(2)>~\r\n");
  Outcome run = runQuillo(scratch, {"ESC.HLS", "/W"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string html = page("esc", "esc-1.html");
  // The search includes "alert" so that script elements belonging to the page itself do not count.
  EXPECT_EQ(html.find("<script>alert"), std::string::npos);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;quotes&quot; "
                      "'single' \u2665\u2666\u25BC\u2302"),
            std::string::npos);
  // The title in the source ends in a blank, which is gone before </title>.
  EXPECT_NE(html.find("<title>&lt;b&gt;Title&lt;/b&gt; &amp;</title>"), std::string::npos);
  const std::string json = readFile(scratch.drive() / "esc" / "search.json");
  EXPECT_EQ(json.find("<"), std::string::npos);
  EXPECT_NE(json.find("\\u003cscript\\u003e"), std::string::npos);
}

}  // namespace
