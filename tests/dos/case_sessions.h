// A loader test case is a list of runs: the loader started with parameters,
// the case driver with its steps, the 2,000-line program. The same case runs
// as a DOS session (dos_session.h: a batch file in DOSBox running
// build/MIRTAX.COM and the programs of tests/dos/programs/) and as a host
// session (host_session.h: the host loader and the same steps on an
// in-process PC), and both leave a Seen to check.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/dos/case_results.h"
#include "tests/harness/files.h"
#include "tests/harness/spawn.h"

namespace dostest {

namespace fs = std::filesystem;

struct Run {
  // child: the loader in child mode with the case driver as its child.
  enum class Kind { loader, steps, lines, child };
  Run(Kind k, std::string t, bool end = true) : kind(k), text(std::move(t)), mustEnd(end) {}
  Kind kind;
  std::string text;  // the loader's parameters, or the steps one a line
  bool mustEnd;      // the program must get to its end
};
inline Run Loader(std::string parameters = "") {
  return {Run::Kind::loader, std::move(parameters)};
}
inline Run Steps(std::string steps) {
  return {Run::Kind::steps, std::move(steps)};
}
// Steps whose last one may end the program (how far it gets is left open).
inline Run StepsThatMayEnd(std::string steps) {
  return {Run::Kind::steps, std::move(steps), false};
}
inline Run Lines() {
  return {Run::Kind::lines, ""};
}
// The loader started with /C= and the case driver, running `steps`, as its
// child through the command processor.
inline Run Child(std::string steps) {
  return {Run::Kind::child, std::move(steps)};
}

struct Case {
  using Check = std::function<void(const Seen&, const fs::path& drive)>;
  Case(std::string n, std::vector<Run> r, Check c, std::string clean = "cmd TERMINATE MIRTAX",
       std::string notInMode7 = "", std::string notHost = "")
      : name(std::move(n)),
        runs(std::move(r)),
        check(std::move(c)),
        cleanup(std::move(clean)),
        notOnHostInMode7(std::move(notInMode7)),
        notOnHost(std::move(notHost)) {}

  std::string name;
  std::vector<Run> runs;
  // Checks what the runs left; `drive` is the folder that was C:.
  Check check;
  // What the DOS session runs after the case, so that the next one starts
  // without a resident loader.
  std::string cleanup;
  // Why the case cannot be the same on the host in mode 7; empty when it is.
  std::string notOnHostInMode7;
  // Why the case cannot run on the host at all; empty when it can.
  std::string notOnHost;
};

// What holds for every case: the programs that must end did, the loader
// always exits with code 0, every shot was taken in the video mode of the
// adapter (7 on the monochrome one, 3 on the others), and the results hold
// nothing unknown.
inline void checkRuns(const Case& c, const std::vector<bool>& ended, const Seen& seen,
                      int videoMode) {
  for (const auto& [name, shot] : seen.shots) EXPECT_EQ(shot.mode, videoMode) << name;
  for (size_t i = 0, program = 0; i < c.runs.size(); ++i) {
    if (c.runs[i].kind == Run::Kind::loader) continue;
    if (c.runs[i].mustEnd) {
      EXPECT_TRUE(program < ended.size() && ended[program]) << "run " << i + 1 << " did not end";
    }
    ++program;
  }
  for (int code : seen.loaderCodes) EXPECT_EQ(code, 0);
  EXPECT_TRUE(seen.strange.empty()) << seen.strange.front();
}

const fs::path kSourceDir = PCHOST_SOURCE_DIR;
const fs::path kBinaryDir = PCHOST_BINARY_DIR;

// The screen images and libraries every case may use, made by build/sqz from
// the repository's sources: the demo's MAINMENU.SQZ, BARMENU.SQZ, PAGE.SQZ
// and DEMO.LIB (examples/loader/make_demo.sh), and the catalogue's COLOR.LIB
// as the build made it. False, with a failure, when they cannot be made.
inline bool makeScreenFiles(const fs::path& drive) {
  const fs::path examples = kSourceDir / "examples" / "loader";
  const fs::path work = drive.parent_path() / "sqz";
  fs::create_directories(work);
  for (const char* name : {"make_demo.sh", "mainmenu.ans", "barmenu.ans", "page.ans"})
    fs::copy_file(examples / name, work / name, fs::copy_options::overwrite_existing);
  pid_t pid = harness::spawnProgram({"/bin/sh",
                                     {"make_demo.sh", (kBinaryDir / "sqz").string()},
                                     harness::environmentWithoutPcSettings(),
                                     work / "sqz.txt",
                                     work / "sqz.txt",
                                     work});
  if (pid == 0 || harness::waitForEnd(pid) != 0) {
    ADD_FAILURE() << "make_demo.sh failed: " << harness::readFile(work / "sqz.txt");
    return false;
  }
  for (const char* name : {"MAINMENU.SQZ", "BARMENU.SQZ", "PAGE.SQZ", "DEMO.LIB"})
    fs::copy_file(work / name, drive / name, fs::copy_options::overwrite_existing);
  fs::copy_file(kBinaryDir / "COLOR.LIB", drive / "COLOR.LIB",
                fs::copy_options::overwrite_existing);
  return true;
}

}  // namespace dostest
