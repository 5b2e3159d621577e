/*
 * Maps small handle numbers to open files and devices that several slots can share. Each slot
 * holds a shared pointer and the process that opened it, so a host descriptor is closed by the
 * file's destructor once the last slot or caller lets go of it. Closing a handle, duplicating over
 * it and ending a process all just drop references.
 */
#include "platform/dos_handles.h"

#include <string_view>

#include "platform/host/host_files.h"
#include "platform/text.h"

namespace pc {

OpenFile::~OpenFile() {
  host::closeFile(fd);
}

namespace {

std::shared_ptr<OpenFile> device(DosDevice kind) {
  auto file = std::make_shared<OpenFile>();
  file->device = kind;
  return file;
}

struct NamedDevice {
  std::string_view name;
  DosDevice device;
};
constexpr NamedDevice kDevices[] = {
    {"CON", DosDevice::console},  {"NUL", DosDevice::nul}, {"PRN", DosDevice::printer},
    {"LPT1", DosDevice::printer}, {"AUX", DosDevice::aux}, {"COM1", DosDevice::aux},
};

}  // namespace

HandleTable::HandleTable() {
  auto console = device(DosDevice::console);
  for (uint16_t h = 0; h < 3; ++h) slots_[h].file = console;
  slots_[3].file = device(DosDevice::aux);
  slots_[4].file = device(DosDevice::printer);
}

std::optional<uint16_t> HandleTable::add(std::shared_ptr<OpenFile> file, uint16_t owner) {
  for (uint16_t h = 0; h < count; ++h) {
    if (slots_[h].file) continue;
    // The caller gets the lowest free number, so closing handle 1 and adding a file puts that file
    // on handle 1.
    slots_[h] = {std::move(file), owner};
    return h;
  }
  return std::nullopt;
}

bool HandleTable::duplicateInto(uint16_t from, uint16_t to, uint16_t owner) {
  if (from >= count || to >= count || !slots_[from].file) return false;
  // Assigning drops the reference `to` held before; when both numbers are equal the slot keeps its
  // owner.
  if (from != to) slots_[to] = {slots_[from].file, owner};
  return true;
}

std::shared_ptr<OpenFile> HandleTable::get(uint16_t handle) const {
  return handle < count ? slots_[handle].file : nullptr;
}

bool HandleTable::hasFree() const {
  for (const Slot& slot : slots_)
    if (!slot.file) return true;
  return false;
}

bool HandleTable::close(uint16_t handle) {
  if (handle >= count || !slots_[handle].file) return false;
  slots_[handle] = {};
  return true;
}

void HandleTable::closeOwnedBy(uint16_t owner) {
  // Owner 0 marks the handles the constructor set up, which must outlast the processes.
  if (owner == 0) return;
  for (Slot& slot : slots_)
    if (slot.file && slot.owner == owner) slot = {};
}

std::optional<DosDevice> deviceNamed(const std::string& lastName) {
  std::string_view name = lastName;
  // The extension goes first, then the colon: "nul.txt" becomes "nul", "PRN:" becomes "PRN".
  name = name.substr(0, name.find('.'));
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  for (const NamedDevice& d : kDevices)
    if (equalIgnoringCase(name, d.name)) return d.device;
  return std::nullopt;
}

}  // namespace pc
