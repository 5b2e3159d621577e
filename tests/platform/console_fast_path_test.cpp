// Plain text written with nothing hooked into int 10h skips the per-character
// BIOS calls; the screen must come out exactly as when every character goes
// through a hook that passes it on.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pc
