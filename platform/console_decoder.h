// Splits console output into what it means: characters to show (UTF-8
// decoded to code page 437; a byte outside valid UTF-8 stands for itself),
// control bytes to act on, and escape sequences. OSC, DCS and similar strings
// and sequences that break the grammar are swallowed here.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

// "ESC [ marker params intermediate final" as it arrived.
struct ControlSequence {
  static constexpr uint8_t maxParams = 16;  // later ones are dropped

  std::array<uint16_t, maxParams> params{};  // empty ones are 0; values saturate
  uint8_t count = 0;                         // parameters given (0 for none)
  char marker = 0;                           // '<', '=', '>' or '?' right after the bracket, or 0
  char intermediate = 0;                     // a byte 20h-2Fh before the final one, or 0
  char final = 0;

  // Parameter i, or `fallback` when it is missing or 0.
  uint16_t param(size_t i, uint16_t fallback) const {
    return (i < count && params[i] != 0) ? params[i] : fallback;
  }
};

// What the decoded output asks for.
class ConsoleSink {
 public:
  // A code page 437 character to show as its glyph.
  virtual void showCharacter(uint8_t code) = 0;
  // A byte the console acts on: NUL, BEL, BS, TAB, LF or CR.
  virtual void control(uint8_t byte) = 0;
  virtual void controlSequence(const ControlSequence& seq) = 0;
  // "ESC final" without intermediate bytes (ESC 7, ESC 8, ...).
  virtual void escape(char final) = 0;

 protected:
  ~ConsoleSink() = default;
};

class ConsoleDecoder {
 public:
  // True when the next printable ASCII byte would simply be shown: no escape
  // sequence and no UTF-8 sequence is under way.
  bool idle() const { return state_ == State::ground && pendingCount_ == 0; }

  void feed(uint8_t byte, ConsoleSink& sink);

 private:
  enum class State : uint8_t {
    ground,
    escape,              // after ESC
    escapeIntermediate,  // ESC and bytes 20h-2Fh: swallowed up to the final byte
    csi,                 // ESC [
    csiIgnore,           // a malformed control sequence, swallowed up to its final byte
    string,              // OSC, DCS, SOS, PM, APC: up to BEL or ESC backslash
    stringEscape,        // ESC inside a string
  };

  void ground(uint8_t byte, ConsoleSink& sink);
  void text(uint8_t byte, ConsoleSink& sink);
  void flushPending(ConsoleSink& sink);
  // A C0 byte inside a sequence: ESC starts a new one, CAN and SUB end it,
  // line controls still act, the rest are dropped.
  void controlInside(uint8_t byte, ConsoleSink& sink);
  void escapeByte(uint8_t byte, ConsoleSink& sink);
  void csiByte(uint8_t byte, ConsoleSink& sink);

  State state_ = State::ground;
  std::array<uint8_t, 4> pending_{};  // an unfinished UTF-8 sequence
  uint8_t pendingCount_ = 0;
  ControlSequence seq_;
  uint8_t paramIndex_ = 0;
  bool paramSeen_ = false;
};

}  // namespace pc
