/*
 * Shapes the pages of the help file: directives change the settings in CompileState, and text
 * lines, frame marks and page records go out in order through s.writer. A page is closed only when
 * the next one starts or the file finishes, so its end record carries the delay and settings in
 * force at that moment. The category and page counts live in the shared HelpTables and serve as
 * indexes for the first-page and page offset tables. The compile pass needs a category before it
 * takes pages, overlays or text; FinishHelpFile comes last and yields the offsets for the header
 * patch.
 */
#include "quillo/compiler/pages.h"

#include <algorithm>
#include <string>

#include "quillo/strings.h"

namespace quillo {

namespace {

constexpr int kCategoryKeywordLength = 9;  // "!CATEGORY"
// The square root of 60000 rounds to 245, so the longest delay still fits the single delay byte.
constexpr int32_t kMaxDelay = 60000;

Outcome needCategory() {
  return Fail("!CATEGORY= expected", compileStatus::structure);
}

std::string_view skipBlanks(std::string_view s) {
  size_t start = s.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : s.substr(start);
}

// The page size check: a page (or the overlay frames so far) of 5000 bytes
// or more would not fit the viewer's page buffer.
Outcome checkPageSize(const CompileState& s) {
  if (!s.syntaxOnly && s.writer.position() - s.pageStart >= hlp::pageSizeLimit)
    return Fail("Too much overlay text", compileStatus::structure);
  return std::nullopt;
}

// Closes the page before and opens the next. For page 1 the closing record is the lead-in record:
// the header ends at 18, the record takes 16 bytes, and pageOffsets[0] becomes 34.
Outcome startPage(CompileState& s, const pc::BoundedString<80>& titleRecord) {
  HelpTables& t = SharedHelpTables();
  if (t.pageCount >= MaximumPageCount())
    return Fail("Too many pages - contact author", compileStatus::structure);
  s.writer.PageEnd(s.delay, s.settings);
  // The old page is measured with its end record included, so this has to come before pageStart
  // moves on.
  if (Outcome failure = checkPageSize(s)) return failure;
  s.pageOffsets[t.pageCount] = s.writer.position();
  ++t.pageCount;
  s.pageStart = s.writer.position();
  s.rows = 0;
  s.titleRecord = titleRecord;
  s.writer.titleRecord(
      std::span(reinterpret_cast<const uint8_t*>(titleRecord.data()), titleRecord.size()));
  return std::nullopt;
}

// Runs in both passes. The scanning pass only collects names and checks them for duplicates; the
// compile pass also writes the category's first page.
Outcome categorySteps(CompileState& s, std::string_view operand) {
  HelpTables& t = SharedHelpTables();
  std::string_view rest = skipBlanks(operand);
  ++t.categoryCount;
  if (rest.empty() || rest[0] != '=')
    return Fail("!CATEGORY=... expected", compileStatus::structure);
  rest = skipBlanks(rest.substr(1));
  size_t nameEnd = std::min(rest.find(' '), rest.size());
  std::string name = pc::upperAscii(rest.substr(0, nameEnd));
  std::string_view afterName = rest.substr(nameEnd);
  if (name.empty() || !std::all_of(name.begin(), name.end(), IsCategoryNameChar))
    return Fail("!CATEGORY=" + name + " invalid name. Use A..Z,0..9", compileStatus::structure);
  if (name == "SPECIAL") return Fail(name + " is a reserved word", compileStatus::structure);
  if (name.size() > hlp::maxNameLength)
    return Fail(name + " : name too long", compileStatus::structure);
  // Numbers count from 1, while the table indexes count from 0.
  uint8_t number = t.categoryCount;
  s.NameCategory(number, name);

  if (s.pass == Pass::scanning) {
    // NameCategory has already stored this name at index number - 1, so the search stops before
    // it; otherwise each category would count as its own duplicate.
    for (uint8_t k = 0; k + 1 < number; ++k)
      if (t.categoryNames[k].view() == name)
        return Fail("!CATEGORY=" + name + " already defined", compileStatus::structure);
    if (s.categoryScanned) s.categoryScanned(number, name);
    return std::nullopt;
  }

  // The first category brings out the header, so the start-up window is whatever "!WINDOW" has set
  // by then. Setting pageStart here makes the size check in startPage measure just the lead-in
  // record.
  if (t.pageCount == 0) {
    s.writer.HeaderPlaceholder(t.currentWindow);
    s.pageStart = s.writer.position();
  }
  TitleText title;
  if (Outcome failure = s.memories.ParseTitle(afterName, title)) return failure;
  if (Outcome failure = startPage(s, TitleRecord(title))) return failure;
  // startPage has counted the new page already, so pageCount is its 1-based number.
  t.firstPages[number - 1] = t.pageCount;
  return std::nullopt;
}

}  // namespace

Outcome CategoryDirective(CompileState& s, std::string_view operand) {
  // Tested before categorySteps raises the count, which keeps the index within the tables.
  if (SharedHelpTables().categoryCount >= hlp::maxCategories)
    return Fail("Too many categories", compileStatus::structure);
  Outcome failure = categorySteps(s, operand);
  // Whatever step failed, the report points just behind the keyword.
  if (failure) failure->column = kCategoryKeywordLength;
  return failure;
}

Outcome PageDirective(CompileState& s, std::string_view operand) {
  const HelpTables& t = SharedHelpTables();
  if (t.categoryCount == 0) return needCategory();
  pc::Line numbers(operand);
  int n = NextNumber(numbers);
  // The category directive itself made page 1. If the category starts at file page 5 and 7 pages
  // exist, it has 3 pages and the next must be !Page4. Pages started by autopage count as well.
  int expected = t.pageCount - t.firstPages[t.categoryCount - 1] + 2;
  if (n != expected) {
    std::string message =
        " !Page" + std::to_string(n) + " (should be !Page" + std::to_string(expected) + ")";
    return Fail(message, compileStatus::pageNumber);
  }
  TitleText title;
  if (Outcome failure = s.memories.ParseTitle(operand, title)) return failure;
  // A page without a title of its own repeats the title record of the page before.
  pc::BoundedString<80> record = title.text.empty() ? s.titleRecord : TitleRecord(title);
  if (Outcome failure = startPage(s, record)) return failure;
  s.autopage = false;
  return std::nullopt;
}

Outcome AutopageDirective(CompileState& s, std::string_view) {
  s.autopage = true;
  return std::nullopt;
}

Outcome OverlayDirective(CompileState& s, std::string_view) {
  if (SharedHelpTables().categoryCount == 0) return needCategory();
  s.writer.FrameMark(s.delay);
  // A new frame fills the window from the top again, but pageStart stays: all frames of a page
  // share its size limit.
  s.rows = 0;
  return checkPageSize(s);
}

Outcome DelayDirective(CompileState& s, std::string_view operand) {
  pc::Line numbers(operand);
  int n = NextNumber(numbers);
  if (n < 0 || n > kMaxDelay)
    return Fail("Delay 1..60000 msec (0.001 to 60 sec)", compileStatus::directive);
  s.delay = DelayByte(n);
  return std::nullopt;
}

Outcome WindowDirective(CompileState& s, std::string_view operand) {
  pc::Line numbers(operand);
  HelpWindow w;
  w.x1 = uint8_t(NextNumber(numbers));
  w.y1 = uint8_t(NextNumber(numbers));
  w.x2 = uint8_t(NextNumber(numbers));
  w.y2 = uint8_t(NextNumber(numbers));
  // Nothing is stored until all four numbers pass, so a refused window leaves the old one in
  // force.
  if (!w.valid()) return Fail("!WINDOW x1 y1 x2 y2 (range: 1 1 80 25)", compileStatus::directive);
  // The window is kept twice: the settings copy goes into the page end record, the shared copy
  // gives the width and height that CompileTextLine works with.
  s.settings.window = w;
  SharedHelpTables().currentWindow = w;
  return std::nullopt;
}

Outcome ColorsDirective(CompileState& s, std::string_view operand) {
  pc::Line numbers(operand);
  for (uint8_t* colour :
       {&s.settings.colour[0], &s.settings.colour[1], &s.settings.colour[2], &s.settings.colour[3],
        &s.settings.mono[0], &s.settings.mono[1], &s.settings.mono[2], &s.settings.mono[3]}) {
    uint8_t value = uint8_t(NextNumber(numbers));
    // A 0 keeps the colour already set: "0 0 31 0 0 0 0 0" changes only the highlight colour.
    if (value != 0) *colour = value;
  }
  return std::nullopt;
}

Outcome BorderDirective(CompileState& s, std::string_view operand) {
  pc::Line numbers(operand);
  s.settings.border = uint8_t(NextNumber(numbers));
  return std::nullopt;
}

// Takes a line through tildes, memories and encoding to one padded window row. Both limits come
// from the current window; the full screen 1 1 80 25 gives 78 columns and 23 rows.
Outcome CompileTextLine(CompileState& s, std::string_view line) {
  if (SharedHelpTables().categoryCount == 0) return needCategory();
  if (Outcome failure = ConvertTildes(line, s.mapped)) return failure;
  if (Outcome failure = s.memories.expand(s.mapped)) return failure;
  const HelpWindow& w = SharedHelpTables().currentWindow;
  if (Outcome failure =
          EncodeLine(s.mapped, s.LinkTargets(), w.InnerWidth(), s.encoded, s.LinkIndex()))
    return failure;
  if (s.encoded.width > w.InnerWidth()) {
    std::string message = "Line too long. Max window width = " + std::to_string(w.InnerWidth());
    // The overflow is a place in the converted line; ColumnOf takes it back to the column in the
    // source.
    return Fail(message, compileStatus::pageSize, s.mapped.ColumnOf(size_t(s.encoded.overflow)));
  }
  PadLine(s.encoded, w.InnerWidth());
  s.writer.textLine(s.encoded.bytes);
  ++s.rows;
  if (!s.autopage && s.rows > w.InnerHeight())
    return Fail("Too many lines", compileStatus::pageSize);
  // With autopage the page changes as soon as the last inner row is filled, here after row 23, and
  // the title record is repeated.
  if (s.autopage && s.rows >= w.InnerHeight()) return startPage(s, s.titleRecord);
  return std::nullopt;
}

Outcome FinishHelpFile(CompileState& s, HelpFileEnd& end) {
  const HelpTables& t = SharedHelpTables();
  if (t.categoryCount == 0) return needCategory();
  s.writer.PageEnd(s.delay, s.settings);
  if (Outcome failure = checkPageSize(s)) return failure;
  end.categoryCount = t.categoryCount;
  end.pageCount = t.pageCount;
  // Taken after the last page end record and before the tables, since the first-page table starts
  // exactly here.
  end.categoryTableOffset = s.writer.position();
  size_t names = std::max(s.scannedCount, t.categoryCount);
  s.writer.tables(std::span(t.firstPages).first(t.categoryCount),
                  std::span(t.categoryNames).first(names),
                  std::span(s.pageOffsets).first(t.pageCount));
  // Two bytes for each first page and 13 for each name: with 3 categories, 4 names and the tables
  // at 1000, the page offset table starts at 1000 + 6 + 52 = 1058.
  end.pageTableOffset =
      end.categoryTableOffset + 2u * t.categoryCount + uint32_t(hlp::nameEntrySize * names);
  return std::nullopt;
}

}  // namespace quillo
