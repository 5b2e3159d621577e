// A front end for unattended runs of a program on the PC (fuzz targets,
// benchmarks): nobody at the keyboard, so every wait for a key gets Esc and
// polls find none; the clock is virtual, so pauses cost nothing.
#pragma once
#include <cstdint>

#include "platform/bios.h"
#include "platform/frontend.h"
#include "platform/pc.h"

namespace harness {

class EscFrontEnd : public pc::FrontEnd {
 public:
  void waitForKey(pc::Pc& pc) override { pc.bios().pushKey(kEsc); }
  void pollKey(pc::Pc&, bool) override {}
  bool virtualClock() const override { return true; }

 private:
  static constexpr uint16_t kEsc = 0x011B;
};

}  // namespace harness
