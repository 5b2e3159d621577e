// The DOS error numbers the workbench tells apart, as int 21h returns them
// in AX with the carry flag set.
#pragma once
#include <cstdint>

namespace quillo::dosError {

constexpr uint16_t fileNotFound = 2;
constexpr uint16_t pathNotFound = 3;
constexpr uint16_t accessDenied = 5;
constexpr uint16_t diskFull = 39;
constexpr uint16_t fileExists = 80;

}  // namespace quillo::dosError
