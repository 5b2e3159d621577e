// Every program on the PC run without a terminal and without a headless key script
// (`quillo FILE </dev/null >out`) says what it needs and ends with status 2,
// leaving the file it was given alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"

namespace {

using namespace pcrun;

struct Outcome {
  int status = -1;
  std::string out, errors;
};

// Runs build/NAME with `args` in `directory`, standard input /dev/null,
// output and errors into files there, and none of the PC's settings in the
// environment.
Outcome runWithoutTerminal(const std::string& name, const Lines& args, const fs::path& directory) {
  fs::path out = directory / "out", errors = directory / "errors";
  Outcome run;
  pid_t pid = spawnProgram(
      {PCHOST_BINARY_DIR "/" + name, args, environmentWithoutPcSettings(), out, errors, directory});
  if (pid == 0) return run;
  run.status = waitForEnd(pid);
  run.out = readFile(out);
  run.errors = readFile(errors);
  return run;
}

TEST(NoTerminal, EveryProgramSaysWhatItNeedsAndEndsWithTwo) {
  Scratch scratch;
  const fs::path directory = scratch.drive();
  const std::string source = "!CATEGORY=MAIN \"Main\"\r\n Some text.\r\n";
  writeFile(directory / "DOC.HLS", source);

  const struct {
    std::string program;
    std::vector<std::string> args;
  } cases[] = {{"quillo", {"DOC.HLS"}}, {"quillo", {}}, {"mirtax", {}}};
  for (const auto& c : cases) {
    Outcome run = runWithoutTerminal(c.program, c.args, directory);
    EXPECT_EQ(run.status, 2) << c.program;
    EXPECT_EQ(run.out, "") << c.program;
    EXPECT_EQ(run.errors, c.program +
                              ": needs a terminal, or a headless run with a key script "
                              "(PCHOST_DISPLAY=headless, PCHOST_KEYS or PCHOST_KEYS_FILE)\n")
        << c.program;
  }
  EXPECT_EQ(readFile(directory / "DOC.HLS"), source);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DOC.HLS", "errors", "out"}));
}

}  // namespace
