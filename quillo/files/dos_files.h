// The DOS calls of the workbench, through int 21h of Machine(): files, the
// current drive and directory, memory blocks, standard output and the
// program's prefix. Names and data pass through a scratch area in PC memory
// (DosScratch), which DosFiles lays out as two name slots followed by a
// transfer area for host buffers.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/registers.h"
#include "platform/text.h"
#include "quillo/machine.h"

namespace quillo {

// The Pascal run-time's code for a write that did not take all its bytes.
constexpr uint16_t kDiskFull = 101;

// What a DOS call answered.
struct DosResult {
  uint16_t value = 0;  // handle, byte count, position or attributes
  uint16_t error = 0;  // DOS error number, 0 when the call succeeded
  bool ok() const { return error == 0; }
};

namespace fileAttribute {
constexpr uint16_t readOnly = 0x01;
constexpr uint16_t directory = 0x10;
}  // namespace fileAttribute

// Memory blocks (48h, 49h), in paragraphs: the segment, or nothing.
std::optional<uint16_t> AllocateBlock(uint16_t paragraphs);
void ReleaseBlock(uint16_t segment);
uint16_t LargestFreeBlock();
// Gives the current program's block the size it needs (paragraphs), so that
// DOS can hand out the rest. Returns the DOS error or 0.
uint16_t KeepProgramBlock(uint16_t paragraphs);

// The current drive, 0 = A.
uint8_t currentDrive();
// The current program's command line: the tail in its prefix (PSP:80h), or
// the whole line from CMDLINE when the prefix says it was too long for it;
// nothing when that cannot be found or is longer than the workbench takes.
std::optional<std::string> CommandTail();
// The program's own full name, from the end of its environment block.
std::string ProgramPath();
// Writes text to DOS standard output (handle 1).
void WriteStandardOutput(std::string_view text);
// True when `name` is an existing file or directory. Names with wildcards
// ("*", "?") are never taken as existing.
bool nameExists(std::string_view name);

// Runs `search` (find first and next, 4Eh/4Fh) with `data` as the disk
// transfer area, and gives the caller's area back afterwards.
template <typename Search>
void WithTransferArea(pc::FarPtr data, Search search) {
  pc::Regs get;
  get.ax = 0x2F00;
  Int21(get);
  pc::Regs set;
  set.ax = 0x1A00;
  set.ds = data.segment, set.dx = data.offset;
  Int21(set);
  search();
  pc::Regs restore;
  restore.ax = 0x1A00;
  restore.ds = get.es, restore.dx = get.bx;
  Int21(restore);
}

// Scratch memory in the PC for the names and data of DOS calls: a block from
// DOS, given back at the end, or an area the caller lends from its own PC
// memory.
class DosScratch {
 public:
  enum class Source {
    dos,  // a block from DOS, or nothing when DOS has none free
    // a block from DOS or, when DOS has none free (a program that holds all
    // memory, as a .COM program does), the program's own block above its
    // prefix
    dosOrProgramBlock,
  };

  DosScratch(uint16_t bytes, Source source);
  DosScratch(pc::FarPtr area, uint16_t bytes) : area_(area), bytes_(bytes) {}
  ~DosScratch();
  DosScratch(const DosScratch&) = delete;
  DosScratch& operator=(const DosScratch&) = delete;

  bool Usable() const { return bytes_ != 0; }
  pc::FarPtr Area() const { return area_; }
  uint16_t bytes() const { return bytes_; }

 private:
  pc::FarPtr area_{};
  uint16_t bytes_ = 0;
  bool allocated_ = false;
};

class DosFiles {
 public:
  static constexpr uint16_t nameSize = 128;
  static constexpr uint16_t namesBytes = 2 * nameSize;
  // The scratch bytes for names and a transfer area of `transfer` bytes.
  static constexpr uint16_t ScratchBytes(uint16_t transfer) { return namesBytes + transfer; }

  explicit DosFiles(DosScratch& scratch) : scratch_(scratch) {}

  // False when the scratch has no room for the names.
  bool Usable() const { return scratch_.Usable() && scratch_.bytes() >= namesBytes; }

  DosResult open(std::string_view name, uint8_t access = 0);  // 3Dh, value = handle
  DosResult create(std::string_view name);                    // 3Ch, value = handle
  DosResult createNew(std::string_view name);                 // 5Bh, fails when it exists
  // Reads into / writes from PC memory; value = bytes moved.
  DosResult read(uint16_t handle, pc::FarPtr buffer, uint16_t count);
  DosResult write(uint16_t handle, pc::FarPtr buffer, uint16_t count);
  // Reads up to into.size() bytes through the transfer area; value = bytes
  // read (0 at the end).
  DosResult read(uint16_t handle, std::span<uint8_t> into);
  // Writes all bytes through the transfer area; a write that takes fewer
  // fails with kDiskFull.
  DosResult write(uint16_t handle, std::span<const uint8_t> bytes);
  DosResult seek(uint16_t handle, uint32_t offset);
  DosResult close(uint16_t handle);
  // The file's size; the position is left at the start.
  std::optional<uint32_t> size(uint16_t handle);
  DosResult remove(std::string_view name);
  DosResult makeDirectory(std::string_view name);    // 39h
  DosResult removeDirectory(std::string_view name);  // 3Ah, an empty one
  DosResult rename(std::string_view from, std::string_view to);
  // 5601h: `from` takes the place of `to` in one step, whether `to` exists
  // or not; `to` keeps its host name, permissions and links.
  DosResult RenameReplacing(std::string_view from, std::string_view to);
  // 5602h: `to` (which must not exist) becomes a second name of the file
  // `from`, with the same content; `from` stays.
  DosResult addName(std::string_view from, std::string_view to);
  // 68h: the file's data written through to the disk; a full disk fails
  // with kDiskFull.
  DosResult commit(uint16_t handle);
  DosResult attributes(std::string_view name);  // 43h, value = attributes
  // True when the name opens for reading.
  bool opens(std::string_view name);
  // True when find-first (with directories) sees the name; needs room for
  // the find data in the transfer area. The program's DTA is put back.
  bool Found(std::string_view name);

  // The current directory of a drive (0 = A) without drive and leading "\",
  // or nothing when DOS does not know the drive.
  std::optional<std::string> currentDirectory(uint8_t drive);

  pc::FarPtr TransferArea() const;
  uint16_t TransferSize() const;

 private:
  pc::FarPtr PutName(int slot, std::string_view text);
  DosResult call(pc::Regs& r);
  // A call with the name at DS:DX (CX 0), AX as given.
  DosResult NameCall(uint16_t ax, std::string_view name);
  DosResult RenameCall(uint16_t function, std::string_view from, std::string_view to);

  DosScratch& scratch_;
};

}  // namespace quillo
