// A framed list to choose an entry from, and the sort its lists use.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/text.h"

namespace quillo {

constexpr size_t kListEntryWidth = 46;
using ListEntry = pc::BoundedString<kListEntryWidth>;
// An entry starting with this code shows a blank there and cannot be selected.
constexpr char kUnselectable = '\x01';

struct ListBoxColours {
  uint8_t border = 0, heading = 0, text = 0, cursor = 0;
};

struct ListBoxLayout {
  int column = 1, row = 1;  // top-left corner of the frame
  int width = 46;           // interior columns
  int height = 10;          // entry rows below the heading
};

// Shows `entries` (1-based `selected` and first shown `top`, both kept by the
// caller) in a double-line frame with `title` and, on its first row, `heading`.
// `extraKeys`: scan codes of extended keys that end the choice; a lone 0 byte
// only draws the box. Returns 0 for Enter, -1 for Esc, or the 1-based position
// of the extra key.
int ListBox(int& selected, int& top, std::string_view extraKeys, std::string_view title,
            std::string_view heading, std::span<const ListEntry> entries,
            const ListBoxLayout& layout, const ListBoxColours& colours);

// Sorts entries[first..last] (0-based, inclusive) ascending by byte values.
void SortEntries(std::span<ListEntry> entries, int first, int last);

}  // namespace quillo
