// The compile window: a framed window of 40 x 12 at column 20, row 5 in the
// compile window colour, with the names, Counters and prompts of a
// compilation at fixed rows of its interior.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace quillo {

namespace compileWindow {
constexpr int column = 20, row = 5, width = 40, height = 12;
constexpr int outputRow = 2, sourceRow = 3, sizeRow = 4, linesRow = 6, categoriesRow = 7,
              pagesRow = 8, noteRow = 10, lastRow = 11, valueColumn = 21;
constexpr int errorBoxRow = row + height + 2;  // the row below the bottom edge
constexpr int nameWidth = 26;
}  // namespace compileWindow

class CompileWindow {
 public:
  explicit CompileWindow(bool syntaxOnly) : syntaxOnly_(syntaxOnly) {}

  // The frame and title, the counter labels, the cursor out of sight.
  void open();
  void scanning();
  void ScannedCategory(uint8_t number, std::string_view name);
  void output(std::string_view relativeName);
  void source(std::string_view relativeName);
  // The Counters; `size` only once there is a page to count.
  void Counters(uint32_t lines, uint8_t categories, uint16_t pages, std::optional<uint32_t> size);
  void InterruptPrompt(bool shown);
  // Rows 6-9 become the include status: a heading, then a row for each
  // enclosing source.
  void IncludeStatusHeading();
  void IncludeStatusRow(int index, uint32_t line, std::string_view relativeName);
  void ErrorAt(uint32_t line, std::optional<std::string_view> diskSource);
  // The error's message box, below the window so that the include status and
  // the error line stay in sight; it waits for Esc.
  void ShowError(std::string_view text);
  // "Warning at line N", or "N warnings, the first at line N".
  void warnings(size_t count, uint32_t firstLine);
  void Finished();

 private:
  void put(int column, int row, std::string_view text);
  void ClearRow(int row);

  bool syntaxOnly_;
};

}  // namespace quillo
