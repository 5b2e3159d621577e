// A booted PC whose drive C: is a fresh temporary directory, for the DOS
// tests: int 21h calls with names and buffers in a scratch segment outside
// the DOS arena, and the host side of drive C: to look at.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/dos.h"
#include "platform/layout.h"
#include "platform/pc.h"
#include "tests/platform/fake_frontend.h"

namespace pc::testing {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "dos-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data()) ? tmpl : "";
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct DosMachine {
  // Names and buffers go here: EGA graphics memory, unused in text modes and
  // outside the DOS memory arena.
  static constexpr uint16_t scratch = layout::memoryTop;
  static constexpr uint16_t nameOffset = 0x0000, secondNameOffset = 0x0100, bufferOffset = 0x1000;

  DosMachine() {
    settings.driveC = dir.path();
    machine = std::make_unique<Pc>(settings, fe);
  }

  Pc& pc() { return *machine; }
  Memory& memory() { return machine->memory(); }
  Dos& dos() { return machine->dos(); }

  Regs call(Regs r) {
    machine->interrupt(0x21, r);
    return r;
  }
  Regs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
    return call(r);
  }
  // A call with DS:DX on `name`.
  Regs callNamed(uint16_t ax, const std::string& name, uint16_t cx = 0, uint16_t bx = 0) {
    putText(nameOffset, name);
    Regs r;
    r.ax = ax, r.bx = bx, r.cx = cx, r.ds = scratch, r.dx = nameOffset;
    return call(r);
  }
  void putText(uint16_t offset, const std::string& text) {
    memory().write(scratch, offset, text.c_str(), text.size() + 1);
  }
  std::string bufferText(size_t n, uint16_t offset = bufferOffset) {
    std::string s(n, '\0');
    memory().read(scratch, offset, s.data(), n);
    return s;
  }

  // --- Handles: the handle, or -(DOS error) ---
  int open(const std::string& name, uint8_t mode = 0) {
    return handleOf(callNamed(uint16_t(0x3D00 | mode), name));
  }
  int create(const std::string& name, uint16_t attributes = 0) {
    return handleOf(callNamed(0x3C00, name, attributes));
  }
  // Bytes written, or -(DOS error).
  int write(int handle, const std::string& bytes) {
    memory().write(scratch, bufferOffset, bytes.data(), bytes.size());
    Regs r;
    r.ax = 0x4000, r.bx = uint16_t(handle), r.cx = uint16_t(bytes.size());
    r.ds = scratch, r.dx = bufferOffset;
    return countOf(call(r));
  }
  // The bytes read, or nothing with the error in `error`.
  std::string read(int handle, uint16_t n, uint16_t* error = nullptr) {
    Regs r;
    r.ax = 0x3F00, r.bx = uint16_t(handle), r.cx = n, r.ds = scratch, r.dx = bufferOffset;
    r = call(r);
    if (error) *error = r.carry() ? r.ax : 0;
    return r.carry() ? "" : bufferText(r.ax);
  }
  uint16_t close(int handle) { return errorOf(call(0x3E00, uint16_t(handle))); }

  static int handleOf(const Regs& r) { return r.carry() ? -int(r.ax) : int(r.ax); }
  static int countOf(const Regs& r) { return r.carry() ? -int(r.ax) : int(r.ax); }
  static uint16_t errorOf(const Regs& r) { return r.carry() ? r.ax : 0; }

  // --- The host side of drive C: ---
  std::string hostPath(const std::string& relative) const { return dir.path() + "/" + relative; }
  void hostWrite(const std::string& relative, const std::string& content) {
    std::ofstream(hostPath(relative), std::ios::binary) << content;
  }
  std::string hostRead(const std::string& relative) const {
    std::ifstream in(hostPath(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool hostExists(const std::string& relative) const {
    return std::filesystem::exists(hostPath(relative));
  }
  void hostMkdir(const std::string& relative) {
    std::filesystem::create_directories(hostPath(relative));
  }

  TempDir dir;
  Settings settings;
  FakeFrontEnd fe;
  std::unique_ptr<Pc> machine;
};

}  // namespace pc::testing
