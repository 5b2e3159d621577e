// The outcome of the loader's file steps and the one check that turns it into
// a message. Files are reached only through int 21h and never stay open
// between commands. While a result code is pending, further file steps do
// nothing, so the failure that came first is the one reported.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mirtax {

namespace fileResult {
constexpr uint8_t ok = 0x00;
constexpr uint8_t notFound = 0x01;
constexpr uint8_t seekBeyondEnd = 0x91;
constexpr uint8_t unexpectedEnd = 0x99;
constexpr uint8_t tooManyFiles = 0xF3;
constexpr uint8_t disappeared = 0xFF;
}  // namespace fileResult

// The code of the last file step; taking it clears it.
uint8_t pendingFileResult();
uint8_t takeFileResult();
void setFileResult(uint8_t code);
// The file result code of a DOS error number.
uint8_t fileResultOf(uint16_t dosError);

// A file opened for reading; handle 0 means none.
struct LoaderFile {
  uint16_t handle = 0;
};

LoaderFile openForReading(std::string_view name);
// Moves to `offset`; beyond the end of the file that is a seekBeyondEnd.
void seekTo(LoaderFile file, uint32_t offset);
// Reads up to `count` bytes; returns how many came. With `exact` a shorter
// read is an unexpectedEnd.
size_t readBytes(LoaderFile file, uint8_t* into, size_t count, bool exact);
// Closes an open file and forgets its handle (a second close does nothing).
void closeFile(LoaderFile& file);

// Moves the cursor to row 1, column 1, takes the result code and, when it is
// not 0, writes its message for `fileName` with a line end. True on error.
bool fileErrorCheck(std::string_view fileName);

}  // namespace mirtax
