/*
 * Holds one library's name, screen count and directory in memory from the moment it is set. An
 * image is found by a binary search in that directory, then read from the library file, which is
 * opened again for each image, into the shared image buffer. The search needs the directory sorted
 * by key in byte order.
 */
#include "loader/screen_library.h"

#include <algorithm>
#include <cstring>

#include "loader/console.h"
#include "loader/file_check.h"
#include "loader/screen_image.h"

namespace mirtax {

namespace {

constexpr size_t kKeyBytes = 8;

LibraryState state{};
// The library being set, taken over only when every step succeeded.
LibraryState incoming{};

using Key = std::array<uint8_t, kKeyBytes>;

// The key must match the directory byte for byte, so case counts: "MENU.SCR" becomes "MENU" and
// four blanks, and a longer name is cut to 8 characters.
Key keyOf(std::string_view name) {
  name = name.substr(0, name.find('.'));
  Key key;
  key.fill(' ');
  for (size_t i = 0; i < std::min(name.size(), kKeyBytes); ++i) key[i] = uint8_t(name[i]);
  return key;
}

const uint8_t* entryAt(size_t index) {
  return state.directory.data() + index * kLibraryEntryBytes;
}

int compareKey(const uint8_t* entry, const Key& key) {
  return std::memcmp(entry, key.data(), kKeyBytes);
}

// Three bytes give six decimal digits, highest pair first: 01h 23h 45h is 12345.
uint32_t packedBcd(const uint8_t* bytes) {
  uint32_t value = 0;
  for (int i = 0; i < 3; ++i)
    value = value * 100 + uint32_t((bytes[i] >> 4) * 10 + (bytes[i] & 0x0F));
  return value;
}

void reportNotFound(const Key& key) {
  moveCursor(1, 1);
  pc::Line message(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
  message.append(" not found in active library ");
  message.append(state.name.view());
  message.append("!");
  writeLine(message);
}

}  // namespace

const LibraryState& library() {
  return state;
}
bool libraryActive() {
  return state.active;
}

void setLibrary(std::string_view argument) {
  if (argument.empty()) {
    // The name and directory stay in memory here, while resetLibrary also clears the name.
    state.active = false;
    return;
  }
  incoming.name.assign(argument.substr(1));
  std::string_view name = incoming.name.view();
  LoaderFile file = openForReading(name);
  if (fileErrorCheck(name)) return;
  std::array<uint8_t, 2> count{};
  bool failed = false;
  // Each step runs only while none before it has failed, so an error skips the remaining steps but
  // still reaches the close below.
  auto step = [&](auto&& run) {
    if (failed) return;
    run();
    if (fileErrorCheck(name)) failed = true;
  };
  step([&] { seekTo(file, kLibraryCountOffset); });
  step([&] { readBytes(file, count.data(), count.size(), true); });
  step([&] { seekTo(file, kLibraryDirectoryOffset); });
  step([&] { readBytes(file, incoming.directory.data(), incoming.directory.size(), true); });
  closeFile(file);
  if (failed || fileErrorCheck(name)) return;
  incoming.count = uint16_t(count[0] | (count[1] << 8));
  incoming.active = true;
  state = incoming;
}

void resetLibrary() {
  state.active = false;
  state.name.clear();
}

void listLibrary() {
  clearToEndOfLine();
  if (!state.active) {
    writeText("No active library.");
    return;
  }
  pc::Line text(state.name.view());
  text.append(" with ");
  std::array<char, 5> digits{};
  size_t n = 0;
  unsigned value = state.count;
  // Digits are stored from the last place backwards. The loop runs at least once so that 0 gets a
  // digit, and five places are enough for 65535.
  do {
    digits[digits.size() - 1 - n++] = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  text.append(std::string_view(digits.data() + digits.size() - n, n));
  text.append(" screens");
  writeText(text);
}

bool findLibraryEntry(std::string_view name, LibraryEntry& entry) {
  Key key = keyOf(name);
  // A count above the directory's capacity is cut, which keeps the search inside the array.
  size_t low = 0, high = std::min<size_t>(state.count, kLibraryEntries);
  while (low < high) {
    size_t middle = low + (high - low) / 2;
    int order = compareKey(entryAt(middle), key);
    if (order == 0) {
      const uint8_t* e = entryAt(middle);
      // The key takes bytes 0 to 7 of an entry, the offset follows as three BCD bytes, and the
      // length comes last, low byte first.
      entry.offset = packedBcd(e + 8);
      entry.length = uint16_t(e[11] | (e[12] << 8));
      return true;
    }
    if (order < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return false;
}

bool readLibraryImage(std::string_view name) {
  LibraryEntry entry;
  if (!findLibraryEntry(name, entry)) {
    reportNotFound(keyOf(name));
    return false;
  }
  std::string_view fileName = state.name.view();
  LoaderFile file = openForReading(fileName);
  bool failed = fileErrorCheck(fileName);
  if (!failed) {
    seekTo(file, entry.offset);
    failed = fileErrorCheck(fileName);
  }
  if (!failed) {
    // An entry longer than the buffer is cut to it.
    readBytes(file, imageBuffer().data(), std::min<size_t>(entry.length, kImageBufferBytes), true);
    failed = fileErrorCheck(fileName);
  }
  closeFile(file);
  return !failed;
}

}  // namespace mirtax
