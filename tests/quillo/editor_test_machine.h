// A booted PC with drive C: in a fresh directory and an editor record on it,
// for the tests of quillo/editor.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "quillo/editor/editor.h"
#include "quillo/editor/editor_storage.h"
#include "quillo/machine.h"
#include "quillo/ui/colours.h"
#include "tests/platform/dos_test_machine.h"
#include "tests/quillo/fresh_quillo.h"

namespace quillo::testing {

// Esc ends a run; the tests here never run the editor.
inline constexpr uint8_t kEscOnly[] = {1, 27, 0};

struct EditorMachine : pc::testing::DosMachine {
  EditorMachine() { FreshQuillo(pc()); }

  int init(uint16_t bufferSize = kStandardBufferSize, std::string_view extension = ".HLS") {
    return EditorInit(editor, bufferSize, 1, 1, 80, 24, 255, 3, extension, kEscOnly, nullptr);
  }

  std::string text() const {
    return std::string(reinterpret_cast<const char*>(editor.text), editor.textLength);
  }
  void setText(std::string_view s) {
    std::memcpy(editor.text, s.data(), s.size());
    editor.textLength = uint16_t(s.size());
  }

  // A DOS call on this machine (int 21h with the registers given).
  pc::Regs int21(pc::Regs r) {
    pc().interrupt(0x21, r);
    return r;
  }
  void changeDirectory(const std::string& dosPath) {
    putText(nameOffset, dosPath);
    pc::Regs r;
    r.ax = 0x3B00, r.ds = scratch, r.dx = nameOffset;
    ASSERT_FALSE(int21(r).carry()) << dosPath;
  }

  // Every file under drive C: (paths from its root, "/" between names) with
  // its content.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
      if (entry.is_regular_file())
        out[std::filesystem::relative(entry.path(), dir.path()).string()] =
            hostRead(std::filesystem::relative(entry.path(), dir.path()).string());
    return out;
  }

  EditorControl editor;
};

}  // namespace quillo::testing
