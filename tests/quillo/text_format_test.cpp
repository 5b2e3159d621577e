// Host text files in DOS text and back: what a file is taken for, what the
// programs see of it, and that writing it back gives the same bytes.
#include "quillo/files/text_format.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quillo {
namespace {

// One host file with the format it should be taken for and the DOS text it should become. The line
// numbers in unmapped count from 1.
struct FormatCase {
  const char* what;
  std::string file;
  LineEnds lineEnds;
  Encoding encoding;
  std::string dos;                          // the DOS text the file reads as
  std::vector<UnmappedCharacter> unmapped;  // characters shown as "?"
  bool byteOrderMark = false;
  bool rawControls = false;
};
// Builds a case with the rarer fields left at their defaults, so that a row of the table below
// names them only where they matter.
FormatCase C(const char* what, std::string file, LineEnds lineEnds, Encoding encoding,
             std::string dos, std::vector<UnmappedCharacter> unmapped = {},
             bool byteOrderMark = false, bool rawControls = false) {
  return {what,           std::move(file),     lineEnds,      encoding,
          std::move(dos), std::move(unmapped), byteOrderMark, rawControls};
}
// GoogleTest finds this by argument-dependent lookup and prints the case's description in place of
// its raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.what;
}

class HostTextRoundTrip : public ::testing::TestWithParam<FormatCase> {};

TEST_P(HostTextRoundTrip, ReadsAsDosTextAndWritesBackTheSameBytes) {
  // The format is checked first because both directions depend on it: the same detected value goes
  // to DecodeHostText and then to EncodeHostText.
  const FormatCase& c = GetParam();
  TextFormat format = DetectTextFormat(c.file);
  EXPECT_EQ(format.lineEnds, c.lineEnds);
  EXPECT_EQ(format.encoding, c.encoding);
  EXPECT_EQ(format.byteOrderMark, c.byteOrderMark);
  EXPECT_EQ(format.rawControls, c.rawControls);

  DecodedText decoded = DecodeHostText(c.file, format);
  EXPECT_EQ(decoded.text, c.dos);
  // An ASSERT, because the loop below indexes both lists and would read past the end of the
  // shorter one.
  ASSERT_EQ(decoded.unmapped.size(), c.unmapped.size());
  for (size_t i = 0; i < c.unmapped.size(); ++i) {
    EXPECT_EQ(decoded.unmapped[i].line, c.unmapped[i].line) << i;
    EXPECT_EQ(decoded.unmapped[i].character, c.unmapped[i].character) << i;
  }
  // The DOS text alone cannot give the file back once a character has become "?". What decoding
  // put in kept fills the gap: the euro sign reads as "?" and must come out as E2 82 AC again.
  EXPECT_EQ(EncodeHostText(decoded.text, format, decoded.kept), c.file);
}

const Encoding cp437 = Encoding::cp437, utf8 = Encoding::utf8;
const LineEnds crLf = LineEnds::crLf, lf = LineEnds::lf;

// Plain ASCII is taken for code page 437, and a file without a line end, or with mixed ones, for
// CR LF. A byte order mark makes even "hi" UTF-8 and is left out of the DOS text. Tabs do not
// count as raw controls, but 01h or 1Bh does. Some rows aim at the way back: where a real "?"
// stands on a line next to a replaced character, or 10h and its glyph both read as 10h, the text
// looks the same and only kept can tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Files, HostTextRoundTrip,
    ::testing::Values(C("DOS text", "a\r\nb\r\n", crLf, cp437, "a\r\nb\r\n"),
                      C("LF lines", "a\nb\n", lf, cp437, "a\r\nb\r\n"),
                      C("LF lines, the last without an end", "a\nb", lf, cp437, "a\r\nb"),
                      C("a lone CR inside a LF file", "a\rb\nc\n", lf, cp437, "a\rb\r\nc\r\n"),
                      C("mixed line ends stay as they are", "a\r\nb\nc\r\n", crLf, cp437,
                        "a\r\nb\nc\r\n"),
                      C("one line without an end", "just this", crLf, cp437, "just this"),
                      C("empty", "", crLf, cp437, ""),
                      C("code page 437 is not valid UTF-8", "Caf\x82 \xCD\xCD\r\n", crLf, cp437,
                        "Caf\x82 \xCD\xCD\r\n"),
                      C("UTF-8 with LF", "Caf\xC3\xA9\n", lf, utf8, "Caf\x82\r\n"),
                      C("UTF-8 with CR LF", "Caf\xC3\xA9\r\n", crLf, utf8, "Caf\x82\r\n"),
                      C("box lines, shades and Greek", "\xE2\x95\x90\xE2\x96\x91\xCE\xA3\n", lf,
                        utf8, "\xCD\xB0\xE4\r\n"),
                      C("tabs stay tabs", "\tcaf\xC3\xA9\t!\n", lf, utf8, "\tcaf\x82\t!\r\n"),
                      C("glyphs of control codes", "\xE2\x96\xBA go \xE2\x86\x92\n", lf, utf8,
                        "\x10 go \x1A\r\n"),
                      C("control codes written as such", "\x01x\xC3\xA9\x1B\n", lf, utf8,
                        "\x01x\x82\x1B\r\n", {}, false, true),
                      C("byte order mark", "\xEF\xBB\xBFhi\n", lf, utf8, "hi\r\n", {}, true),
                      C("characters without a form, by line",
                        "a\nb\n\xE2\x82\xAC and \xE4\xB8\xAD\n\xE2\x80\x94\n", lf, utf8,
                        "a\r\nb\r\n? and ?\r\n?\r\n", {{3, 0x20AC}, {3, 0x4E2D}, {4, 0x2014}}),
                      C("an unmapped character on a last line that ends in CR", "x\xE2\x82\xAC\r",
                        crLf, utf8, "x?\r", {{1, 0x20AC}}),
                      C("a line of a question mark and a line of a character without a form",
                        "?\n\xE2\x82\xAC\n?\n", lf, utf8, "?\r\n?\r\n?\r\n", {{2, 0x20AC}}),
                      C("a control code as such and as its glyph", "\x10 \xE2\x96\xBA \xC3\xA9\n",
                        lf, utf8, "\x10 \x10 \x82\r\n", {}, false, true),
                      C("two lines that look alike", "\xE2\x82\xAC\n\xE2\x80\x94\n", lf, utf8,
                        "?\r\n?\r\n", {{1, 0x20AC}, {2, 0x2014}})));

