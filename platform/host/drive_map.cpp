#include "platform/host/drive_map.h"

namespace pc {
DriveMap::DriveMap(std::string root) : root_(std::move(root)) {}
}  // namespace pc
