// The table of loader cases (tests/dos/loader_cases.h) against both builds:
// the host loader on an in-process PC, once per adapter, and build/MIRTAX.COM
// in DOSBox with the DOS test programs, in groups of cases, each group in one
// DOSBox run, once per machine type (a colour one and a Hercules card).
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/dos/case_sessions.h"
#include "tests/dos/dos_session.h"
#include "tests/dos/host_session.h"
#include "tests/dos/loader_cases.h"

namespace dostest {
namespace {

struct Adapter {
  const char* name;
  pc::Adapter host;
  const char* dosBoxMachine;
  int videoMode;
};
const Adapter kAdapters[] = {{"Colour", pc::Adapter::ega, "svga_s3", 3},
                             {"Mono", pc::Adapter::mono, "hercules", 7}};

void PrintTo(const Adapter& adapter, std::ostream* out) {
  *out << adapter.name;
}

class HostLoader : public ::testing::TestWithParam<std::tuple<size_t, Adapter>> {};

TEST_P(HostLoader, Case) {
  const Case& c = loaderCases()[std::get<0>(GetParam())];
  if (!c.notOnHost.empty()) GTEST_SKIP() << "not the same on the host: " << c.notOnHost;
  if (std::get<1>(GetParam()).host == pc::Adapter::mono && !c.notOnHostInMode7.empty())
    GTEST_SKIP() << "not the same on the host in mode 7: " << c.notOnHostInMode7;
  harness::ScratchFolder scratch("dos-host-");
  const fs::path drive = scratch.path() / "c";
  fs::create_directories(drive);
  ASSERT_TRUE(makeScreenFiles(drive));
  Seen seen = runOnHost(c, drive, std::get<1>(GetParam()).host);
  c.check(seen, drive);
}

INSTANTIATE_TEST_SUITE_P(Table, HostLoader,
                         ::testing::Combine(::testing::Range(size_t(0), loaderCases().size()),
                                            ::testing::ValuesIn(kAdapters)),
                         [](const ::testing::TestParamInfo<std::tuple<size_t, Adapter>>& info) {
                           return loaderCases()[std::get<0>(info.param)].name +
                                  std::get<1>(info.param).name;
                         });

// The table goes to DOSBox in groups of this many cases, one DOSBox run and
// one test each: a run takes about a second, so a group that hangs costs its
// 20 s limit alone, and the groups run in parallel.
constexpr size_t kCasesPerRun = 5;

class DosLoader : public ::testing::TestWithParam<std::tuple<Adapter, size_t>> {};

// One group of the table in one DOSBox run; each case is checked on its own,
// and one that did not finish fails, with what DOSBox printed.
TEST_P(DosLoader, Cases) {
  std::string missing = dosSideMissing();
  if (!missing.empty()) GTEST_SKIP() << "DOS cases skipped: " << missing;
  const Adapter& adapter = std::get<0>(GetParam());
  const size_t first = std::get<1>(GetParam()) * kCasesPerRun;
  const std::vector<Case>& table = loaderCases();
  const std::vector<Case> cases(table.begin() + long(first),
                                table.begin() + long(std::min(table.size(), first + kCasesPerRun)));
  harness::ScratchFolder scratch("dos-box-");
  const fs::path drive = scratch.path() / "c";
  fs::create_directories(drive);
  ASSERT_TRUE(makeScreenFiles(drive));
  writeDosSession(cases, drive);
  DosBoxSettings settings;
  settings.machine = adapter.dosBoxMachine;
  DosBoxRun run = runDosBox(drive, scratch.path() / "home", settings);
  bool allComplete = true;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    std::vector<bool> ended;
    Seen seen = readDosCase(cases[i], i + 1, drive, ended);
    std::string unfinished;
    for (size_t j = 0, program = 0; j < cases[i].runs.size(); ++j) {
      if (cases[i].runs[j].kind == Run::Kind::loader) continue;
      if (cases[i].runs[j].mustEnd && !ended[program] && unfinished.empty())
        unfinished = dosName(i + 1, "R" + std::to_string(j + 1)) + ".OUT";
      ++program;
    }
    if (!unfinished.empty()) {
      ADD_FAILURE() << "the case did not finish: no end in " << unfinished
                    << (fs::exists(drive / unfinished)
                            ? ""
                            : ", which was never written: the program did not start, or the "
                              "loader's run before it did not end");
      allComplete = false;
      continue;
    }
    checkRuns(cases[i], ended, seen, adapter.videoMode);
    cases[i].check(seen, drive);
  }
  EXPECT_TRUE(run.finished && allComplete) << "DOSBox printed:\n" << run.printed;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DosLoader,
    ::testing::Combine(::testing::ValuesIn(kAdapters),
                       ::testing::Range(size_t(0),
                                        (loaderCases().size() + kCasesPerRun - 1) / kCasesPerRun)),
    [](const ::testing::TestParamInfo<std::tuple<Adapter, size_t>>& info) {
      const size_t first = std::get<1>(info.param) * kCasesPerRun;
      return std::string(std::get<0>(info.param).name) + "From" + loaderCases()[first].name;
    });

}  // namespace
}  // namespace dostest
