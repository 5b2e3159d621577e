// The one handler of the loader's internal failures: it names the failure,
// takes the loader out of the interrupt chain, waits for Enter and ends the
// current DOS process (the loader at start-up, the program that sent the
// command while resident).
#pragma once
#include <cstdint>

namespace mirtax {

// Error numbers: class in the high byte, code within the class in the low.
namespace failureClass {
constexpr uint8_t inputOutput = 1;  // the low byte is the file result code
constexpr uint8_t runTime = 2;      // the loader's own code went wrong
}  // namespace failureClass

constexpr uint16_t errorNumber(uint8_t failureClass, uint8_t code) {
  return uint16_t(failureClass << 8 | code);
}

using FailureHandler = void (*)(uint16_t error, uint16_t location);

// Start-up installs criticalErrorReport; until then failures go nowhere.
void setFailureHandler(FailureHandler handler);
// What the loader's code calls when it finds itself failing.
void internalFailure(uint16_t error, uint16_t location);

// Writes "MIRTAX CRITICAL ERROR # eeee AT PROGRAM LOCATION llll", puts the
// saved vector back, reads a line and ends the current process with code 0.
void criticalErrorReport(uint16_t error, uint16_t location);

}  // namespace mirtax
