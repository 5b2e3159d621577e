// Key sequences looked up in the editor's own tables.
#include <gtest/gtest.h>

#include <vector>

#include "quillo/editor/editor_keys.h"

namespace quillo {
namespace {

struct MatchCase {
  std::vector<uint8_t> keys;
  bool primary;  // else the secondary table
  TableMatch match;
  int slot;
};

const MatchCase kMatches[] = {
    {{13}, true, TableMatch::full, 0},
    {{11}, true, TableMatch::partial, 35},    // Ctrl-K awaits its second key
    {{11, 2}, true, TableMatch::full, 35},    // Ctrl-K Ctrl-B
    {{11, 'b'}, true, TableMatch::full, 35},  // Ctrl-K b
    {{11, 'B'}, true, TableMatch::full, 35},  // Ctrl-K B
    {{17, '0'}, true, TableMatch::full, 24},  // Ctrl-Q 0: to marker 0
    {{17, 16}, true, TableMatch::full, 23},   // Ctrl-Q Ctrl-P: previous position
    {{17, 'x'}, true, TableMatch::full, 14},
    {{17, 7}, true, TableMatch::none, 0},  // Ctrl-Q Ctrl-G: no such command
    {{11, 'D'}, true, TableMatch::full, 50},
    {{15, 't'}, true, TableMatch::full, 53},
    {{127}, true, TableMatch::full, 34},
    {{255}, true, TableMatch::none, 0},  // the empty slots never match
    {{0, 0x48}, false, TableMatch::full, 5},
    {{0, 0x84}, false, TableMatch::full, 15},
    {{0}, false, TableMatch::partial, 1},
    {{0, 0x3D}, false, TableMatch::none, 0},  // F3 is in no slot
    {{8}, false, TableMatch::full, 34},
};

TEST(EditorKeyMatching, SequencesFindTheirSlots) {
  const EditorKeyTables& tables = editorKeyTables();
  for (const MatchCase& c : kMatches) {
    int slot = 0;
    TableMatch m = MatchKeys(c.primary ? tables.primary : tables.secondary, c.keys.data(),
                             int(c.keys.size()), slot);
    EXPECT_EQ(m, c.match) << "keys starting " << int(c.keys[0]) << " length " << c.keys.size();
    if (m != TableMatch::none) {
      EXPECT_EQ(slot, c.slot) << "keys starting " << int(c.keys[0]);
    }
  }
}

TEST(EditorKeyMatching, ANullTableMatchesNothing) {
  uint8_t key = 13;
  int slot = 7;
  EXPECT_EQ(MatchKeys(nullptr, &key, 1, slot), TableMatch::none);
}

}  // namespace
}  // namespace quillo
