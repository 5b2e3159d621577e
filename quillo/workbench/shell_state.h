// What the editing shell keeps while the workbench runs and the status row,
// the help panel and the line renderer read.
#pragma once
#include <cstdint>

#include "platform/text.h"

namespace quillo {

struct ShellState {
  bool framed = true;  // the editor in a frame with the help panel below it
  pc::Line panelLine;  // the line the help panel was last built from
  // The status callback does its work on one poll in pollInterval + 2.
  uint16_t pollCount = 0;
  uint16_t pollInterval = 2500;
  pc::BoundedString<8> lastClock;  // " HH:MM " as last shown
};

ShellState& Shell();

}  // namespace quillo
