// What a front end does for the PC, in the narrow parts the PC calls: a
// display that shows its screen, key input that brings keys into the BIOS
// keyboard ring, the input hooks of the exec loop while a child runs, the
// time source that says whether the clock is virtual, and the speaker.
// The terminal and headless front ends (frontends/) implement all of them.
#pragma once
#include <cstdint>

namespace pc {

class Pc;

class ScreenDisplay {
 public:
  virtual ~ScreenDisplay() = default;
  // Take over the terminal (raw mode, alternate screen) / give it back. stop()
  // may be called more than once and from any way out.
  virtual void start(Pc&) {}
  virtual void stop(Pc&) {}
  // Called from service calls: draw a frame if one is due, act on signals
  // (a termination signal throws MachineStop).
  virtual void tick(Pc&) {}
  // The machine has nothing to do for now: the exec loop is about to wait for
  // its child, or a program pauses (a delay: `pausing`) and wants what it drew
  // to be seen. Returns how many milliseconds may pass before the front end
  // wants to be called again, or -1.
  virtual int idle(Pc&, bool /*pausing*/) { return -1; }
};

class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // A blocking keyboard read found the ring empty: put at least one key into
  // it, or throw MachineStop when no key will ever come.
  virtual void waitForKey(Pc&) = 0;
  // A keyboard poll found the ring empty. `quiet` is true when the poll before
  // found none either and nothing in the machine changed in between.
  virtual void pollKey(Pc&, bool quiet) = 0;
  // True when a scripted run has no keys left to type.
  virtual bool keysExhausted() const { return false; }
};

// Input while a child process runs (the exec loop).
class ChildInput {
 public:
  virtual ~ChildInput() = default;
  // A host descriptor with user input to watch, or -1.
  virtual int inputFd() const { return -1; }
  // inputFd() is readable: read it and put the keys into the ring.
  virtual void inputReady(Pc&) {}
  // The child has written nothing for `quietMs` milliseconds (counted from
  // when its processes last ran, for up to 5 s); the front end may type keys. Returns how many
  // milliseconds the loop may wait before calling again, or -1 for as long as it likes.
  virtual int childQuiet(Pc&, int /*quietMs*/) { return -1; }
};

class TimeSource {
 public:
  virtual ~TimeSource() = default;
  // The clock is virtual: delays and tones take no real time.
  virtual bool virtualClock() const { return false; }
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void tone(uint32_t /*frequency*/, uint32_t /*ms*/) {}
};

// A whole front end: every part in one object.
class FrontEnd : public ScreenDisplay,
                 public KeyInput,
                 public ChildInput,
                 public TimeSource,
                 public Speaker {};

}  // namespace pc
