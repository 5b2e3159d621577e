// A booted PC for the help compiler's tests: drive C: in a fresh directory,
// the workbench colours loaded, no editor, and keys that a test queues for
// the compiler's boxes or presses while it works (at a given keyboard poll).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios.h"
#include "platform/pc.h"
#include "quillo/compiler/compile_driver.h"
#include "quillo/compiler/compile_state.h"
#include "quillo/compiler/helpfile.h"
#include "quillo/compiler/source_reader.h"
#include "quillo/editor/editor.h"
#include "quillo/machine.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/text_window.h"
#include "tests/platform/dos_test_machine.h"
#include "tests/platform/fake_frontend.h"
#include "tests/quillo/fresh_quillo.h"
#include "tests/quillo/source_text.h"

namespace quillo::testing {

constexpr uint16_t kEscKey = 0x011B;
constexpr uint16_t kSpaceKey = 0x3920;

// Keys the user presses while the compiler polls: at poll n (1-based) the
// keys of atPoll[n] arrive, and `onPoll` sees the machine at every poll.
class PollingFrontEnd : public pc::testing::FakeFrontEnd {
 public:
  std::map<int, std::vector<uint16_t>> atPoll;
  std::function<void(int poll)> onPoll;
  int pollCount = 0;

  void pollKey(pc::Pc& pc, bool quiet) override {
    ++pollCount;
    if (onPoll) onPoll(pollCount);
    if (auto it = atPoll.find(pollCount); it != atPoll.end()) {
      for (uint16_t key : it->second) pc.bios().pushKey(key);
      return;
    }
    FakeFrontEnd::pollKey(pc, quiet);
  }
};

struct CompileResult {
  std::string message;
  int status = -1;
};

struct CompilerMachine {
  CompilerMachine() {
    settings.driveC = dir.path();
    pc = std::make_unique<pc::Pc>(settings, fe);
    FreshQuillo(*pc);
    LoadColourRoles(false);
  }
  ~CompilerMachine() { LeaveQuillo(); }

  // --- Drive C: on the host ---
  std::string hostPath(const std::string& relative) const { return dir.path() + "/" + relative; }
  void put(const std::string& relative, std::string_view content) {
    std::filesystem::create_directories(std::filesystem::path(hostPath(relative)).parent_path());
    std::ofstream(hostPath(relative), std::ios::binary) << content;
  }
  std::string get(const std::string& relative) const {
    std::ifstream in(hostPath(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<uint8_t> bytes(const std::string& relative) const {
    std::string s = get(relative);
    return std::vector<uint8_t>(s.begin(), s.end());
  }
  bool exists(const std::string& relative) const {
    return std::filesystem::exists(hostPath(relative));
  }
  // The names of the files on the drive, paths from its root.
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
      if (e.is_regular_file()) names.insert(std::filesystem::relative(e.path(), dir.path()));
    return names;
  }

  // --- Compiling ---
  // Queues Esc for the error box when `expectError`, compiles, and checks
  // that the box (and nothing else) took the keys queued.
  CompileResult compile(std::string_view source, bool syntaxOnly = false) {
    CompileMessage message;
    uint8_t status = 0xEE;
    Compile(source, message, status, syntaxOnly);
    return {message.str(), status};
  }
  CompileResult compileFailing(std::string_view source, bool syntaxOnly = false) {
    fe.keys.push_back(kEscKey);
    CompileResult r = compile(source, syntaxOnly);
    EXPECT_TRUE(fe.keys.empty()) << "the error box did not wait for Esc";
    return r;
  }
  // Writes `text` as C:\T.HLS and compiles it.
  CompileResult compileText(std::string_view text, bool syntaxOnly = false) {
    put("t.hls", text);
    return compile("T.HLS", syntaxOnly);
  }
  CompileResult compileTextFailing(std::string_view text, bool syntaxOnly = false) {
    put("t.hls", text);
    return compileFailing("T.HLS", syntaxOnly);
  }

  // --- The screen (1-based rows and columns) ---
  std::string screenText(int row, int first = 1, int last = 80) const {
    std::string s;
    for (int c = first; c <= last; ++c)
      s += char(pc->memory().byte(0xB800, uint16_t((row - 1) * 160 + (c - 1) * 2)));
    return s;
  }
  // A row of the compile window's interior (window row 1 is screen row 6,
  // window column 1 screen column 21).
  std::string windowRow(int row) const {
    std::string s = screenText(row + 5, 21, 60);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }

  pc::testing::TempDir dir;
  pc::Settings settings;
  PollingFrontEnd fe;
  std::unique_ptr<pc::Pc> pc;
};

}  // namespace quillo::testing
