#include "quillo/compiler/compile_state.h"

#include <algorithm>

namespace quillo {

namespace {
uint16_t maximumPages = hlp::maxPages;
}

void SetMaximumPageCount(uint16_t pages) {
  maximumPages = std::clamp<uint16_t>(pages, 1, hlp::maxPages);
}

uint16_t MaximumPageCount() {
  return maximumPages;
}

void CompileState::StartPass(Pass next) {
  HelpTables& t = SharedHelpTables();
  // The compile pass keeps the scanned names for links to categories further
  // on; it writes its own names over them in the same order.
  std::array<CategoryName, hlp::maxCategories> scannedNames = t.categoryNames;
  if (next == Pass::compile) scannedCount = t.categoryCount;
  pass = next;
  t.clear();
  if (next == Pass::compile) t.categoryNames = scannedNames;
  conditions.reset();
  memories.reset();
  settings = PageSettings{};
  delay = 0;
  autopage = false;
  rows = 0;
  titleRecord.clear();
  pageStart = 0;
  pageOffsets.fill(0);
  linkIndex_.Build(LinkTargets());
  linkIndexCurrent = true;
}

std::span<const CategoryName> CompileState::LinkTargets() const {
  return std::span(SharedHelpTables().categoryNames).first(scannedCount);
}

void CompileState::NameCategory(uint8_t number, std::string_view name) {
  CategoryName& slot = SharedHelpTables().categoryNames[number - 1];
  if (number <= scannedCount && slot.view() != name) linkIndexCurrent = false;
  slot.assign(name);
}

}  // namespace quillo
