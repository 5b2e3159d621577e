// The DOS calls the help compiler makes (int 21h of machine()): its source
// and output files, the current directory, and the keyboard is elsewhere.
// Names and data pass through one scratch block in PC memory: a block from
// DOS while the compiler runs, or, when DOS has none free (a program that
// holds all memory, as a .COM program does), the program's own block above
// its prefix.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/registers.h"

namespace quillo {

// The Pascal run-time's code for a write that did not take all its bytes.
constexpr uint16_t kDiskFull = 101;

struct DosResult {
  uint16_t value = 0;  // handle, byte count or position
  uint16_t error = 0;  // DOS error number, 0 when the call succeeded
  bool ok() const { return error == 0; }
};

class CompilerDos {
 public:
  static constexpr uint16_t transferSize = 16 * 1024;

  CompilerDos();
  ~CompilerDos();
  CompilerDos(const CompilerDos&) = delete;
  CompilerDos& operator=(const CompilerDos&) = delete;

  // False when no memory could be had for the scratch block.
  bool usable() const { return segment_ != 0; }

  DosResult open(std::string_view name);       // for reading
  DosResult createNew(std::string_view name);  // fails when the file exists
  // Reads up to into.size() bytes; value = bytes read (0 at the end).
  DosResult read(uint16_t handle, std::span<uint8_t> into);
  // Writes all bytes; a write that takes fewer fails with kDiskFull.
  DosResult write(uint16_t handle, std::span<const uint8_t> bytes);
  DosResult seek(uint16_t handle, uint32_t offset);
  uint16_t close(uint16_t handle);
  uint16_t remove(std::string_view name);
  uint16_t rename(std::string_view from, std::string_view to);
  bool exists(std::string_view name);

  uint8_t currentDrive();  // 0 = A
  // The current directory of a drive (0 = A) without drive and leading "\".
  std::optional<std::string> currentDirectory(uint8_t drive);

 private:
  static constexpr uint16_t nameSize = 128;
  pc::FarPtr name(int slot, std::string_view text);
  pc::FarPtr transfer() const { return {segment_, uint16_t(2 * nameSize)}; }
  DosResult call(pc::Regs& r);

  uint16_t segment_ = 0;
  bool allocated_ = false;
};

}  // namespace quillo
