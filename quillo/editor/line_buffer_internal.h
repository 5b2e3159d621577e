// The line buffer's own helpers for the files of this folder.
#pragma once
#include <cstdint>

namespace quillo {

// True while writeBackLine changes the text (the buffer stays valid then).
bool writingBackLine();

// Lays `n` characters out into `cells` and `filler` (250 each) with the tab
// fillers, padding with blanks; returns the cells they need (may be more
// than 250: what does not fit is dropped).
int layoutLine(const uint8_t* chars, int n, uint8_t* cells, bool* filler);

// The characters of the buffer (fillers left out) into `out` (250 bytes);
// returns how many.
int lineCharacters(uint8_t* out);
void setLineCharacters(const uint8_t* chars, int n);

}  // namespace quillo