TextFormat formatOf(std::string_view file) {
  return DetectTextFormat(file);
}

TEST(HostText, EditedLinesTakeTheFilesLineEnds) {
  // Without the kept argument only the format steers the writing. The LF file turns each CR LF of
  // the edited text into a bare LF, also on the line that was not in the file.
  EXPECT_EQ(EncodeHostText("a\r\nnew\r\nb\r\n", formatOf("a\nb\n")), "a\nnew\nb\n");
  // In a file of CR LF lines a lone LF is kept as it is.
  EXPECT_EQ(EncodeHostText("a\r\nb\nc", formatOf("a\r\n")), "a\r\nb\nc");
}

TEST(HostText, NewCharactersAreWrittenInTheFilesEncoding) {
  // The accented letter is what makes this file UTF-8. It holds no control codes, so 1Ah in the
  // new text is taken for its glyph, the arrow E2 86 92, while the tab stays a tab.
  TextFormat format = formatOf("caf\xC3\xA9\n");
  EXPECT_EQ(EncodeHostText("\x82\xCD\x1A\t\r\n", format), "\xC3\xA9\xE2\x95\x90\xE2\x86\x92\t\n");
  // A file that had control codes as such gets them as such.
  format = formatOf("\x1B\xC3\xA9\n");
  // The 1Bh in the file set rawControls, so the same 1Ah that became an arrow above is now written
  // as the single byte.
  EXPECT_EQ(EncodeHostText("\x1A\x82\r\n", format), "\x1A\xC3\xA9\n");
  // Code page 437 text is written byte for byte.
  EXPECT_EQ(EncodeHostText("\x82\x1A\r\n", formatOf("\x82\r\n")), "\x82\x1A\r\n");
}

TEST(HostText, AnUnchangedLineKeepsItsUnmappedCharactersAnEditedOneHasTheQuestionMark) {
  const std::string file = "price \xE2\x82\xAC 5\nnote\n";
  TextFormat format = formatOf(file);
  DecodedText decoded = DecodeHostText(file, format);
  ASSERT_EQ(decoded.text, "price ? 5\r\nnote\r\n");
  EXPECT_EQ(EncodeHostText("price ? 5\r\nnote changed\r\n", format, decoded.kept),
            "price \xE2\x82\xAC 5\nnote changed\n");
  EXPECT_EQ(EncodeHostText("price ? 6\r\nnote\r\n", format, decoded.kept), "price ? 6\nnote\n");
  // A copy of the line stands for the same characters.
  EXPECT_EQ(EncodeHostText("price ? 5\r\nprice ? 5\r\n", format, decoded.kept),
            "price \xE2\x82\xAC 5\nprice \xE2\x82\xAC 5\n");
}

TEST(HostText, TheMessageNamesTheCharacter) {
  // The code point is written in hexadecimal, with four digits here and five where it needs them,
  // as in 1F600. The line number, 7 here, is not part of the message.
  EXPECT_EQ(UnmappedMessage({7, 0x20AC}), "U+20AC has no code page 437 form, shown as ?");
  EXPECT_EQ(UnmappedMessage({1, 0x1F600}), "U+1F600 has no code page 437 form, shown as ?");
}

}  // namespace
}  // namespace quillo
