/*
 * A state machine that takes one byte at a time and calls the sink for each thing it recognises.
 * Plain text passes through a small buffer that holds an unfinished UTF-8 sequence; ESC leads into
 * the escape states, where parameters gather until a final byte arrives. The state and the buffer
 * are brought up to date before the sink is called, because the sink may feed this decoder again
 * from inside the call.
 */
#include "platform/console_decoder.h"

#include <algorithm>
#include <string_view>

#include "platform/cp437.h"

namespace pc {

namespace {

constexpr uint8_t kEsc = 0x1B, kCan = 0x18, kSub = 0x1A, kBel = 0x07, kDel = 0x7F;

// The bytes the console acts on rather than shows.
bool isActedOn(uint8_t byte) {
  return byte == 0x00 || byte == 0x07 || byte == 0x08 || byte == 0x09 || byte == 0x0A ||
         byte == 0x0D;
}

bool startsString(uint8_t byte) {
  return byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_';
}

}  // namespace

// Ground and string states treat control bytes in their own way, so they are served first. The
// remaining states share the handling of C0 bytes and DEL below and differ only from 20h up.
void ConsoleDecoder::feed(uint8_t byte, ConsoleSink& sink) {
  switch (state_) {
    case State::ground:
      ground(byte, sink);
      return;
    case State::string:
      if (byte == kBel || byte == kCan || byte == kSub) state_ = State::ground;
      if (byte == kEsc) state_ = State::stringEscape;
      return;
    case State::stringEscape:
      if (byte == '\\') {
        state_ = State::ground;
        return;
      }
      // No return here: in "ESC ] text ESC [" the bracket goes on to escapeByte and opens a
      // control sequence.
      state_ = State::escape;
      break;  // the byte after ESC starts a new sequence
    default:
      break;
  }
  if (byte < 0x20) {
    controlInside(byte, sink);
    return;
  }
  if (byte == kDel) return;
  switch (state_) {
    case State::escape:
      escapeByte(byte, sink);
      return;
    case State::escapeIntermediate:
      if (byte >= 0x20 && byte <= 0x2F) return;
      state_ = State::ground;
      // A byte from 80h up cannot be a final byte, so it counts as text; an ASCII one is the final
      // byte and is swallowed, as the B of "ESC ( B".
      if (byte >= 0x80) ground(byte, sink);
      return;
    case State::csi:
      csiByte(byte, sink);
      return;
    case State::csiIgnore:
      if (byte >= 0x40 && byte <= 0x7E) state_ = State::ground;
      return;
    default:
      return;
  }
}

void ConsoleDecoder::ground(uint8_t byte, ConsoleSink& sink) {
  if (byte >= 0x80) {
    text(byte, sink);
    return;
  }
  // An ASCII byte proves that the waiting sequence is broken. Its bytes must be shown first to
  // keep the order on the screen.
  if (pendingCount_ > 0) flushPending(sink);
  if (byte == kEsc) {
    state_ = State::escape;
  } else if (isActedOn(byte)) {
    sink.control(byte);
  } else {
    sink.showCharacter(byte);  // printable, DEL, and the other C0 bytes show their glyphs
  }
}

// On return the buffer is empty or holds a valid unfinished prefix of at most three bytes, so the
// next byte fits in the four places. With E2 82 waiting, C3 makes the sequence invalid: E2 and 82
// are shown by value and C3 stays as a new start.
void ConsoleDecoder::text(uint8_t byte, ConsoleSink& sink) {
  pending_[pendingCount_++] = byte;
  while (pendingCount_ > 0) {
    bool incomplete = false;
    std::string_view bytes(reinterpret_cast<const char*>(pending_.data()), pendingCount_);
    auto step = cp437::decodeUtf8(bytes, &incomplete);
    if (!step && incomplete) return;
    uint8_t code = pending_[0];
    size_t used = 1;
    if (step) {
      code = cp437::fromUnicode(step->cp).value_or(uint8_t('?'));
      used = step->length;
    }
    // Take the bytes off before showing: showing may feed this decoder again.
    std::copy(pending_.begin() + used, pending_.begin() + pendingCount_, pending_.begin());
    pendingCount_ = uint8_t(pendingCount_ - used);
    sink.showCharacter(code);
  }
}

void ConsoleDecoder::flushPending(ConsoleSink& sink) {
  // An unfinished sequence cut short: each of its bytes stands for itself.
  while (pendingCount_ > 0) {
    uint8_t code = pending_[0];
    std::copy(pending_.begin() + 1, pending_.begin() + pendingCount_, pending_.begin());
    --pendingCount_;
    sink.showCharacter(code);
  }
}

void ConsoleDecoder::controlInside(uint8_t byte, ConsoleSink& sink) {
  if (byte == kEsc) {
    state_ = State::escape;  // a new sequence replaces the unfinished one
  } else if (byte == kCan || byte == kSub) {
    state_ = State::ground;
  } else if (isActedOn(byte) && byte != 0x00) {
    // The state is left alone, so a line feed between "ESC [ 3" and "1m" acts at once and the
    // sequence still completes as 31.
    sink.control(byte);  // as a terminal does, line controls act even inside a sequence
  }
}

void ConsoleDecoder::escapeByte(uint8_t byte, ConsoleSink& sink) {
  if (byte == '[') {
    state_ = State::csi;
    // csiByte adds to these fields digit by digit, so leftovers of the last sequence would run
    // into the new one.
    seq_ = ControlSequence{};
    paramIndex_ = 0;
    paramSeen_ = false;
  } else if (startsString(byte)) {
    state_ = State::string;
  } else if (byte >= 0x20 && byte <= 0x2F) {
    state_ = State::escapeIntermediate;
  } else if (byte <= 0x7E) {
    state_ = State::ground;
    sink.escape(char(byte));
  } else {
    state_ = State::ground;
    ground(byte, sink);
  }
}

void ConsoleDecoder::csiByte(uint8_t byte, ConsoleSink& sink) {
  if (byte >= '0' && byte <= '9') {
    // Parameters may not follow an intermediate byte; the rest is swallowed up to the final byte.
    if (seq_.intermediate != 0) {
      state_ = State::csiIgnore;
      return;
    }
    paramSeen_ = true;
    if (paramIndex_ < ControlSequence::maxParams) {
      // Computed in 32 bits and then capped: 99999 is stored as 65535 instead of wrapping to
      // 34463.
      uint32_t v = uint32_t(seq_.params[paramIndex_]) * 10 + (byte - '0');
      seq_.params[paramIndex_] = uint16_t(std::min<uint32_t>(v, 0xFFFF));
    }
  } else if (byte == ';' || byte == ':') {
    if (seq_.intermediate != 0) {
      state_ = State::csiIgnore;
      return;
    }
    paramSeen_ = true;
    // Stops at maxParams, where the digit branch no longer stores anything, so surplus parameters
    // vanish without touching the last one kept.
    if (paramIndex_ < ControlSequence::maxParams) ++paramIndex_;
  } else if (byte >= 0x3C && byte <= 0x3F) {
    if (paramSeen_ || seq_.marker != 0 || seq_.intermediate != 0) {
      state_ = State::csiIgnore;
      return;
    }
    seq_.marker = char(byte);
  } else if (byte >= 0x20 && byte <= 0x2F) {
    seq_.intermediate = char(byte);
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::ground;
    ControlSequence done = seq_;  // a copy: acting on it may feed this decoder again
    done.final = char(byte);
    // A separator alone counts as a parameter on each side. "ESC [ m" has count 0, but "ESC [ 1 ;
    // m" has count 2 with a 0 at the end, which for SGR resets the bold just set.
    done.count = paramSeen_ ? uint8_t(std::min<int>(paramIndex_ + 1, ControlSequence::maxParams))
                            : uint8_t(0);
    sink.controlSequence(done);
  } else {
    state_ = State::csiIgnore;
  }
}

}  // namespace pc
