// The BIOS services in the PC's vectors: video (int 10h), keyboard (int 16h),
// printer (int 17h), and the data area at 0040h they keep.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/registers.h"

namespace pc {

namespace host {
class PrinterOutput;
}

class Pc;

struct CursorPos {
  uint8_t row = 0, column = 0;  // 0-based, as the BIOS keeps them
};

class Bios {
 public:
  // Teletype output sounds this tone for BEL (07h).
  static constexpr uint32_t bellFrequency = 800;
  static constexpr uint32_t bellMs = 100;
  // Status bytes of int 17h: not busy and selected / busy with an I/O error.
  static constexpr uint8_t printerReady = 0x90;
  static constexpr uint8_t printerNotReady = 0x08;

  // Fills the data area and the equipment word for the adapter, sets the
  // adapter's text mode (7 on mono, 3 otherwise) and installs the vectors.
  explicit Bios(Pc& pc);
  ~Bios();
  Bios(const Bios&) = delete;
  Bios& operator=(const Bios&) = delete;

  // Where the BIOS's own handler for int 10h, 16h or 17h lies; {0, 0} for any
  // other vector. A vector that points elsewhere has been hooked.
  static FarPtr entry(uint8_t vector);

  // Brings the timer tick count at 0040h:006Ch (and the midnight flag at
  // 0070h) up to the time of day. Keyboard and printer calls do this first;
  // video calls do not, since every character of console output is one.
  void updateTicks();

  // --- Keyboard ring (0040h:001Eh, head 001Ah, tail 001Ch) ---
  bool pushKey(uint16_t keyWord);  // false when the ring is full
  std::optional<uint16_t> popKey();
  std::optional<uint16_t> peekKey() const;
  uint8_t shiftFlags() const;
  void setShiftFlags(uint8_t flags);

  // --- Video state, as the data area holds it ---
  uint8_t videoMode() const;
  uint8_t columns() const;
  uint8_t activePage() const;
  CursorPos cursor(uint8_t page) const;
  uint16_t cursorShape() const;  // start line in the high byte, end line in the low
  uint8_t modeControl() const;   // last value written to 3D8h/3B8h
  // Segment and offset of the active page's first cell.
  FarPtr activePageAddress() const;

  // --- Printer ---
  // Status byte of printer n (0-based): 90h with PCHOST_PRINTER set, not ready otherwise.
  uint8_t printerStatus(uint16_t printer) const;

  // The video service itself, for callers that have checked that vector 10h
  // still holds the BIOS's own entry (so no hook would see the call).
  void videoService(Regs& r) { video(r); }

 private:
  void video(Regs& r);
  void keyboard(Regs& r);
  void printer(Regs& r);

  // Video helpers (bios_video.cpp).
  void setMode(uint8_t al);
  void setActivePage(uint8_t page);
  void scroll(const Regs& r, bool up);
  void writeRepeated(const Regs& r, bool withAttribute);
  void teletype(uint8_t ch);
  void setCursor(uint8_t page, CursorPos pos);
  void readCursorInto(Regs& r) const;
  void readCellAtCursor(Regs& r);
  void setPalette(const Regs& r);

  // Keyboard helpers (bios_keyboard.cpp).
  void keepPollQuiet();
  void pollKeyboard(Regs& r);
  void readKeyUnattended(Regs& r);
  void peekKeyUnattended(Regs& r);
  bool noKeyWillCome() const;
  void readExtendedShiftFlags(Regs& r);
  bool screenUnchanged() const;
  void takeScreenSnapshot();

  // Printer helpers (bios_printer.cpp).
  uint8_t printByte(uint16_t printer, uint8_t byte);

  Pc& pc_;

  // The quiet rule of the keyboard poll: what the machine looked like when
  // the last poll found no key.
  bool lastPollEmpty_ = false;
  uint64_t lastPollActivity_ = 0;
  std::vector<uint8_t> screenSnapshot_;

  uint64_t lastTimeOfDayMs_ = 0;

  std::unique_ptr<host::PrinterOutput> printerFile_;  // opened at the first byte printed
  bool printerFailed_ = false;                        // the printer file could not be written
};

}  // namespace pc
