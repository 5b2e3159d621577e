// The PC: memory, interrupt vectors with C++ handlers, ports, clock and
// speaker, and the BIOS and DOS services installed in its vectors. One Pc per
// host process; programs receive it explicitly.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/memory.h"
#include "platform/registers.h"
#include "platform/settings.h"

namespace pc {

class Bios;
class Dos;
class ChildInput;
class FrontEnd;
class KeyInput;
class ScreenDisplay;
class Speaker;
class TimeSource;

// An interrupt handler or far-called routine. It receives the caller's registers
// and leaves in them what the caller gets back.
using Handler = std::function<void(Regs&)>;

// Thrown by the services that end a DOS process (21h/4Ch, 21h/00h, 21h/31h,
// int 20h) and caught where that process was started.
struct ProcessEnd {
  uint16_t psp = 0;         // the process that ends
  uint8_t code = 0;         // its return code
  bool resident = false;    // terminate and stay resident
  uint16_t paragraphs = 0;  // memory kept when resident
};

// Thrown when the whole machine stops before the program ends.
struct MachineStop {
  enum class Reason { keysExhausted, signal } reason;
  int signal = 0;
};

struct Tone {
  uint32_t frequency = 0;
  uint32_t ms = 0;
};

class Pc {
 public:
  // Boots the machine: vector table, BIOS data area, video mode for the
  // adapter, DOS with its memory arena.
  Pc(const Settings& settings, FrontEnd& frontEnd);
  ~Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  Memory& memory() { return memory_; }
  const Memory& memory() const { return memory_; }
  const Settings& settings() const { return settings_; }
  // The parts of the front end, as the services call them.
  ScreenDisplay& display() { return display_; }
  KeyInput& keyInput() { return keyInput_; }
  ChildInput& childInput() { return childInput_; }
  Bios& bios() { return *bios_; }
  Dos& dos() { return *dos_; }

  // --- Vectors and handlers ---
  FarPtr vector(uint8_t n) const;
  void setVector(uint8_t n, FarPtr entry);
  // Gives a handler an entry address (at `entry` when given, else a fresh one in
  // the handler area) and returns it. `ownerPsp` names the program whose code
  // it is (0 for the BIOS and DOS): a ProcessEnd for that program raised inside
  // the handler while another program runs ends the owner only, and the call
  // returns to its caller.
  FarPtr addHandler(Handler handler, uint16_t ownerPsp = 0, std::optional<FarPtr> entry = {});
  void removeHandler(FarPtr entry);
  bool isHandler(FarPtr entry) const;
  // A video handler that hands some teletype calls on unchanged may say so:
  // the check answers whether every character of `run`, written with teletype
  // calls now, would go on unchanged, one call each, and to which entry. The
  // console then writes such runs as the BIOS would, without the calls (their
  // effect is the same). Removing the handler removes its check.
  using PlainRunCheck = bool (*)(std::string_view run, FarPtr& passedTo);
  void setPlainRunCheck(FarPtr entry, PlainRunCheck check);
  PlainRunCheck plainRunCheck(FarPtr entry) const;
  // Calls the handler that vector n points at.
  void interrupt(uint8_t n, Regs& regs);
  // Calls the handler at a far address, as a chaining handler does with the
  // vector it found. An address without a handler returns at once.
  void callFar(FarPtr entry, Regs& regs);

  // --- Ports ---
  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);

  // --- Clock and speaker ---
  // Milliseconds since boot; virtual (advanced only by delays and tones) when
  // the front end says so.
  uint64_t now() const;
  void delay(uint32_t ms);
  // Host time of day in milliseconds since midnight, plus the virtual time.
  uint64_t timeOfDayMs() const;
  void tone(uint32_t frequency, uint32_t ms);
  // The bell of teletype output (BEL): recorded and sounded like a tone, but
  // nothing waits for it, as a terminal never waits for its bell (a virtual
  // clock still moves on by its length).
  void bell(uint32_t frequency, uint32_t ms);
  // The tones played, oldest first; at most the last kToneRecord of them.
  static constexpr size_t kToneRecord = 4096;
  const std::vector<Tone>& tones() const { return tones_; }

