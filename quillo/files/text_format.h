// Host text files and the programs' own text. Inside, the workbench works on
// DOS text: lines ending in CR LF, characters in code page 437. A file on the
// host may have LF line ends (as Linux editors write them) or be UTF-8; it is
// read into DOS text and written back in its own form, so that a file edited
// here differs from before only where it was edited.
//
// Pure functions: DetectTextFormat tells what a file is, DecodeHostText makes
// DOS text of it, EncodeHostText turns DOS text back into the file's form.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillo {

enum class LineEnds : uint8_t { crLf, lf };
enum class Encoding : uint8_t { cp437, utf8 };

struct TextFormat {
  // LF when the file has line feeds and not one CR LF; else CR LF.
  LineEnds lineEnds = LineEnds::crLf;
  // UTF-8 when the bytes are valid UTF-8 and not all ASCII; else each byte
  // is a code page 437 character.
  Encoding encoding = Encoding::cp437;
  bool byteOrderMark = false;  // UTF-8 that starts with EF BB BF
  // UTF-8 with control characters other than tab, CR and LF written as such;
  // without any, codes 00h-1Fh and 7Fh are written as their glyphs
  // (U+263A for 01h, U+2192 for 1Ah ...), as the screen shows them.
  bool rawControls = false;

  // True when the file's bytes are DOS text as they stand.
  bool IsDosText() const { return lineEnds == LineEnds::crLf && encoding == Encoding::cp437; }
};

TextFormat DetectTextFormat(std::string_view fileBytes);

// A character of a UTF-8 file that code page 437 has no form for; the DOS
// text holds "?" in its place.
struct UnmappedCharacter {
  uint32_t line = 0;  // 1-based line of the file
  char32_t character = 0;
};
// "U+20AC has no code page 437 form, shown as ?"
std::string UnmappedMessage(const UnmappedCharacter& c);

// A line whose DOS form does not give its bytes back (a "?" for a character
// without a form, a control code that a UTF-8 file had both as such and as
// its glyph), or that has the DOS form of such a line: its DOS form and its
// bytes in the file (both without the line end). A line written back
// unchanged gets its bytes from here, in file order, so that the file comes
// back exactly.
struct KeptLine {
  std::string dosText;
  std::string fileBytes;
};

struct DecodedText {
  std::string text;  // DOS text
  std::vector<UnmappedCharacter> unmapped;
  std::vector<KeptLine> kept;
};

DecodedText DecodeHostText(std::string_view fileBytes, const TextFormat& format);

// The file's bytes for DOS text. No Ctrl-Z is added.
std::string EncodeHostText(std::string_view dosText, const TextFormat& format,
                           std::span<const KeptLine> kept = {});

}  // namespace quillo
