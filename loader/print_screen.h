// Printing a rectangle of the visible screen through the DOS printer device.
#pragma once
#include <string_view>

namespace mirtax {

// The text after "PRINT SCREEN " (or "*PS "): optionally "IBM", which sends
// every character unchanged, and optionally "top,left,bottom,right" counted
// from 1 (rows 1-25, columns 1-80 by default). Does nothing unless printer 1
// or 2 reports status 90h.
void printScreen(std::string_view arguments);

}  // namespace mirtax
