// A booted PC with drive C: in a temporary host directory, for the file
// picker's tests.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "frontends/key_script.h"
#include "platform/pc.h"
#include "platform/settings.h"
#include "quillo/machine.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/text_window.h"
#include "tests/platform/dos_test_machine.h"
#include "tests/platform/fake_frontend.h"
#include "tests/quillo/fresh_quillo.h"

namespace quillo::testing {

struct PickerMachine {
  PickerMachine() : settings(WithDrive(dir)), pc(settings, fe) {
    FreshQuillo(pc);
    LoadColourRoles(false);
  }

  // Runs in the constructor's initializer list, before pc exists, because the machine takes its
  // settings, drive C: among them, when it is built.
  static pc::Settings WithDrive(const pc::testing::TempDir& dir) {
    pc::Settings s;
    s.driveC = dir.path();
    return s;
  }

  // Queues the script's keys in the front end; steps of another kind are dropped. A script that
  // does not parse fails the test and queues nothing, but the ASSERT returns from this function
  // only, so the caller goes on.
  void type(std::string_view script) {
    pc::KeyScript parsed = pc::parseKeyScript(script, pc::ScriptSource::inlineText);
    ASSERT_TRUE(parsed.ok()) << parsed.error->describe();
    for (const pc::ScriptStep& step : parsed.steps)
      if (step.kind == pc::ScriptStep::Kind::key) fe.keys.push_back(step.value);
  }

  void put(const std::string& relative, std::string_view content = "x") {
    std::filesystem::path p = std::filesystem::path(dir.path()) / relative;
    // The stream creates the file but not the directories above it, so these come first.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
  void makeDirectory(const std::string& relative) {
    std::filesystem::create_directories(std::filesystem::path(dir.path()) / relative);
  }

  // The DOS current directory of drive C: (3Bh).
  void changeDirectory(std::string_view path) {
    // DOS takes the path as a zero-terminated string at DS:DX, so it is copied to the start of the
    // scratch segment with a 0 after its last byte. Carry set on return means that the directory
    // was not changed.
    const uint16_t seg = pc::testing::DosMachine::scratch;
    for (size_t i = 0; i < path.size(); ++i) pc.memory().setByte(seg, uint16_t(i), path[i]);
    pc.memory().setByte(seg, uint16_t(path.size()), 0);
    pc::Regs r;
    r.ax = 0x3B00;
    r.ds = seg, r.dx = 0;
    pc.interrupt(0x21, r);
    ASSERT_FALSE(r.carry());
  }

  std::string text(int row, int first = 1, int last = 80) const {
    // A cell is two bytes, the character and then its attribute, and a row of 80 cells is 160
    // bytes. Row 2, column 3 is at 160 + 4 = 164, with its attribute at 165.
    std::string s;
    for (int c = first; c <= last; ++c)
      s += char(pc.memory().byte(pc.textSegment(), uint16_t((row - 1) * 160 + (c - 1) * 2)));
    return s;
  }
  uint8_t attr(int column, int row) const {
    return pc.memory().byte(pc.textSegment(), uint16_t((row - 1) * 160 + (column - 1) * 2 + 1));
  }

  // Members are built in this order: settings needs the path of dir, and pc needs settings and fe.
  // They go in reverse, so pc is gone before the directory is.
  pc::testing::TempDir dir;
  pc::Settings settings;
  pc::testing::FakeFrontEnd fe;
  pc::Pc pc;
};

}  // namespace quillo::testing
