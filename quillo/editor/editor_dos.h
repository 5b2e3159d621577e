// The DOS calls the editor makes for its files, through int 21h of machine().
// Names go to DOS through a scratch area in PC memory.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registers.h"
#include "quillo/editor/editor_storage.h"

namespace quillo {

// What a DOS call answered: AX, which holds the error number when it failed.
struct DosAnswer {
  bool failed = false;
  uint16_t value = 0;
  bool ok() const { return !failed; }
};

namespace fileAttribute {
constexpr uint16_t readOnly = 0x01;
constexpr uint16_t directory = 0x10;
}  // namespace fileAttribute

// Memory blocks (48h, 49h), in paragraphs: the segment, or nothing.
std::optional<uint16_t> dosAllocate(uint16_t paragraphs);
void dosRelease(uint16_t segment);
uint16_t dosLargestFree();
// The current drive, 0 = A.
uint8_t dosCurrentDrive();

class EditorDos {
 public:
  // `scratch` lies in the PC memory of machine().
  explicit EditorDos(DosScratch& scratch) : scratch_(scratch) {}

  DosAnswer open(std::string_view name, uint8_t access);                // 3Dh, AX = handle
  DosAnswer create(std::string_view name);                              // 3Ch, AX = handle
  DosAnswer createNew(std::string_view name);                           // 5Bh, fails when it exists
  DosAnswer read(uint16_t handle, pc::FarPtr buffer, uint16_t count);   // AX = bytes read
  DosAnswer write(uint16_t handle, pc::FarPtr buffer, uint16_t count);  // AX = bytes written
  DosAnswer close(uint16_t handle);
  // The file's size; the position is left at the start.
  std::optional<uint32_t> size(uint16_t handle);
  DosAnswer remove(std::string_view name);
  DosAnswer rename(std::string_view from, std::string_view to);
  DosAnswer attributes(std::string_view name);  // AX = attributes
  bool exists(std::string_view name) { return attributes(name).ok(); }

  // The current directory of a drive (0 = A) without drive and leading "\",
  // or nothing when DOS does not know the drive.
  std::optional<std::string> currentDirectory(uint8_t drive);

 private:
  pc::FarPtr putName(int slot, std::string_view name);
  DosAnswer call(pc::Regs& r);

  DosScratch& scratch_;
};

}  // namespace quillo
