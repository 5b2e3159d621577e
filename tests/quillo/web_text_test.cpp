// The help site's text: code page 437 glyphs escaped for HTML, strings for
// JSON, slugs and page file names, and the page document's cells and links.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "quillo/web/html_text.h"
#include "quillo/web/page_html.h"
#include "quillo/web/search_index.h"
#include "quillo/web/site_names.h"

namespace quillo::web {
namespace {

// The expected text is UTF-8: the glyph itself, or an entity for the four markup characters.
struct GlyphCase {
  uint8_t code;
  std::string escaped;
};

TEST(WebText, EveryMarkupCharacterIsEscapedAndControlCodesAreTheirGlyphs) {
  // Codes 0x0A and 0x0D have to come out as their glyphs, not as line breaks, which would split a
  // row. The apostrophe stays as it is, so an attribute holding such text needs double quotes
  // around it.
  const GlyphCase cases[] = {
      {'<', "&lt;"},    {'>', "&gt;"},    {'&', "&amp;"},   {'"', "&quot;"},  {'\'', "'"},
      {'A', "A"},       {0x00, " "},      {0x01, "\u263A"}, {0x03, "\u2665"}, {0x0A, "\u25D9"},
      {0x0D, "\u266A"}, {0x1B, "\u2190"}, {0x1F, "\u25BC"}, {0x7F, "\u2302"}, {0xB3, "\u2502"},
      {0xC9, "\u2554"}, {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xFF, "\u00A0"},
  };
  // The code is cast to int because a uint8_t would be printed as a character in a failure
  // message.
  for (const GlyphCase& c : cases) EXPECT_EQ(EscapedGlyph(c.code), c.escaped) << int(c.code);
  // No code at all gives a character that could open or close markup.
  for (int code = 0; code < 256; ++code) {
    std::string_view glyph = EscapedGlyph(uint8_t(code));
    EXPECT_EQ(glyph.find_first_of("<>\""), std::string_view::npos) << code;
    // An ampersand may appear only as the start of an entity, so a glyph that contains one must
    // end with a semicolon.
    if (glyph.find('&') != std::string_view::npos) {
      EXPECT_TRUE(glyph.ends_with(";")) << code;
    }
  }
}

TEST(WebText, JsonStringsAreSafeInsideAScript) {
  struct Case {
    std::string text, json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"a\nb", "\"a\\nb\""},
      {"</script>", "\"\\u003c/script\\u003e\""},
      {"&", "\"\\u0026\""},
      {std::string("\x01", 1), "\"\\u0001\""},
      {"\u2028\u2029", "\"\\u2028\\u2029\""},
      {"\u263A", "\"\u263A\""},
  };
  for (const Case& c : cases) {
    std::string out;
    // The function adds to what the string already holds, quotes included, so each case starts
    // with an empty one.
    AppendJsonString(out, c.text);
    EXPECT_EQ(out, c.json) << c.text;
  }
}

TEST(WebText, SlugsAreLowerCaseNamesUniqueInTheSite) {
  struct Case {
    std::string name, slug;
  } cases[] = {
      {"INTRO", "intro"}, {"C042", "c042"},   {"", "category"},
      {"A B.C", "a_b_c"}, {"x-y_z", "x-y_z"},
  };
  for (const Case& c : cases) EXPECT_EQ(Slug(c.name), c.slug) << c.name;
  // The first use of a name keeps the plain slug and later ones count from 2: the three names "A"
  // give a, a_2 and a_3. An empty name takes the word "category".
  EXPECT_EQ(UniqueSlugs({"A", "B", "A", "A", ""}),
            (std::vector<std::string>{"a", "b", "a_2", "a_3", "category"}));
  EXPECT_EQ(PageFileName("intro", 12), "intro-12.html");
}

// A page of one frame: row 3 holds "<Hi> & go" with "go" a link to b-1.html.
WebPage OnePage() {
  WebPage page;
  page.file = "a-1.html";
  page.title = "<Title>";
  WebFrame& frame = page.frames.emplace_back();
  const std::string text = "<Hi> & go";
  for (size_t i = 0; i < text.size(); ++i) {
    // Columns count from 1, so the character at index i goes to column i + 1. The "g" of "go" has
    // index 7 and lands in column 8, where the link below starts.
    WebCell& cell = frame.at(3, int(i + 1));
    cell.character = uint8_t(text[i]);
    // The low four bits are the foreground and the next three the background: 0x1F gives the
    // classes "ff b1", and the mono value 0x0F gives "mf n0".
    cell.colour = 0x1F;
    cell.mono = 0x0F;
  }
  frame.at(3, 8).colour = frame.at(3, 9).colour = 0x9E;  // the link blinks
  frame.linksDrawn = 1;
  // Row 3, column 8, two cells long. The frame's linksDrawn of 1 makes this link appear in it.
  page.links.push_back({3, 8, 2, WebLinkKind::page, "b-1.html", ""});
  return page;
}

// The cells of each row of the document's last frame: tags out, entities one cell.
std::vector<size_t> CellsPerRow(const std::string& html) {
  std::vector<size_t> counts;
  // The dot does not match a line break, so the greedy match ends within one line. Each row
  // therefore has to stand on a line of its own in the document.
  std::regex row("<div class=\"row\">(.*)</div>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), row); it != std::sregex_iterator();
       ++it) {
    std::string text = std::regex_replace((*it)[1].str(), std::regex("<[^>]*>"), "");
    text = std::regex_replace(text, std::regex("&[a-z]+;"), "x");
    size_t cells = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a three-byte
    // glyph such as U+263A counts as one cell.
    for (char c : text) cells += (uint8_t(c) & 0xC0) != 0x80;
    counts.push_back(cells);
  }
  return counts;
}

TEST(WebPageHtml, TwentyFiveRowsOfEightyCellsWithTheLinkOverItsCells) {
  WebPage page = OnePage();
  const std::string html = PageHtml({"SITE", "Site"}, page);
  EXPECT_EQ(CellsPerRow(html), std::vector<size_t>(25, 80));
  // Columns 1 to 7 share their attributes and form one span. The link begins a new run at column 8
  // and carries the classes of its own cells, where "k" marks the blinking of 0x9E.
  EXPECT_NE(html.find("<span class=\"ff b1 mf n0\">&lt;Hi&gt; &amp; </span>"
                      "<a class=\"link fe b1 mf n0 k\" href=\"b-1.html\" data-link=\"1\" "
                      "data-row=\"3\" data-col=\"8\" data-len=\"2\" tabindex=\"-1\">go</a>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<title>&lt;Title&gt;</title>"), std::string::npos);
  // A cell of another colour inside a link is a run of its own there.
  page.frames[0].at(3, 9).colour = 0x1E;
  EXPECT_NE(PageHtml({}, page).find("tabindex=\"-1\">g<span class=\"fe b1 mf n0\">o</span></a>"),
            std::string::npos);
  // Besides the cells, the document holds the page as a plain paragraph, in which the link works
  // too.
  EXPECT_NE(html.find("<p>&lt;Hi&gt; &amp; <a href=\"b-1.html\">go</a></p>"), std::string::npos);
  EXPECT_NE(html.find("<body data-site=\"SITE\">"), std::string::npos);
}

TEST(WebPageHtml, WithBrightBackgroundsBitSevenIsTheBackgroundsBrightBit) {
  // 0x9E is 1001 1110 in binary. When bit 7 blinks, the background is 1 and "k" is added; when it
  // is the bright bit, the background is 9 and there is no "k". The mono value 0x70 has bit 7
  // clear and reads the same both ways.
  WebCell cell{'x', 0x9E, 0x70};
  EXPECT_EQ(CellClasses(cell, true), "fe b1 m0 n7 k");
  EXPECT_EQ(CellClasses(cell, false), "fe b9 m0 n7");
}

// Bit 7 of the mono attribute blinks, which the classes do not show: inside a
// link such a cell stays in the link's run unless bit 7 is a bright background.
TEST(WebPageHtml, InsideALinkCellsOfTheSameClassesAreOneRun) {
  WebPage page = OnePage();
  page.frames[0].at(3, 9).mono = 0x8F;
  EXPECT_NE(PageHtml({}, page).find("tabindex=\"-1\">go</a>"), std::string::npos);
  // Bit 7 now belongs to the background, so mono 0x8F gives "n8" while its neighbour keeps "n0".
  // The classes differ and the run splits.
  page.blink = false;
  EXPECT_NE(PageHtml({}, page).find("tabindex=\"-1\">g<span class=\"fe b9 mf n8\">o</span></a>"),
            std::string::npos);
}

TEST(WebPageHtml, SpecialLinksRunNothing) {
  WebPage page = OnePage();
  page.links[0] = {3, 8, 2, WebLinkKind::print, "", ""};
  EXPECT_NE(
      PageHtml({}, page).find("<a class=\"link fe b1 mf n0 k\" href=\"#\" data-special=\"print\""),
      std::string::npos);
  // The command goes into a title attribute, so its quotes and angle brackets have to be escaped
  // there. Kinds dos and none give a span without an address, while print and back stay anchors
  // with "#".
  page.links[0] = {3, 8, 2, WebLinkKind::dos, "", "del \"*.*\" <x>"};
  std::string html = PageHtml({}, page);
  EXPECT_NE(html.find("<span class=\"link dos fe b1 mf n0 k\" data-special=\"dos\" "
                      "title=\"Not available on the web: del &quot;*.*&quot; &lt;x&gt;\" "
                      "data-link=\"1\""),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<p>&lt;Hi&gt; &amp; go</p>"), std::string::npos);
  page.links[0] = {3, 8, 2, WebLinkKind::back, "", ""};
  EXPECT_NE(
      PageHtml({}, page).find("<a class=\"link fe b1 mf n0 k\" href=\"#\" data-special=\"back\""),
      std::string::npos);
  page.links[0] = {3, 8, 2, WebLinkKind::none, "", ""};
  EXPECT_NE(PageHtml({}, page).find("<span class=\"link fe b1 mf n0 k\" data-special=\"none\""),
            std::string::npos);
}

TEST(WebPageHtml, OnlyTheLastFrameIsShownAndLinksAppearFromTheirFrame) {
  WebPage page = OnePage();
  // The vector is given one of its own elements to copy, which the standard library allows for
  // insert even when the storage moves. The copy in front becomes the earlier frame and the
  // original stays last.
  page.frames.insert(page.frames.begin(), page.frames[0]);
  page.frames[0].linksDrawn = 0;
  page.frames[0].pauseMs = 100;
  const std::string html = PageHtml({}, page);
  const size_t first = html.find("<div class=\"frame\" data-pause-ms=\"100\" hidden>");
  const size_t last = html.find("<div class=\"frame\" data-pause-ms=\"0\">");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(last, std::string::npos);
  // The first link in the whole document has to be the first one after the start of the last
  // frame, so the earlier frame, with linksDrawn 0, shows none.
  EXPECT_EQ(html.find("data-link=\"1\""), html.find("data-link=\"1\"", last));
}

TEST(WebSearch, TheTextOfAllFramesWithoutTrailingBlanks) {
  WebPage page = OnePage();
  // The window limits what is searched: rows 3 and 4, columns 1 to 20.
  page.top = 3, page.bottom = 4, page.left = 1, page.right = 20;
  page.frames.push_back(page.frames[0]);
  page.frames[1].at(4, 1).character = '+';
  // Row 3 is the same in both frames and appears once. The empty row 4 of the first frame gives
  // the blank line, and the "+" of the second frame follows it.
  EXPECT_EQ(PageText(page), "<Hi> & go\n\n+");
  const std::string json = SearchJson({"S", "T\""}, {SearchEntryOf(page, {"S", "T"}, "A")});
  EXPECT_EQ(json,
            "{\"title\": \"T\\\"\", \"pages\": [\n{\"file\": \"a-1.html\", \"category\": \"A\", "
            "\"page\": 1, \"title\": \"\\u003cTitle\\u003e\", \"text\": \"\\u003cHi\\u003e "
            "\\u0026 go\\n\\n+\"}\n]}\n");
}

}  // namespace
}  // namespace quillo::web
