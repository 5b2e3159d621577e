// A loader test case is a list of runs: the loader started with parameters,
// the case driver with its steps, the 2,000-line program. The same case runs
// as a DOS session (a batch file in DOSBox running build/MIRTAX.COM and the
// programs of tests/dos/programs/) and as a host session (the host loader and
// the same steps on an in-process PC), and both leave a Seen to check.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "loader/channel.h"
#include "loader/interpreter.h"
#include "loader/machine.h"
#include "loader/startup.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "tests/dos/case_results.h"
#include "tests/dos/dosbox.h"
#include "tests/dos/programs/case_steps.h"
#include "tests/harness/files.h"
#include "tests/platform/fake_frontend.h"

namespace dostest {

struct Run {
  enum class Kind { loader, steps, lines };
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

struct Case {
  using Check = std::function<void(const Seen&, const fs::path& drive)>;
  Case(std::string n, std::vector<Run> r, Check c, std::string clean = "cmd TERMINATE MIRTAX",
       std::string notInMode7 = "")
      : name(std::move(n)),
        runs(std::move(r)),
        check(std::move(c)),
        cleanup(std::move(clean)),
        notOnHostInMode7(std::move(notInMode7)) {}

  std::string name;
  std::vector<Run> runs;
  // Checks what the runs left; `drive` is the folder that was C:.
  Check check;
  // What the DOS session runs after the case, so that the next one starts
  // without a resident loader.
  std::string cleanup;
  // Why the case cannot be the same on the host in mode 7; empty when it is.
  std::string notOnHostInMode7;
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

// ---- The files of drive C: ----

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

// ---- On the host: the host loader on an in-process PC ----

// The Machine of case_steps.h on the PC, for the program that runs now.
class HostMachine {
 public:
  HostMachine(pc::Pc& pc, const fs::path& drive, std::string& out)
      : pc_(pc), drive_(drive), out_(out) {}

  uint8_t peek(uint16_t segment, uint16_t offset) { return pc_.memory().byte(segment, offset); }
  void poke(uint16_t segment, uint16_t offset, uint8_t value) {
    pc_.memory().setByte(segment, offset, value);
  }
  void video(uint16_t ax, uint16_t bx, uint16_t dx) {
    pc::Regs r = callerRegisters();
    r.ax = ax;
    r.bx = bx;
    r.dx = dx;
    pc_.interrupt(0x10, r);
  }
  void printer(uint16_t ax, uint16_t dx) {
    pc::Regs r = callerRegisters();
    r.ax = ax;
    r.dx = dx;
    pc_.interrupt(0x17, r);
  }
  uint16_t largestFreeBlock() {
    pc::Regs r = callerRegisters();
    r.ax = 0x4A00;
    r.bx = 0x1000;
    pc_.interrupt(0x21, r);
    r = callerRegisters();
    r.ax = 0x4800;
    r.bx = 0xFFFF;
    pc_.interrupt(0x21, r);
    return r.bx;
  }
  void hookVideo(bool on) {
    if (on) {
      const pc::FarPtr previous = pc_.vector(0x10);
      hook_ = pc_.addHandler([this, previous](pc::Regs& r) { pc_.callFar(previous, r); },
                             pc_.dos().currentPsp());
      previous_ = previous;
      pc_.setVector(0x10, hook_);
    } else {
      pc_.setVector(0x10, previous_);
      pc_.removeHandler(hook_);
    }
  }
  // Copies the file of drive C: into the program's memory, at its prefix +
  // 8000h, as a DOS program would read it into a buffer of its own.
  bool loadFile(const char* name, unsigned size, uint16_t& segment, uint16_t& offset) {
    std::string bytes = harness::readFile(drive_ / std::string(name, size));
    if (bytes.empty()) return false;
    segment = pc_.dos().currentPsp();
    offset = 0x8000;
    for (size_t i = 0; i < bytes.size() && i < 4096; ++i)
      pc_.memory().setByte(segment, uint16_t(offset + i), uint8_t(bytes[i]));
    return true;
  }
  void write(const char* text, unsigned size) { out_.append(text, size); }

 private:
  // The registers of a .COM program: every segment its prefix, the stack at
  // the top of its 64 KiB.
  pc::Regs callerRegisters() {
    pc::Regs r;
    uint16_t psp = pc_.dos().currentPsp();
    r.cs = r.ds = r.es = r.ss = psp;
    r.sp = 0xFFFE;
    return r;
  }

