// The DOS file handles: one table for the machine, handles 0-4 opened on the
// standard devices at start, host files and devices opened by name after them.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pc {

enum class DosDevice { none, console, nul, printer, aux };

enum class OpenAccess : uint8_t { read = 0, write = 1, readWrite = 2 };

// An open file or device; duplicated handles share one.
struct OpenFile {
  DosDevice device = DosDevice::none;  // none: a host file (or the virtual COMMAND.COM)
  int fd = -1;                         // host descriptor; -1 for the virtual COMMAND.COM
  OpenAccess access = OpenAccess::readWrite;
  std::string hostPath;

  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();

  bool canRead() const { return access != OpenAccess::write; }
  bool canWrite() const { return access != OpenAccess::read; }
};

class HandleTable {
 public:
  static constexpr uint16_t count = 20;

  // Handles 0-2 on CON, 3 on AUX, 4 on PRN, the rest free.
  HandleTable();

  // The lowest free handle now holds `file`; nothing when all are taken.
  std::optional<uint16_t> add(std::shared_ptr<OpenFile> file, uint16_t owner);
  // Handle `to` holds what `from` holds (closing whatever it held); false for
  // a bad handle.
  bool duplicateInto(uint16_t from, uint16_t to, uint16_t owner);
  std::shared_ptr<OpenFile> get(uint16_t handle) const;
  bool hasFree() const;
  bool close(uint16_t handle);
  // Closes the handles a process opened.
  void closeOwnedBy(uint16_t owner);

 private:
  struct Slot {
    std::shared_ptr<OpenFile> file;
    uint16_t owner = 0;
  };
  std::array<Slot, count> slots_;
};

// The device a file name names, in any directory and with any extension
// ("CON", "nul.txt", "PRN:"), or nothing.
std::optional<DosDevice> deviceNamed(const std::string& lastName);

}  // namespace pc
