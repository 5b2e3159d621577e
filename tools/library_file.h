// Screen libraries: a 1546-byte head (the number of screens at offset 22, a
// directory of 100 entries of 15 bytes at offset 46) followed by the images.
// An entry holds the screen's name (upper case, padded with blanks to 8
// bytes), the image's offset as six packed-BCD digits and its length; the used
// entries are sorted by name, byte by byte, since the loader searches them by
// halves.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sqz {

constexpr size_t kLibraryEntries = 100;
constexpr size_t kEntryBytes = 15;
constexpr size_t kCountOffset = 22;
constexpr size_t kDirectoryOffset = 46;
constexpr size_t kLibraryHeadBytes = kDirectoryOffset + kLibraryEntries * kEntryBytes;
constexpr size_t kNameBytes = 8;
constexpr uint32_t kMaxBcdOffset = 999999;

// The name a screen is asked for by: a file name without its directory and
// from its first "." on, in upper case, cut to 8 characters. False, with a
// message, when nothing is left or a character could not stand in a command.
bool screenKey(std::string_view fileName, std::string& key, std::string& error);
// A name given as it stands: 1-8 characters a command can carry, without "."
// (where the loader cuts a requested name), in upper case. False, with a
// message, for anything else; nothing is cut.
bool screenName(std::string_view name, std::string& key, std::string& error);
// Whether an entry's name, padding removed, is one the loader can be asked for.
bool isScreenName(std::string_view name);
// A name as a user can read it: printable ASCII as it stands, other bytes as
// \xHH (and a backslash as \\).
std::string printableName(std::string_view name);

// Six decimal digits, two to a byte, most significant first.
std::array<uint8_t, 3> packedBcd(uint32_t value);
// The value, or -1 when a half-byte is not a decimal digit.
int64_t unpackBcd(std::span<const uint8_t, 3> bytes);

struct LibraryScreen {
  std::string name;  // the key, without padding
  std::vector<uint8_t> image;
};

// The library file of these screens, sorted by name. False, with a message,
// for more than 100 screens, a name given twice, an image that is not one or
// too large for the loader's buffer, or a file too large for the offsets.
bool packLibrary(std::vector<LibraryScreen> screens, std::vector<uint8_t>& file,
                 std::string& error);

struct LibraryEntryInfo {
  std::string name;  // the 8 name bytes, padding removed (may hold any byte)
  uint32_t offset = 0;
  uint16_t length = 0;
};
struct LibraryContents {
  std::vector<LibraryEntryInfo> entries;
  std::vector<std::string> warnings;  // what would trouble the loader
};
// The directory of a library file. False, with a message, when the file is
// too short or an offset is no BCD number; entries that lie outside the file,
// are out of order or have names the loader cannot be asked for are warnings.
bool readLibrary(std::span<const uint8_t> file, LibraryContents& contents, std::string& error);

// The bytes of one entry's image (cut at the end of the file).
std::span<const uint8_t> entryImage(std::span<const uint8_t> file, const LibraryEntryInfo& entry);

// What keeps an entry from being an image the loader can show: it has no
// screen name, lies in the library's head (offset 0, say), has no bytes,
// reaches past the end of the file, or its bytes are no image. Empty when
// it is sound.
std::string entryFault(std::span<const uint8_t> file, const LibraryEntryInfo& entry);
// "NAME", or "entry N" with the printable name for one that is no screen name.
std::string entryLabel(const LibraryEntryInfo& entry, size_t index);

}  // namespace sqz
