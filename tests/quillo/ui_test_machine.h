// A booted PC for the tests of quillo/ui: keys typed from a key script, and
// shorthands for the cells of the 80 x 25 text screen (1-based).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "frontends/key_script.h"
#include "platform/pc.h"
#include "platform/settings.h"
#include "quillo/machine.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/text_window.h"
#include "tests/platform/fake_frontend.h"
#include "tests/quillo/fresh_quillo.h"

namespace quillo::testing {

inline pc::Settings SettingsFor(pc::Adapter adapter) {
  pc::Settings s;
  s.adapter = adapter;
  return s;
}

struct UiMachine {
  explicit UiMachine(pc::Adapter adapter = pc::Adapter::ega)
      : settings(SettingsFor(adapter)), pc(settings, fe) {
    FreshQuillo(pc);
  }

  // Queues the keys of a key script ("ab<Home><C-q>y<Enter>").
  void type(std::string_view script) {
    pc::KeyScript parsed = pc::parseKeyScript(script, pc::ScriptSource::inlineText);
    ASSERT_TRUE(parsed.ok()) << parsed.error->describe();
    for (const pc::ScriptStep& step : parsed.steps)
      if (step.kind == pc::ScriptStep::Kind::key) fe.keys.push_back(step.value);
  }

  uint16_t segment() const { return pc.textSegment(); }
  uint16_t Cell(int column, int row) const {
    return pc.memory().word(segment(), uint16_t((row - 1) * 160 + (column - 1) * 2));
  }
  uint8_t ch(int column, int row) const { return uint8_t(Cell(column, row)); }
  uint8_t attr(int column, int row) const { return uint8_t(Cell(column, row) >> 8); }
  void setCell(int column, int row, uint16_t value) {
    pc.memory().setWord(segment(), uint16_t((row - 1) * 160 + (column - 1) * 2), value);
  }
  // The characters of columns first..last of a row.
  std::string text(int row, int first = 1, int last = 80) const {
    std::string s;
    for (int c = first; c <= last; ++c) s += char(ch(c, row));
    return s;
  }
  // Every cell of the screen: character `c`, attribute `attribute`.
  void fill(char c, uint8_t attribute = 0x07) {
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        setCell(column, row, uint16_t((attribute << 8) | uint8_t(c)));
  }
  // The BIOS cursor of page 0, 1-based (row 26 when hidden).
  ScreenPlace cursor() {
    pc::CursorPos p = pc.bios().cursor(0);
    return {p.column + 1, p.row + 1};
  }

  pc::Settings settings;
  pc::testing::FakeFrontEnd fe;
  pc::Pc pc;
};

// Code page 437 bytes as a string, for rows of frame characters.
inline std::string Cp(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += char(c);
  return s;
}

}  // namespace quillo::testing
