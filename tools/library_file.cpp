/*
 * Builds and reads library files and checks the names in them. packLibrary() validates, pads and
 * sorts the screens, then appends each image behind a zeroed head while filling in its directory
 * entry. readLibrary() goes the other way but takes only the directory; entryImage() cuts an
 * entry's bytes from the same file span, and entryFault() decodes them. Both directions judge
 * names with isScreenName(). When either returns false, its output may be half filled.
 */
#include "tools/library_file.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"
#include "tools/image_decoder.h"
#include "tools/image_format.h"

namespace sqz {

namespace {

// Not read by the loader: says what the file is to anyone who looks.
constexpr std::string_view kHeadText = "Screen library\r\n\x1a";

void putWord(std::vector<uint8_t>& file, size_t at, uint16_t value) {
  file[at] = uint8_t(value);
  file[at + 1] = uint8_t(value >> 8);
}

// A character that the loader's command preparation leaves as it is and that
// does not end the command: printable ASCII but lower case, the blank and "/".
bool nameCharacter(char c) {
  // Bytes from 80h up fail whether char is signed or not: they are either negative or above "~".
  // Lower case is refused because isScreenName() also sees names that were not put into upper
  // case.
  return c > ' ' && c <= '~' && c != '/' && !(c >= 'a' && c <= 'z');
}

}  // namespace

bool screenKey(std::string_view fileName, std::string& key, std::string& error) {
  size_t slash = fileName.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  // With "art/menu.v2.ans" this leaves "menu". Without a dot find() gives npos and the whole base
  // stays; ".ans" leaves nothing and is refused below.
  base = base.substr(0, base.find('.'));
  key = pc::upperAscii(base.substr(0, kNameBytes));
  if (key.empty()) {
    error = "\"" + std::string(fileName) + "\" gives no screen name";
    return false;
  }
  if (!std::all_of(key.begin(), key.end(), nameCharacter)) {
    error = "the screen name \"" + key + "\" holds a character a command cannot carry";
    return false;
  }
  return true;
}

bool screenName(std::string_view name, std::string& key, std::string& error) {
  key = pc::upperAscii(name);
  if (!isScreenName(key)) {
    error = "\"" + printableName(name) +
            "\" is no screen name: 1-8 characters, no blank, \".\" or \"/\"";
    return false;
  }
  return true;
}

bool isScreenName(std::string_view name) {
  return !name.empty() && name.size() <= kNameBytes &&
         std::all_of(name.begin(), name.end(), [](char c) { return nameCharacter(c) && c != '.'; });
}

std::string printableName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : name) {
    // Unsigned, since a negative char would shift to a negative index into kHex.
    auto b = uint8_t(ch);
    if (ch == '\\')
      out += "\\\\";
    else if (b >= 0x20 && b < 0x7F)
      out += ch;
    else
      out += std::string("\\x") + kHex[b >> 4] + kHex[b & 15];
  }
  return out;
}

std::array<uint8_t, 3> packedBcd(uint32_t value) {
  std::array<uint8_t, 3> bytes{};
  // Fills from the last byte back, two digits a round: 1546 gives 46h, then 15h, then 00h. A value
  // above 999999 would lose its leading digits, so packLibrary() checks the offset first.
  for (size_t i = bytes.size(); i-- > 0; value /= 100)
    bytes[i] = uint8_t((value % 100 / 10) << 4 | (value % 10));
  return bytes;
}

int64_t unpackBcd(std::span<const uint8_t, 3> bytes) {
  int64_t value = 0;
  for (uint8_t b : bytes) {
    // Each byte moves the value up two digits: 00 15 46 gives 0, 15, 1546. A half-byte of A-F
    // would carry into its neighbour's place, hence the -1.
    if ((b >> 4) > 9 || (b & 0x0F) > 9) return -1;
    value = value * 100 + (b >> 4) * 10 + (b & 0x0F);
  }
  return value;
}

