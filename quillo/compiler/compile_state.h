// What one compilation keeps while it runs. The category names, first pages,
// page count and current window live in the tables shared with the viewer
// (SharedHelpTables); everything here is reset at the start of each pass.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "quillo/compiler/compile_failure.h"
#include "quillo/compiler/conditionals.h"
#include "quillo/compiler/helpfile.h"
#include "quillo/compiler/source_reader.h"
#include "quillo/compiler/text_line.h"
#include "quillo/compiler/text_memory.h"

namespace quillo {

enum class Pass : uint8_t { scanning = 1, compile = 2 };

// The most pages a compilation may make (at most hlp::maxPages).
void SetMaximumPageCount(uint16_t pages);
uint16_t MaximumPageCount();

struct CompileState {
  CompileState(HelpFileWriter& writer, SourceReader& sources, bool syntaxOnly)
      : writer(writer), sources(sources), syntaxOnly(syntaxOnly) {}

  HelpFileWriter& writer;
  SourceReader& sources;
  const bool syntaxOnly;
  Pass pass = Pass::scanning;
  // Told of every category the scanning pass finds (for the compile window).
  std::function<void(uint8_t number, std::string_view name)> categoryScanned;

  // --- Per pass ---
  Conditions conditions;
  TextMemories memories;
  uint8_t scannedCount = 0;  // categories the scanning pass found
  PageSettings settings;
  uint8_t delay = 0;
  bool autopage = false;
  uint16_t rows = 0;                  // rows in the current frame
  pc::BoundedString<80> titleRecord;  // of the current page
  uint32_t pageStart = 0;             // output position where the current page starts
  std::array<uint32_t, hlp::maxPages> pageOffsets{};

  // Working copies for the current line.
  MappedLine mapped;
  EncodedLine encoded;

  // Resets the per-pass state and the shared tables for `next`; the scanned
  // category count is kept from the scanning pass for the compile pass.
  void StartPass(Pass next);
  // The categories that links may name: those the scanning pass found.
  std::span<const CategoryName> LinkTargets() const;
  // LinkTargets() by name, while it still matches them: nothing once a
  // category of the pass has been given another name than it had.
  const CategoryIndex* LinkIndex() const { return linkIndexCurrent ? &linkIndex_ : nullptr; }
  // Names category `number` (1-based) in the shared tables.
  void NameCategory(uint8_t number, std::string_view name);

 private:
  CategoryIndex linkIndex_;
  bool linkIndexCurrent = false;
};

}  // namespace quillo
