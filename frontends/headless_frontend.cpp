/*
 * Plays a key script into the BIOS keyboard as the program asks for keys. A blocking wait, a poll
 * and a quiet child each settle first whether an idle step is over, then call typeNext, which
 * moves the shared position next_ forward. When no step is left, the first two end the run by
 * throwing MachineStop, while childQuiet answers -1.
 */
#include "frontends/headless_frontend.h"

#include <cstdio>
#include <utility>

#include "frontends/dump.h"
#include "platform/bios.h"
#include "platform/host/signals.h"
#include "platform/pc.h"

namespace pc {

HeadlessFrontEnd::HeadlessFrontEnd(std::vector<ScriptStep> script, std::string dumpPath)
    : script_(std::move(script)), dumpPath_(std::move(dumpPath)) {}

void HeadlessFrontEnd::tick(Pc&) {
  if (int sig = signals::takeTermination()) throw MachineStop{MachineStop::Reason::signal, sig};
}

bool HeadlessFrontEnd::atIdle() const {
  return next_ < script_.size() && script_[next_].kind == ScriptStep::Kind::idle;
}

// A program that waits at a blocking read, or a quiet child, is idle already.
void HeadlessFrontEnd::waitForKey(Pc& pc) {
  if (atIdle()) ++next_;
  if (typeNext(pc) == Typed::scriptEnd) endOfKeys();
}

void HeadlessFrontEnd::pollKey(Pc& pc, bool quiet) {
  if (!quiet) return;
  if (atIdle()) {
    // The first 9999 quiet polls at an idle step return here. The 10000th resets the count for the
    // next such step and goes on to type in the same call.
    if (++idlePolls_ < kIdlePolls) return;
    idlePolls_ = 0;
    ++next_;
  }
  if (typeNext(pc) == Typed::scriptEnd) endOfKeys();
}

int HeadlessFrontEnd::childQuiet(Pc& pc, int quietMs) {
  // A child quiet for 30 ms gives 70, the time still to wait.
  if (quietMs < kChildQuietMs) return kChildQuietMs - quietMs;
  if (atIdle()) ++next_;
  return typeNext(pc) == Typed::scriptEnd ? -1 : kChildQuietMs;
}

HeadlessFrontEnd::Typed HeadlessFrontEnd::typeNext(Pc& pc) {
  for (; next_ < script_.size(); ++next_) {
    const ScriptStep& step = script_[next_];
    switch (step.kind) {
      case ScriptStep::Kind::key:
        // With the ring full next_ stays put, so the next call tries the same key again.
        if (!pc.bios().pushKey(step.value)) return Typed::ringFull;
        ++next_;
        return Typed::key;
      case ScriptStep::Kind::toggleShift:
        pc.bios().setShiftFlags(uint8_t(pc.bios().shiftFlags() ^ step.value));
        break;
      case ScriptStep::Kind::dump:
        intermediateDump(pc);
        break;
      case ScriptStep::Kind::idle:
        return Typed::idle;
    }
  }
  return Typed::scriptEnd;
}

void HeadlessFrontEnd::endOfKeys() {
  throw MachineStop{MachineStop::Reason::keysExhausted};
}

void HeadlessFrontEnd::intermediateDump(Pc& pc) {
  // Counted even when no dump file is set, so the numbering follows the steps reached.
  ++dumps_;
  if (dumpPath_.empty()) return;
  std::string error;
  std::string path = dumpPath_ + "." + std::to_string(dumps_);
  if (!writeDumpFile(path, formatDump(pc, "dump " + std::to_string(dumps_)), error))
    std::fprintf(stderr, "%s\n", error.c_str());
}

}  // namespace pc