bool packLibrary(std::vector<LibraryScreen> screens, std::vector<uint8_t>& file,
                 std::string& error) {
  if (screens.size() > kLibraryEntries) {
    error = "a library holds at most 100 screens, not " + std::to_string(screens.size());
    return false;
  }
  for (LibraryScreen& s : screens) {
    if (!isScreenName(s.name)) {
      error = "\"" + printableName(s.name) +
              "\" is no screen name (1-8 characters, upper case, no blank, \".\" or \"/\")";
      return false;
    }
    // Must come before the sort: the comparison and the directory copy both take exactly 8 bytes
    // of each name.
    s.name.resize(kNameBytes, ' ');
  }
  // The loader compares the names as unsigned bytes.
  std::sort(screens.begin(), screens.end(), [](const LibraryScreen& a, const LibraryScreen& b) {
    return std::memcmp(a.name.data(), b.name.data(), kNameBytes) < 0;
  });
  file.assign(kLibraryHeadBytes, 0);
  std::copy(kHeadText.begin(), kHeadText.end(), file.begin());
  putWord(file, kCountOffset, uint16_t(screens.size()));
  for (size_t i = 0; i < screens.size(); ++i) {
    const LibraryScreen& s = screens[i];
    std::string name = s.name.substr(0, s.name.find_last_not_of(' ') + 1);
    // Sorting has put equal names side by side, so comparing neighbours finds every duplicate.
    if (i > 0 && s.name == screens[i - 1].name) {
      error = "two screens are named " + name;
      return false;
    }
    // The signature word 0353h is stored low byte first. The cell stream is not decoded here.
    if (s.image.size() < kHeaderBytes || s.image[0] != 0x53 || s.image[1] != 0x03) {
      error = name + " is not a squeezed screen image";
      return false;
    }
    if (s.image.size() > kImageBufferBytes) {
      error = name + " has " + std::to_string(s.image.size()) +
              " bytes; the loader's image buffer holds 4000";
      return false;
    }
    // Only the start of an image has to fit six digits; the last one may run on past 999999.
    if (file.size() > kMaxBcdOffset) {
      error = "the library grows past offset 999999, the largest its directory can give";
      return false;
    }
    size_t entry = kDirectoryOffset + i * kEntryBytes;
    std::copy(s.name.begin(), s.name.end(), file.begin() + ptrdiff_t(entry));
    // The size before the insert below is where this image will start: 1546 for the first, so its
    // entry gets 00 15 46.
    std::array<uint8_t, 3> offset = packedBcd(uint32_t(file.size()));
    std::copy(offset.begin(), offset.end(), file.begin() + ptrdiff_t(entry + kNameBytes));
    putWord(file, entry + 11, uint16_t(s.image.size()));
    file.insert(file.end(), s.image.begin(), s.image.end());
  }
  return true;
}

bool readLibrary(std::span<const uint8_t> file, LibraryContents& contents, std::string& error) {
  contents = {};
  if (file.size() < kLibraryHeadBytes) {
    error = "a library has at least 1546 bytes, this file " + std::to_string(file.size());
    return false;
  }
  size_t count = size_t(file[kCountOffset] | (file[kCountOffset + 1] << 8));
  if (count > kLibraryEntries) {
    // Capping the count keeps the loop inside the head, whose presence the size check has
    // established.
    contents.warnings.push_back("the count " + std::to_string(count) +
                                " exceeds 100; the loader uses 100 entries");
    count = kLibraryEntries;
  }
  bool previousNamed = false;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = file.data() + kDirectoryOffset + i * kEntryBytes;
    LibraryEntryInfo info;
    info.name.assign(reinterpret_cast<const char*>(e), kNameBytes);
    // For an all-blank name npos + 1 wraps to 0 and everything is erased.
    info.name.erase(info.name.find_last_not_of(' ') + 1);
    std::string label = entryLabel(info, i);
    int64_t offset = unpackBcd(std::span<const uint8_t, 3>(e + kNameBytes, 3));
    if (offset < 0) {
      error = label + " has no BCD offset";
      return false;
    }
    info.offset = uint32_t(offset);
    info.length = uint16_t(e[11] | (e[12] << 8));
    // Entries without a name are faults of their own (entryFault), not
    // also out of order.
    bool named = isScreenName(info.name);
    // Compares the raw padded bytes in the file, and equal names count as out of order too.
    // previousNamed is false at the first entry, so the step back stays within the directory.
    if (named && previousNamed && std::memcmp(e - kEntryBytes, e, kNameBytes) >= 0)
      contents.warnings.push_back(label + " is out of order; the loader may not find it");
    if (uint64_t(info.offset) + info.length > file.size())
      contents.warnings.push_back(label + " reaches past the end of the file");
    if (info.length > kImageBufferBytes)
      contents.warnings.push_back(label + " is longer than the loader's 4000-byte buffer");
    previousNamed = named;
    contents.entries.push_back(std::move(info));
  }
  return true;
}

std::span<const uint8_t> entryImage(std::span<const uint8_t> file, const LibraryEntryInfo& entry) {
  // The start is limited first, so that the subtraction below cannot wrap; an offset past the end
  // gives an empty span.
  size_t start = std::min<size_t>(entry.offset, file.size());
  size_t length = std::min<size_t>(entry.length, file.size() - start);
  return file.subspan(start, length);
}

std::string entryFault(std::span<const uint8_t> file, const LibraryEntryInfo& entry) {
  if (!isScreenName(entry.name)) return "has no screen name";
  if (entry.offset < kLibraryHeadBytes)
    return "has offset " + std::to_string(entry.offset) + ", inside the library's head";
  if (entry.length == 0) return "has length 0";
  if (uint64_t(entry.offset) + entry.length > file.size())
    return "reaches past the end of the library";
  // Decoding comes last because entryImage() cuts silently: a truncated entry has to be reported
  // by the range test above.
  DecodedImage image;
  std::string error;
  if (!decodeImage(entryImage(file, entry), image, error)) return "is no image: " + error;
  return "";
}

std::string entryLabel(const LibraryEntryInfo& entry, size_t index) {
  if (isScreenName(entry.name)) return entry.name;
  return "entry " + std::to_string(index + 1) + " (\"" + printableName(entry.name) + "\")";
}

}  // namespace sqz
