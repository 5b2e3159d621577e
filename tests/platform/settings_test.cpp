// The PC's settings from the environment and from what standard input and
// output are: the display, and the adapter a NO_COLOR terminal gets.
#include "platform/settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace pc {
namespace {

const char* const kVariables[] = {"PCHOST_DISPLAY", "PCHOST_KEYS",    "PCHOST_KEYS_FILE",
                                  "PCHOST_DUMP",    "PCHOST_ADAPTER", "NO_COLOR"};

enum class Stdio { terminals, notTerminals };

// The settings read with the given variables set (all others of the PC's
// unset) and with standard input and output both terminals or neither.
Settings settingsWith(const std::vector<std::pair<const char*, const char*>>& variables,
                      Stdio stdio) {
  for (const char* v : kVariables) unsetenv(v);
  for (auto [name, value] : variables) setenv(name, value, 1);
  int savedIn = dup(0), savedOut = dup(1);
  int master = -1, slave = -1;
  if (stdio == Stdio::terminals) {
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  } else {
    slave = open("/dev/null", O_RDWR);
  }
  dup2(slave, 0);
  dup2(slave, 1);
  Settings s = Settings::fromEnvironment();
  dup2(savedIn, 0);
  dup2(savedOut, 1);
  for (int fd : {savedIn, savedOut, master, slave})
    if (fd >= 0) close(fd);
  for (const char* v : kVariables) unsetenv(v);
  return s;
}

TEST(Settings, DisplayFromTheVariablesAndTheTerminal) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> variables;
    Stdio stdio;
    Display display;
  };
  const Case cases[] = {
      {{}, Stdio::terminals, Display::terminal},
      {{}, Stdio::notTerminals, Display::unavailable},
      {{{"PCHOST_KEYS", "x"}}, Stdio::notTerminals, Display::headless},
      {{{"PCHOST_KEYS_FILE", "/tmp/k"}}, Stdio::notTerminals, Display::headless},
      {{{"PCHOST_DUMP", "/tmp/d"}}, Stdio::notTerminals, Display::headless},
      {{{"PCHOST_DISPLAY", "headless"}}, Stdio::notTerminals, Display::headless},
      {{{"PCHOST_DISPLAY", "headless"}}, Stdio::terminals, Display::headless},
      {{{"PCHOST_DISPLAY", "terminal"}}, Stdio::notTerminals, Display::terminal},
      {{{"PCHOST_KEYS", "x"}}, Stdio::terminals, Display::terminal},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(settingsWith(cases[i].variables, cases[i].stdio).display, cases[i].display)
        << "case " << i;
}

TEST(Settings, NoColourOnATerminalMakesTheAdapterMonochrome) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> variables;
    Stdio stdio;
    Adapter adapter;
  };
  const Case cases[] = {
      {{}, Stdio::terminals, Adapter::ega},
      {{{"NO_COLOR", "1"}}, Stdio::terminals, Adapter::mono},
      {{{"NO_COLOR", ""}}, Stdio::terminals, Adapter::mono},
      {{{"NO_COLOR", "1"}, {"PCHOST_ADAPTER", "ega"}}, Stdio::terminals, Adapter::ega},
      {{{"NO_COLOR", "1"}, {"PCHOST_ADAPTER", "cga"}}, Stdio::terminals, Adapter::cga},
      // A headless run shows nothing: its screens stay as the programs draw them.
      {{{"NO_COLOR", "1"}, {"PCHOST_DISPLAY", "headless"}}, Stdio::terminals, Adapter::ega},
      {{{"PCHOST_ADAPTER", "mono"}}, Stdio::notTerminals, Adapter::mono},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(settingsWith(cases[i].variables, cases[i].stdio).adapter, cases[i].adapter)
        << "case " << i;
}

}  // namespace
}  // namespace pc
