// A stop the front end raises (a termination signal) ends the program at a
// service call, but never inside code that gives back what it holds: there it
// waits for the next call outside, so that a destructor is not ended halfway
// and the run is not aborted.
#include <gtest/gtest.h>

#include "platform/pc.h"
#include "platform/registers.h"
#include "tests/platform/fake_frontend.h"

namespace pc {
namespace {

// A front end that stops the machine at its next turn once `stopping` is set,
// as a termination signal does.
class StoppingFrontEnd : public testing::FakeFrontEnd {
 public:
  bool stopping = false;
  void tick(Pc&) override {
    if (!stopping) return;
    stopping = false;
    throw MachineStop{MachineStop::Reason::signal, 15};
  }
};

void getDosVersion(Pc& machine) {
  Regs r;
  r.ax = 0x3000;
  machine.interrupt(0x21, r);
}

class StopHolds : public ::testing::Test {
 protected:
  StoppingFrontEnd fe;
  Settings settings;
  Pc machine{settings, fe};
};

TEST_F(StopHolds, AStopComesAtTheNextServiceCall) {
  fe.stopping = true;
  EXPECT_THROW(getDosVersion(machine), MachineStop);
}

TEST_F(StopHolds, AHeldStopWaitsForTheFirstCallOutsideTheHold) {
  fe.stopping = true;
  {
    Pc::StopHold hold(machine);
    EXPECT_NO_THROW(getDosVersion(machine));
    EXPECT_NO_THROW(getDosVersion(machine));
  }
  EXPECT_THROW(getDosVersion(machine), MachineStop);
}

// What a destructor does while a stop unwinds the program: its own service
// calls go through even when the front end has another stop to raise.
struct GivesBackAtTheEnd {
  Pc& machine;
  bool& done;
  ~GivesBackAtTheEnd() {
    getDosVersion(machine);
    done = true;
  }
};

TEST_F(StopHolds, ServicesCalledWhileAStopUnwindsDoNotStopAgain) {
  bool done = false;
  try {
    GivesBackAtTheEnd scope{machine, done};
    fe.stopping = true;
    getDosVersion(machine);  // throws; the destructor runs during the unwinding
    fe.stopping = true;      // not reached
  } catch (const MachineStop&) {
  }
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace pc
