// The BIOS services in the PC's vectors: video (int 10h), keyboard (int 16h),
// printer (int 17h), and the data area at 0040h they keep.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/registers.h"

namespace pc {

class Pc;

struct CursorPos {
  uint8_t row = 0, column = 0;  // 0-based, as the BIOS keeps them
};

class Bios {
 public:
  // Fills the data area and the equipment word for the adapter, sets the
  // adapter's text mode (7 on mono, 3 otherwise) and installs the vectors.
  explicit Bios(Pc& pc);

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

 private:
  void video(Regs& r);
  void keyboard(Regs& r);
  void printer(Regs& r);

  Pc& pc_;
};

}  // namespace pc
