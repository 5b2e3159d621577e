// A booted PC for in-process tests of the viewer: drive C: in a fresh
// directory, the workbench colours loaded, help sources compiled with the
// compiler, keys from a key script, and the screen recorded at every wait
// for a key.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/key_script.h"
#include "platform/pc.h"
#include "quillo/compiler/compile_driver.h"
#include "quillo/compiler/compile_state.h"
#include "quillo/compiler/source_reader.h"
#include "quillo/editor/editor.h"
#include "quillo/machine.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/text_window.h"
#include "quillo/viewer/viewer.h"
#include "tests/platform/dos_test_machine.h"
#include "tests/platform/fake_frontend.h"
#include "tests/quillo/fresh_quillo.h"
#include "tests/quillo/source_text.h"

namespace quillo::testing {

// The screen's characters, rows joined with "\n".
inline std::string ScreenText(const pc::Pc& pc) {
  std::string s;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c)
      s += char(pc.memory().byte(pc.textSegment(), uint16_t(r * 160 + c * 2)));
    s += '\n';
  }
  return s;
}

class RecordingFrontEnd : public pc::testing::FakeFrontEnd {
 public:
  std::vector<std::string> screens;  // at each wait for a key
  void waitForKey(pc::Pc& pc) override {
    screens.push_back(ScreenText(pc));
    FakeFrontEnd::waitForKey(pc);
  }
};

struct ViewerMachine {
  explicit ViewerMachine(pc::Adapter adapter = pc::Adapter::ega) {
    settings.driveC = dir.path();
    settings.adapter = adapter;
    pc = std::make_unique<pc::Pc>(settings, fe);
    FreshQuillo(*pc);
    LoadColourRoles(false);
  }
  ~ViewerMachine() { LeaveQuillo(); }

  void put(const std::string& name, std::string_view content) const {
    std::ofstream(dir.path() + "/" + name, std::ios::binary) << content;
  }
  std::string get(const std::string& name) const {
    std::ifstream in(dir.path() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Compiles `source` as NAME.HLS into NAME.HLP (lower-case host name).
  void compile(const std::string& name, std::string_view source) {
    put(name + ".HLS", source);
    CompileMessage message;
    uint8_t status = 0xEE;
    Compile(name + ".HLS", message, status, false);
    ASSERT_EQ(status, 0) << message.str();
  }
  void type(std::string_view script) {
    pc::KeyScript parsed = pc::parseKeyScript(script, pc::ScriptSource::inlineText);
    ASSERT_TRUE(parsed.ok()) << parsed.error->describe();
    for (const pc::ScriptStep& step : parsed.steps)
      if (step.kind == pc::ScriptStep::Kind::key) fe.keys.push_back(step.value);
  }
  std::string row(int r, int first = 1, int last = 80) const {
    return ScreenText(*pc).substr(size_t((r - 1) * 81 + first - 1), size_t(last - first + 1));
  }
  uint8_t attribute(int column, int r) const {
    return pc->memory().byte(pc->textSegment(), uint16_t((r - 1) * 160 + (column - 1) * 2 + 1));
  }
  bool anyScreenShows(std::string_view piece) const {
    for (const std::string& s : fe.screens)
      if (s.find(piece) != std::string::npos) return true;
    return false;
  }

  pc::testing::TempDir dir;
  pc::Settings settings;
  RecordingFrontEnd fe;
  std::unique_ptr<pc::Pc> pc;
};

}  // namespace quillo::testing
