// Reading the open help file through DOS: exact reads at an offset.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace quillo::viewer {

// Opens `name` for reading; the handle, or nothing.
bool OpenHelpHandle(std::string_view name, uint16_t& handle);
void CloseHelpHandle(uint16_t handle);
// Seeks to `offset` and reads exactly into.size() bytes; false on any failure
// or a short read.
bool ReadAt(uint16_t handle, uint32_t offset, std::span<uint8_t> into);

}  // namespace quillo::viewer
