// Screen libraries: one file holding many images and a directory of their
// names. The directory is kept in memory while a library is active; the file
// is opened only to read one image and is closed at once.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace mirtax {

constexpr size_t kLibraryEntries = 100;
constexpr size_t kLibraryEntryBytes = 15;
constexpr size_t kLibraryDirectoryBytes = kLibraryEntries * kLibraryEntryBytes;
constexpr uint32_t kLibraryCountOffset = 22;
constexpr uint32_t kLibraryDirectoryOffset = 46;

struct LibraryState {
  bool active = false;
  pc::LoaderFileName name;
  uint16_t count = 0;
  std::array<uint8_t, kLibraryDirectoryBytes> directory{};
};
const LibraryState& library();
bool libraryActive();

// "SET LIBRARY TO" with the text after its command words: empty switches the
// library off; otherwise the first character (the blank) goes and the rest
// names the file. A failure is reported by the file-error check and leaves
// the previous library exactly as it was.
void setLibrary(std::string_view argument);
// The reset command: no active library, no name.
void resetLibrary();
// "LIST LIBRARY": clears the rest of the cursor's line and names the library.
void listLibrary();

// Where a name's image lies in the library, when its directory has it.
struct LibraryEntry {
  uint32_t offset = 0;
  uint16_t length = 0;
};
// Looks up the first 8 characters of the name before any ".".
bool findLibraryEntry(std::string_view name, LibraryEntry& entry);
// Reads the named image into the image buffer; false after a message (not
// found, or a failed file step).
bool readLibraryImage(std::string_view name);

}  // namespace mirtax