  // --- The front end's turn ---
  // Lets the front end draw and act on signals, at every service call. Not
  // while a stop already unwinds the program, nor while a StopHold is held: a
  // destructor that gives back what it holds (a memory block, open files)
  // calls services too, and a stop thrown there would abort the whole run. A
  // signal stays pending until the next call outside.
  void tick();
  class StopHold {
   public:
    explicit StopHold(Pc& pc) : pc_(pc) { ++pc_.stopHolds_; }
    ~StopHold() { --pc_.stopHolds_; }
    StopHold(const StopHold&) = delete;
    StopHold& operator=(const StopHold&) = delete;

   private:
    Pc& pc_;
  };

  // --- Activity, for the headless key release rule ---
  // Counts every service call (interrupts, ports, delays); the keyboard's quiet
  // rule allows for the poll's own call.
  uint64_t activity() const { return activity_; }
  void noteActivity() { ++activity_; }

  // --- Messages for the host ---
  // Lines the program leaves for the host's standard error, written once the
  // machine has ended and the terminal is back (a compiler's FILE:LINE errors).
  void tellHost(std::string_view line) { hostMessages_.emplace_back(line); }
  const std::vector<std::string>& hostMessages() const { return hostMessages_; }

  // --- Screen ---
  // B000h in mode 7, B800h otherwise.
  uint16_t textSegment() const;
  // A PC's screen keeps what was last on it after a program ends; a program
  // whose last output is meant to be read asks the host's terminal to keep it
  // too once the machine has ended.
  void keepScreenAfterEnd() { keepScreen_ = true; }
  bool keepsScreenAfterEnd() const { return keepScreen_; }

 private:
  struct HandlerEntry {
    Handler handler;
    // The same handler when it is a plain function, called without going
    // through std::function.
    void (*direct)(Regs&);
    uint16_t owner;
  };
  // Every console character is a call: the last entries looked up, by address,
  // holding what a call needs so that it does not have to reach the entry.
  struct CachedHandler {
    uint32_t packedEntry = 0;
    uint16_t owner = 0;
    void (*direct)(Regs&) = nullptr;
    HandlerEntry* entry = nullptr;
  };
  void recordTone(uint32_t frequency, uint32_t ms);
  const CachedHandler* findHandler(uint32_t packedEntry);
  const CachedHandler* cacheHandler(uint32_t packedEntry);
  static constexpr size_t kCachedHandlers = 16;
  static constexpr size_t cacheSlot(uint32_t packedEntry) {
    return (packedEntry ^ (packedEntry >> 16)) % kCachedHandlers;
  }
  // An empty slot holds an address that belongs in the next slot, so that a
  // lookup needs one comparison.
  void forgetCachedHandlers() {
    for (size_t i = 0; i < kCachedHandlers; ++i)
      handlerCache_[i] = {uint32_t((i + 1) % kCachedHandlers), 0, nullptr, nullptr};
  }
  void callResidentHandler(const CachedHandler& found, Regs& regs);
  // Counts the calls under way; the outermost one to return frees the
  // handlers retired meanwhile.
  struct CallDepth {
    Pc& pc;
    explicit CallDepth(Pc& p) : pc(p) { ++pc.callDepth_; }
    ~CallDepth() {
      if (--pc.callDepth_ == 0) pc.retiredHandlers_.clear();
    }
    CallDepth(const CallDepth&) = delete;
    CallDepth& operator=(const CallDepth&) = delete;
  };

  Settings settings_;
  ScreenDisplay& display_;
  KeyInput& keyInput_;
  ChildInput& childInput_;
  TimeSource& timeSource_;
  Speaker& speaker_;
  Memory memory_;
  std::unordered_map<uint32_t, std::unique_ptr<HandlerEntry>> handlers_;
  std::unordered_map<uint32_t, PlainRunCheck> plainRunChecks_;
  // A handler removed while calls are running (a program taking itself out of
  // memory from inside its own handler) lives until the outermost call returns.
  std::vector<std::unique_ptr<HandlerEntry>> retiredHandlers_;
  int callDepth_ = 0;
  int stopHolds_ = 0;
  std::array<CachedHandler, kCachedHandlers> handlerCache_{};
  uint16_t nextHandlerOffset_ = 0;
  std::vector<Tone> tones_;
  std::vector<std::string> hostMessages_;
  uint64_t activity_ = 0;
  bool keepScreen_ = false;
  uint8_t retracePhase_ = 0;
  uint64_t virtualMs_ = 0;
  uint64_t bootRealMs_ = 0;
  uint64_t bootTimeOfDayMs_ = 0;
  std::unique_ptr<Bios> bios_;
  std::unique_ptr<Dos> dos_;
};

}  // namespace pc
