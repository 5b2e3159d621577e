// Plain text written with nothing hooked into int 10h skips the per-character
// BIOS calls; the screen must come out exactly as when every character goes
// through a hook that passes it on.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/console.h"
#include "platform/layout.h"
#include "platform/pc.h"
#include "tests/platform/fake_frontend.h"

namespace pc {
namespace {

struct Machine {
  Settings settings;
  testing::FakeFrontEnd fe;
  Pc pc{settings, fe};
  Console console{pc};
  int hookedCalls = 0;

  void hookPassingOn() {
    FarPtr bios = pc.vector(0x10);
    FarPtr entry = pc.addHandler([this, bios](Regs& r) {
      ++hookedCalls;
      pc.callFar(bios, r);
    });
    pc.setVector(0x10, entry);
  }
  // A hook that passes every call on and says so for plain runs, except those
  // that hold a "#".
  void hookWithPlainRunCheck() {
    FarPtr bios = pc.vector(0x10);
    static FarPtr next;
    next = bios;
    FarPtr entry = pc.addHandler([this, bios](Regs& r) {
      ++hookedCalls;
      pc.callFar(bios, r);
    });
    pc.setPlainRunCheck(entry, [](std::string_view run, FarPtr& passedTo) {
      if (run.find('#') != std::string_view::npos) return false;
      passedTo = next;
      return true;
    });
    pc.setVector(0x10, entry);
  }
  std::string screen() {
    std::string bytes(4000, '\0');
    pc.memory().read(layout::colourText, 0, bytes.data(), bytes.size());
    return bytes;
  }
  uint16_t cursor() { return pc.memory().word(layout::biosData, layout::bda::cursorPos); }
};

// Lines of varied length (some longer than a row), colour changes, carriage
// returns, autowrap switched off and on, cursor moves: enough to scroll.
std::string sampleOutput() {
  std::mt19937 random(7);
  std::string out;
  for (int line = 0; line < 400; ++line) {
    int length = int(random() % 170);
    for (int i = 0; i < length; ++i) out.push_back(char(0x20 + random() % 95));
    switch (random() % 6) {
      case 0:
        out += "\x1b[3" + std::to_string(random() % 8) + ";4" + std::to_string(random() % 8) + "m";
        break;
      case 1:
        out += "\x1b[?7l";
        break;
      case 2:
        out += "\x1b[?7h";
        break;
      case 3:
        out += "\x1b[" + std::to_string(1 + random() % 25) + ";" +
               std::to_string(1 + random() % 80) + "H";
        break;
      default:
        break;
    }
    out += random() % 4 ? "\r\n" : "\n";
  }
  return out;
}

TEST(ConsoleFastPath, SameScreenWithAndWithoutAHook) {
  std::string output = sampleOutput();
  Machine plain, hooked;
  hooked.hookPassingOn();
  // Feed in uneven pieces, as a pseudo-terminal delivers them.
  for (size_t at = 0, step = 1; at < output.size(); at += step, step = step * 7 % 4093 + 1) {
    plain.console.write(std::string_view(output).substr(at, step));
    hooked.console.write(std::string_view(output).substr(at, step));
  }
  EXPECT_GT(hooked.hookedCalls, int(output.size() / 2));
  EXPECT_EQ(plain.hookedCalls, 0);
  EXPECT_EQ(plain.screen(), hooked.screen());
  EXPECT_EQ(plain.cursor(), hooked.cursor());
}

TEST(ConsoleFastPath, AHookThatHandsPlainRunsOnUnchangedDoesNotSeeThem) {
  std::string output = sampleOutput();
  std::replace(output.begin(), output.end(), '#', '*');
  Machine plain, checked;
  checked.hookWithPlainRunCheck();
  plain.console.write(output);
  checked.console.write(output);
  EXPECT_EQ(plain.screen(), checked.screen());
  EXPECT_EQ(plain.cursor(), checked.cursor());
  // Only what is no plain text (line ends, the scrolls the console asks for)
  // still reaches the hook.
  EXPECT_LT(checked.hookedCalls, int(output.size() / 20));

  // A run the check refuses goes through the hook character by character.
  const int before = checked.hookedCalls;
  checked.console.write("ab#cd");
  EXPECT_EQ(checked.hookedCalls - before, 5);
  Machine reference;
  reference.console.write(output);
  reference.console.write("ab#cd");
  EXPECT_EQ(reference.screen(), checked.screen());

  // With the hook gone, its check goes too.
  FarPtr hook = checked.pc.vector(0x10);
  checked.pc.removeHandler(hook);
  EXPECT_EQ(checked.pc.plainRunCheck(hook), nullptr);
}

}  // namespace
}  // namespace pc