  pc::Pc& pc_;
  fs::path drive_;
  pc::FarPtr hook_{}, previous_{};
  std::string& out_;
};

// Runs the case on a fresh PC with `adapter`, drive C: being `drive`.
inline Seen runOnHost(const Case& c, const fs::path& drive, pc::Adapter adapter) {
  pc::Settings settings;
  settings.adapter = adapter;
  settings.driveC = drive.string();
  pc::testing::FakeFrontEnd frontEnd;
  pc::Pc pc(settings, frontEnd);
  mirtax::setMachine(pc);
  Seen seen;
  std::vector<bool> ended;
  for (const Run& run : c.runs) {
    const bool loader = run.kind == Run::Kind::loader;
    std::optional<uint16_t> psp =
        pc.dos().createProcess(loader                         ? "C:\\MIRTAX.COM"
                               : run.kind == Run::Kind::lines ? "C:\\LINES.COM"
                                                              : "C:\\T.COM",
                               loader ? run.text : "");
    if (!psp) {
      ADD_FAILURE() << "no memory for run " << run.text;
      break;
    }
    std::string out;
    try {
      pc::ProcessResult result = pc.dos().runProcess(*psp, [&](pc::Pc& p) {
        if (loader) {
          mirtax::setMachine(p);
          return mirtax::startLoader(mirtax::executeCommand);
        }
        HostMachine m(p, drive, out);
        if (run.kind == Run::Kind::lines) {
          ordinaryOutput(m, 2000);
          runStep(m, Text{"show lines", 10});
        } else {
          runSteps(m, run.text.data(), unsigned(run.text.size()), [] {});
        }
        writeText(m, "end\r\n");
        return 0;
      });
      if (loader) seen.loaderCodes.push_back(result.code);
    } catch (const pc::MachineStop&) {
      ADD_FAILURE() << "the PC stopped (a wait for keys that never come) in: " << run.text;
    }
    if (!loader) {
      size_t before = seen.programsEnded;
      readResults(out, seen);
      ended.push_back(seen.programsEnded > before);
    }
  }
  mirtax::uninstallChannel();
  checkRuns(c, ended, seen, adapter == pc::Adapter::mono ? 7 : 3);
  return seen;
}

// ---- In DOSBox: build/MIRTAX.COM and the DOS test programs ----

const fs::path kMirtaxCom = kBinaryDir / "MIRTAX.COM";
const fs::path kDosPrograms = kBinaryDir / "dos_programs";

// Why the DOS side cannot run here; empty when it can.
inline std::string dosSideMissing() {
  if (!fs::exists(kDosPrograms / "T.COM"))
    return "the DOS test programs are not built: the compiler cannot build 16-bit code";
  if (!fs::exists(kMirtaxCom)) return kMirtaxCom.string() + " is not built";
  if (dosBoxProgram().empty()) return "dosbox is not installed (scripts/setup installs it)";
  return "";
}

inline std::string dosName(size_t caseNumber, const std::string& what) {
  std::string number = std::to_string(caseNumber);
  return "C" + std::string(number.size() < 2 ? 2 - number.size() : 0, '0') + number + what;
}

inline std::string withDosLineEnds(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Writes the batch file and the case files of `cases` into `drive`, with the
// loader and the test programs.
inline void writeDosSession(const std::vector<Case>& cases, const fs::path& drive) {
  fs::copy_file(kMirtaxCom, drive / "MIRTAX.COM", fs::copy_options::overwrite_existing);
  for (const char* program : {"T.COM", "LINES.COM"})
    fs::copy_file(kDosPrograms / program, drive / program, fs::copy_options::overwrite_existing);
  std::string batch = "@ECHO OFF\n";
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    batch += "REM " + c.name + "\nCLS\n";
    for (size_t j = 0; j < c.runs.size(); ++j) {
      const Run& run = c.runs[j];
      std::string file = dosName(i + 1, "R" + std::to_string(j + 1));
      switch (run.kind) {
        case Run::Kind::loader:
          batch += "MIRTAX " + run.text + "\n";
          batch += "IF ERRORLEVEL 1 ECHO " + file + ">>CODES.TXT\n";
          break;
        case Run::Kind::steps:
          harness::writeFile(drive / (file + ".TXT"), withDosLineEnds(run.text));
          batch += "T " + file + ".TXT " + file + ".OUT\n";
          break;
        case Run::Kind::lines:
          batch += "LINES " + file + ".OUT\n";
          break;
      }
    }
    std::string cleanup = dosName(i + 1, "X");
    harness::writeFile(drive / (cleanup + ".TXT"), withDosLineEnds(c.cleanup));
    batch += "T " + cleanup + ".TXT " + cleanup + ".OUT\n";
  }
  batch += "EXIT\n";
  harness::writeFile(drive / "RUN.BAT", withDosLineEnds(batch));
}

// What case number `caseNumber` (from 1) of a DOS session left in `drive`;
// `ended` says which of its programs got to their end.
inline Seen readDosCase(const Case& c, size_t caseNumber, const fs::path& drive,
                        std::vector<bool>& ended) {
  Seen seen;
  std::string codes = harness::readFile(drive / "CODES.TXT");
  for (size_t j = 0; j < c.runs.size(); ++j) {
    std::string file = dosName(caseNumber, "R" + std::to_string(j + 1));
    if (c.runs[j].kind == Run::Kind::loader) {
      seen.loaderCodes.push_back(codes.find(file) == std::string::npos ? 0 : 1);
      continue;
    }
    size_t before = seen.programsEnded;
    readResults(harness::readFile(drive / (file + ".OUT")), seen);
    ended.push_back(seen.programsEnded > before);
  }
  return seen;
}

}  // namespace dostest
