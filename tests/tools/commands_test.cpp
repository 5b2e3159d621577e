// The sqz command line on real files: each command's output and files, its
// exit status, and the messages for bad arguments and bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/dos_test_machine.h"
#include "tools/commands.h"
#include "tools/image_decoder.h"

namespace sqz {
namespace {

namespace fs = std::filesystem;

// Runs the command line inside the test process: string streams stand in for standard output and
// error, and Outcome carries both with the exit status. The tests work on real files in a
// temporary directory and often chain commands, so that what make writes is then read by pack,
// list, ansi or the image decoder. Damaged or unusual input is built byte by byte with
// libraryHead, entry and sauced. A command line that is malformed is expected to end with status
// 2, and one that is well formed but cannot be carried out with status 1.
struct Outcome {
  int status;
  std::string out, err;
};

// GoogleTest builds a new fixture object for each test, so every test starts with its own
// directory and may reuse names such as a.ans.
class Commands : public ::testing::Test {
 protected:
  Outcome sqz(std::vector<std::string> args) {
    std::ostringstream out, err;
    int status = runCommand(args, out, err);
    return {status, out.str(), err.str()};
  }
  std::string path(const std::string& name) { return (fs::path(dir.path()) / name).string(); }
  // The stream is a temporary, destroyed at the end of the statement. That flushes and closes the
  // file before the next command opens it.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as empty, so a missing output shows up as a failed
  // comparison with real contents.
  std::vector<uint8_t> read(const std::string& name) {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Decoding failure is a non-fatal expectation: the test reports the decoder's message and goes
  // on with whatever the image then holds.
  DecodedImage decoded(const std::string& name) {
    DecodedImage image;
    std::string error;
    std::vector<uint8_t> bytes = read(name);
    EXPECT_TRUE(decodeImage(bytes, image, error)) << name << ": " << error;
    return image;
  }

  pc::testing::TempDir dir;
};

TEST_F(Commands, MakeTakesTheOptionsIntoTheHeader) {
  // The leading line break puts MENU on row 2, the first row of the window. Bold with 37 gives
  // foreground 0xF and 44 gives background 1, hence the attribute 0x1F checked below.
  write("menu.ans", "\r\n\x1b[1;37;44mMENU\x1b[0m");
  Outcome r = sqz({"make", path("menu.ans"), path("menu.sqz"), "--window", "2,1,10,40", "--colour",
                   "0x01", "--bar", "70", "--mode-control", "09", "--menu", "3,2,8,20"});
  ASSERT_EQ(r.status, 0) << r.err;
  DecodedImage image = decoded("menu.sqz");
  EXPECT_EQ(image.settings.window, (Window{2, 1, 10, 40}));
  EXPECT_EQ(image.settings.colour, 0x01);
  // Attribute options are read as hexadecimal with or without the 0x prefix: "70" means 0x70, not
  // decimal 70.
  EXPECT_EQ(image.settings.barAttribute, 0x70);
  EXPECT_EQ(image.settings.modeControl, 0x09);
  ASSERT_TRUE(image.settings.menu);
  EXPECT_EQ(*image.settings.menu, (Window{3, 2, 8, 20}));
  EXPECT_EQ(image.screen.at(2, 1), makeCell('M', 0x1F));

  r = sqz({"info", path("menu.sqz")});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("windowed image, window 2,1,10,40"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("menu 3,2,8,20 (vertical menu)"), std::string::npos) << r.out;

  r = sqz({"show", path("menu.sqz")});
  EXPECT_EQ(r.status, 0);
  // The bold white of the source art comes out as colour 97, the bright form, after a reset in the
  // same sequence.
  EXPECT_NE(r.out.find("\x1b[0;97;44mMENU"), std::string::npos);
  EXPECT_TRUE(r.out.ends_with("\x1b[0m\n"));
}

TEST_F(Commands, MakeFromTextAndAMapAndBackToAnsi) {
  // The empty first line counts as row 1, so the T of " Title" lands at row 2, column 2.
  write("page.txt", "\n Title\n");
  // The part above the dashes gives the letter T the attribute 1E. Below it the map follows the
  // text line by line: row 2 has T in columns 1 to 6, and cells without a letter, such as row 3,
  // take the value of --attr.
  write("page.map", "T=1E\n---\n\nTTTTTT\n");
  Outcome r = sqz({"make", "--text", path("page.txt"), "--attrs", path("page.map"), "--attr", "17",
                   path("page.sqz")});
  ASSERT_EQ(r.status, 0) << r.err;
  DecodedImage image = decoded("page.sqz");
  EXPECT_EQ(image.screen.at(2, 2), makeCell('T', 0x1E));
  EXPECT_EQ(image.screen.at(3, 1), makeCell(' ', 0x17));

  // Back to ANSI art and again to an image: the same bytes.
  ASSERT_EQ(sqz({"ansi", path("page.sqz"), path("page.ans")}).status, 0);
  ASSERT_EQ(sqz({"make", path("page.ans"), path("again.sqz")}).status, 0);
  EXPECT_EQ(read("again.sqz"), read("page.sqz"));
}

// The screen name comes from the file name, or from the part before "=" where there is one, and is
// stored in capitals.
TEST_F(Commands, PackListAndUnpack) {
  write("a.ans", "\r\nA");
  write("b.ans", "B");
  ASSERT_EQ(sqz({"make", path("a.ans"), path("zeta.sqz")}).status, 0);
  ASSERT_EQ(
      sqz({"make", path("b.ans"), path("b.sqz"), "--window", "1,1,1,80", "--menu", "1,1,1,80"})
          .status,
      0);
  Outcome r = sqz({"pack", path("demo.lib"), path("zeta.sqz"), "bar=" + path("b.sqz")});
  ASSERT_EQ(r.status, 0) << r.err;

  r = sqz({"list", path("demo.lib")});
  ASSERT_EQ(r.status, 0) << r.err;
  // BAR is listed first although zeta.sqz was packed first, so the order is by name. Its image
  // starts at 1546, directly behind the library head.
  EXPECT_NE(r.out.find("2 screens\nBAR       offset 1546  length"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("menu 1,1,1,80\nZETA      offset"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");

  r = sqz({"unpack", path("demo.lib"), path("out")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read("out/ZETA.SQZ"), read("zeta.sqz"));
  EXPECT_EQ(read("out/BAR.SQZ"), read("b.sqz"));

  // A library cut short: what is there comes out, the rest is an error.
  std::vector<uint8_t> lib = read("demo.lib");
  // Three bytes off the end damage the last image, ZETA. BAR lies whole in front of it and must
  // still be unpacked.
  write("cut.lib", std::string(lib.begin(), lib.end() - 3));
  r = sqz({"unpack", path("cut.lib"), path("cut")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ZETA reaches past the end"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(path("cut/BAR.SQZ")));
  r = sqz({"list", path("cut.lib")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ZETA reaches past the end"), std::string::npos) << r.err;
}

// A library head with `count` in its count field and these directory entries.
std::string libraryHead(uint16_t count, const std::vector<std::string>& entries) {
  // The head is 46 bytes followed by room for 100 entries of 15 bytes: 46 + 15 * 100 = 1546. The
  // count sits at bytes 22 and 23, low byte first, and may be set higher than the number of
  // entries given.
  std::string head(1546, '\0');
  head[22] = char(count & 0xFF);
  head[23] = char(count >> 8);
  for (size_t i = 0; i < entries.size(); ++i) head.replace(46 + 15 * i, 15, entries[i]);
  return head;
}

// A directory entry: the name's 8 bytes, a BCD offset and a length.
std::string entry(const std::string& name, uint32_t offset, uint16_t length) {
  std::string e = name;
  // Pads a short name with spaces and cuts a long one, so the offset always starts at byte 8 of
  // the entry.
  e.resize(8, ' ');
  // Two decimal digits go into each byte, highest first: 1546 becomes 00 15 46. Six digits fit, so
  // offsets must stay below 1000000.
  e += char((offset / 100000 % 10) << 4 | offset / 10000 % 10);
  e += char((offset / 1000 % 10) << 4 | offset / 100 % 10);
  e += char((offset / 10 % 10) << 4 | offset % 10);
  e += char(length & 0xFF);
  e += char(length >> 8);
  // Brings the entry to 8 + 3 + 2 + 2 = 15 bytes. Another length would make the replace in
  // libraryHead shift everything behind it.
  e += std::string(2, '\0');
  return e;
}

TEST_F(Commands, OddLibrariesAreReportedNotWritten) {
  write("a.ans", "A");
  ASSERT_EQ(sqz({"make", path("a.ans"), path("a.sqz")}).status, 0);
  std::vector<uint8_t> image = read("a.sqz");
  std::string good = entry("GOOD", 1546, uint16_t(image.size()));
  // Blank names, an offset of 0, a length of 0 and bytes that are no image.
  std::string lib =
      libraryHead(6, {entry("", 1546, uint16_t(image.size())), std::string(15, '\0'), good,
                      entry("NULL", 0, 40), entry("VOID", 1546, 0), entry("TEXT", 20, 10)}) +
      std::string(image.begin(), image.end());
  write("odd.lib", lib);
  // The count claims 65535 entries where the head has room for 100, and the slots after GOOD are
  // zero bytes. The one good entry must still be found.
  write("wide.lib", libraryHead(65535, {good}) + std::string(image.begin(), image.end()));

  for (const char* name : {"odd.lib", "wide.lib"}) {
    Outcome r = sqz({"list", path(name)});
    EXPECT_EQ(r.status, 1) << name;
    // The second entry's name is all zero bytes; printed as it stands it would put NUL characters
    // into the listing.
    EXPECT_EQ(r.out.find('\0'), std::string::npos) << name << ": " << r.out;
    EXPECT_NE(r.out.find("GOOD      offset 1546"), std::string::npos) << name << ": " << r.out;
  }

  Outcome r = sqz({"unpack", path("odd.lib"), path("odd")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read("odd/GOOD.SQZ"), image);
  // Looks at the whole directory, since a blank name could otherwise leave an oddly named file
  // that no check by name would notice.
  std::vector<std::string> written;
  for (const auto& f : fs::directory_iterator(path("odd"))) written.push_back(f.path().filename());
  EXPECT_EQ(written, std::vector<std::string>{"GOOD.SQZ"});
  // Entries without a printable name are reported by their position, counted from 1, and the
  // others by name. TEXT points at bytes 20 to 29, which lie inside the head and hold no image.
  for (const char* report : {"entry 1", "entry 2", "NULL", "VOID", "TEXT"})
    EXPECT_NE(r.err.find(report), std::string::npos) << report << ": " << r.err;
  EXPECT_EQ(r.err.find('\0'), std::string::npos);

  r = sqz({"unpack", path("wide.lib"), path("wide")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read("wide/GOOD.SQZ"), image);
  EXPECT_EQ(r.err.find('\0'), std::string::npos);
}

TEST_F(Commands, PackTakesExplicitNamesAsTheyStand) {
  write("a.ans", "A");
  ASSERT_EQ(sqz({"make", path("a.ans"), path("x.sqz")}).status, 0);
  // In turn a path separator, a dot, nine characters where eight fit, no name at all, a space and
  // a control character. Explicit names are refused rather than shortened or altered, and no
  // library is created.
  for (std::string bad : {"a/b", "A.B", "NINECHARS", "", "my pic", "x\t"}) {
    Outcome r = sqz({"pack", path("n.lib"), bad + "=" + path("x.sqz")});
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_NE(r.err.find("screen name"), std::string::npos) << bad << ": " << r.err;
    EXPECT_FALSE(fs::exists(path("n.lib"))) << bad;
  }
  // Eight characters with an underscore are the longest name that fits. The same image may be
  // packed twice under different names.
  Outcome r = sqz({"pack", path("n.lib"), "eight_ch=" + path("x.sqz"), path("x.sqz")});
  ASSERT_EQ(r.status, 0) << r.err;
  r = sqz({"list", path("n.lib")});
  EXPECT_NE(r.out.find("EIGHT_CH  offset"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("X         offset"), std::string::npos) << r.out;
}

TEST_F(Commands, MakeTextWarnsOfTextOutsideTheWindow) {
  write("title.txt", "Title on the status line\n\nbody\n");
  Outcome r = sqz({"make", "--text", path("title.txt"), path("t.sqz")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("warning: " + path("title.txt") + " line 1"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("2,1,25,80"), std::string::npos) << r.err;

  // Now row 1 is inside the window but the title runs past column 4. "body" on row 3 fills columns
  // 1 to 4 exactly and must not be warned about.
  r = sqz({"make", "--text", path("title.txt"), path("t.sqz"), "--window", "1,1,3,4"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("line 1"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("line 3"), std::string::npos) << r.err;

  write("body.txt", "\n   body text\n");
  r = sqz({"make", "--text", path("body.txt"), path("b.sqz")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

// The ANSI art "█é" and a SAUCE record with the font name and flags given.
std::string sauced(const std::string& art, const std::string& font, uint8_t flags) {
  std::string record = "SAUCE00";
  // Pads the descriptive fields with spaces up to byte 90, where the file size begins.
  record.resize(90, ' ');
  // Fills bytes 90 to 104: the size, the two type bytes for ANSI art, 80 columns, 25 lines and
  // zeros. The flags then fall on byte 105 and the font name on 106. Just the low byte of the size
  // is written, so the art must be shorter than 256 bytes.
  record += std::string{char(art.size()), 0, 0, 0, 1, 1, 80, 0, 25, 0, 0, 0, 0, 0, 0};
  record += char(flags);
  record += font;
  record.resize(128, '\0');
  return art + "\x1a" + record;
}

TEST_F(Commands, MakeReadsUtf8ArtAndSaysSo) {
  const std::string utf8 = "\xe2\x96\x88\xc3\xa9\xe2\x98\xba\xe2\x82\xac";  // █é☺€
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> options;
    std::vector<uint8_t> codes;  // the first cells of row 2
    const char* says;
  };
  // DB DB B0 cannot be UTF-8, because the second DB is no continuation byte. DB B0 alone would be
  // valid UTF-8, so the case with the font shows that the SAUCE font outranks detection. Under
  // --utf8 a stray DB keeps its code page 437 meaning, and the euro sign, which has no such code,
  // becomes a question mark.
  const std::vector<Case> cases = {
      {"detected", utf8, {}, {0xDB, 0x82, 0x01, '?'}, "UTF-8 (detected)"},
      {"forced to code page 437",
       utf8,
       {"--cp437"},
       {0xE2, 0x96, 0x88, 0xC3},
       "code page 437 (--cp437)"},
      {"not UTF-8", "\xdb\xdb\xb0", {}, {0xDB, 0xDB, 0xB0}, "code page 437"},
      {"forced to UTF-8", "\xdb\xe2\x96\x88", {"--utf8"}, {0xDB, 0xDB, ' '}, "UTF-8 (--utf8)"},
      {"a SAUCE font says code page 437",
       sauced("\xdb\xb0", "IBM VGA", 0),
       {},
       {0xDB, 0xB0},
       "code page 437 (SAUCE font IBM VGA)"},
      {"a SAUCE record without a font", sauced(utf8, "", 0), {}, {0xDB, 0x82}, "UTF-8 (detected)"},
  };
  for (const Case& c : cases) {
    // The line break moves the art to row 2, where the cells are compared below.
    write("art.ans", "\r\n" + c.file);
    std::vector<std::string> args = {"make", path("art.ans"), path("art.sqz")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Outcome r = sqz(args);
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(path("art.ans") + ": ANSI art, " + c.says), std::string::npos)
        << c.what << ": " << r.err;
    DecodedImage image = decoded("art.sqz");
    for (size_t i = 0; i < c.codes.size(); ++i)
      EXPECT_EQ(characterOf(image.screen.at(2, int(i) + 1)), c.codes[i]) << c.what << " " << i;
  }
  write("art.ans", utf8);
  Outcome r = sqz({"make", path("art.ans"), path("art.sqz")});
  EXPECT_NE(r.err.find("warning: 1 character has no code page 437 form"), std::string::npos)
      << r.err;
  // The two options contradict each other, which counts as a bad command line and not as a bad
  // file.
  EXPECT_EQ(sqz({"make", path("art.ans"), path("art.sqz"), "--utf8", "--cp437"}).status, 2);
}

TEST_F(Commands, MakeTakesIceColoursFromTheSauceRecord) {
  struct Case {
    uint8_t flags;
    std::vector<std::string> options;
    uint8_t modeControl;
  };
  // Flag 1 asks for bright backgrounds instead of blinking, which clears the blink bit 0x20: 0x29
  // becomes 0x09. An explicit --mode-control wins over the record in both directions and is taken
  // whole, as 0x0B shows.
  const std::vector<Case> cases = {{1, {}, 0x09},
                                   {0, {}, 0x29},
                                   {1, {"--mode-control", "29"}, 0x29},
                                   {0, {"--mode-control", "0b"}, 0x0B}};
  for (const Case& c : cases) {
    // Colour 104 is a bright blue background. It needs bit 7 of the attribute, the same bit that
    // means blinking when the mode control has 0x20 set.
    write("ice.ans", sauced("\x1b[104mX", "IBM VGA", c.flags));
    std::vector<std::string> args = {"make", path("ice.ans"), path("ice.sqz")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Outcome r = sqz(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(decoded("ice.sqz").settings.modeControl, c.modeControl) << int(c.flags) << r.err;
  }
  // What "ansi" writes for an image without blinking comes back without it.
  write("ice.ans", sauced("\x1b[104mX", "IBM VGA", 1));
  ASSERT_EQ(sqz({"make", path("ice.ans"), path("ice.sqz")}).status, 0);
  ASSERT_EQ(sqz({"ansi", path("ice.sqz"), path("back.ans")}).status, 0);
  ASSERT_EQ(sqz({"make", path("back.ans"), path("back.sqz")}).status, 0);
  EXPECT_EQ(read("back.sqz"), read("ice.sqz"));
}

TEST_F(Commands, BadArgumentsAndFiles) {
  write("art.ans", "x");
  write("junk.sqz", "not an image");
  write("short.lib", "tiny");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // A window of 1,1,26,80 is well formed, so it gives status 1: it fails because the screen has 25
  // lines. With --attrs and no --text, art.ans is taken as the option's value.
  const std::vector<Case> cases = {
      {{}, 2, "no command given"},
      {{"frobnicate"}, 2, "unknown command frobnicate"},
      {{"make", path("art.ans")}, 2, "needs an input and an output"},
      {{"make", path("art.ans"), path("o.sqz"), "--window"}, 2, "--window needs a value"},
      {{"make", path("art.ans"), path("o.sqz"), "--window", "1,2,3"}, 2, "four numbers"},
      {{"make", path("art.ans"), path("o.sqz"), "--colour", "1FF"}, 2, "hexadecimal byte"},
      {{"make", path("art.ans"), path("o.sqz"), "--shiny", "1"}, 2, "unknown option --shiny"},
      {{"make", "--attrs", path("art.ans"), path("o.sqz")}, 2, "--attrs goes with --text"},
      {{"make", "--text", path("art.ans"), path("o.sqz"), "--utf8"}, 2, "go with ANSI art"},
      {{"make", path("art.ans"), path("o.sqz"), "--window", "1,1,26,80"}, 1, "not inside"},
      {{"make", path("missing.ans"), path("o.sqz")}, 1, "missing.ans: cannot be read"},
      {{"make", path("art.ans"), path("nodir/o.sqz")}, 1, "cannot be written"},
      {{"show", path("junk.sqz")}, 1, "junk.sqz: not a squeezed screen image"},
      {{"show", dir.path()}, 1, "is a directory"},
      {{"pack", path("o.lib"), path("junk.sqz")}, 1, "not a squeezed screen image"},
      {{"pack", path("o.lib"), "two words=" + path("junk.sqz")}, 1, "screen name"},
      {{"list", path("short.lib")}, 1, "at least 1546 bytes"},
      {{"unpack", path("short.lib")}, 2, "needs a library file and a directory"},
  };
  for (const Case& c : cases) {
    Outcome r = sqz(c.args);
    // The first case has no arguments at all, and indexing an empty vector would be undefined.
    std::string line = c.args.empty() ? "" : c.args[0];
    EXPECT_EQ(r.status, c.status) << line << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << line << ": " << r.err;
  }
  // None of the failed commands may leave an output file behind, not even an empty one.
  EXPECT_FALSE(fs::exists(path("o.sqz")));
  EXPECT_FALSE(fs::exists(path("o.lib")));
  Outcome help = sqz({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("sqz pack OUT.LIB"), std::string::npos);
}

}  // namespace
}  // namespace sqz
