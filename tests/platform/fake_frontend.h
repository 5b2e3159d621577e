// A front end for in-process tests: keys come from a queue, the clock is
// virtual, nothing is drawn.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/bios.h"
#include "platform/frontend.h"
#include "platform/pc.h"

namespace pc::testing {

class FakeFrontEnd : public FrontEnd {
 public:
  std::deque<uint16_t> keys;  // key words still to type
  int waits = 0, polls = 0, quietPolls = 0;
  // Called at every pause (a delay), where a terminal shows the screen.
  std::function<void(Pc&)> onPause;

  void waitForKey(Pc& pc) override {
    ++waits;
    if (keys.empty()) throw MachineStop{MachineStop::Reason::keysExhausted};
    type(pc);
  }
  void pollKey(Pc& pc, bool quiet) override {
    ++polls;
    if (!quiet) return;
    ++quietPolls;
    if (keys.empty()) throw MachineStop{MachineStop::Reason::keysExhausted};
    type(pc);
  }
  int childQuiet(Pc& pc, int quietMs) override {
    if (keys.empty()) return -1;
    if (quietMs < 100) return 100 - quietMs;
    type(pc);
    return 100;
  }
  int idle(Pc& pc, bool pausing) override {
    if (pausing && onPause) onPause(pc);
    return -1;
  }
  bool keysExhausted() const override { return keys.empty(); }
  bool virtualClock() const override { return true; }

 private:
  void type(Pc& pc) {
    pc.bios().pushKey(keys.front());
    keys.pop_front();
  }
};

}  // namespace pc::testing
