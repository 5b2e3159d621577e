// Drive C: onto a host directory: DOS names in, host paths out.
#pragma once
#include <optional>
#include <string>

namespace pc {

class DriveMap {
 public:
  explicit DriveMap(std::string driveCRoot);
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

}  // namespace pc
