// The host side of a case: the host loader and the case's steps, from the
// same source as the DOS test programs, on a fresh in-process PC.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "loader/channel.h"
#include "loader/interpreter.h"
#include "loader/machine.h"
#include "loader/startup.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "tests/dos/case_results.h"
#include "tests/dos/case_sessions.h"
#include "tests/dos/programs/case_steps.h"
#include "tests/harness/files.h"
#include "tests/platform/fake_frontend.h"

namespace dostest {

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
    if (run.kind == Run::Kind::child) {
      ADD_FAILURE() << "a DOS program cannot be the host loader's child";
      break;
    }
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

}  // namespace dostest
