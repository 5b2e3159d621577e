#include "frontends/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pc {
namespace {

using Keys = std::vector<uint16_t>;

Keys decodeAll(std::string_view bytes, bool utf8 = true) {
  KeyDecoder decoder(utf8);
  Keys keys;
  decoder.feed(bytes, keys);
  decoder.flush(keys);
  return keys;
}

struct Case {
  const char* terminal;
  std::string bytes;
  Keys keys;
};

std::string printable(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1B)
      out += "ESC ";
    else if (c < 0x20 || c >= 0x7F)
      out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15] + " ";
    else
      out += std::string(1, char(c)) + " ";
  }
  return out;
}

// What each terminal sends for a key, and the PC key word it stands for.
const Case kSequences[] = {
    // xterm
    {"xterm", "\x1bOP", {0x3B00}},
    {"xterm", "\x1bOQ", {0x3C00}},
    {"xterm", "\x1bOR", {0x3D00}},
    {"xterm", "\x1bOS", {0x3E00}},
    {"xterm", "\x1b[15~", {0x3F00}},
    {"xterm", "\x1b[17~", {0x4000}},
    {"xterm", "\x1b[18~", {0x4100}},
    {"xterm", "\x1b[19~", {0x4200}},
    {"xterm", "\x1b[20~", {0x4300}},
    {"xterm", "\x1b[21~", {0x4400}},
    {"xterm", "\x1b[23~", {0x8500}},
    {"xterm", "\x1b[24~", {0x8600}},
    {"xterm", "\x1b[1;2P", {0x5400}},   // Shift-F1
    {"xterm", "\x1b[1;5P", {0x5E00}},   // Ctrl-F1
    {"xterm", "\x1b[1;3P", {0x6800}},   // Alt-F1
    {"xterm", "\x1b[1;9S", {0x6B00}},   // Meta-F4 as Alt-F4
    {"xterm", "\x1b[15;2~", {0x5800}},  // Shift-F5
    {"xterm", "\x1b[21;3~", {0x7100}},  // Alt-F10
    {"xterm", "\x1b[24;5~", {0x8A00}},  // Ctrl-F12
    {"xterm", "\x1b[24;3~", {0x8C00}},  // Alt-F12
    {"xterm", "\x1b[23;2~", {0x8700}},  // Shift-F11
    {"xterm", "\x1b[A", {0x4800}},
    {"xterm", "\x1b[B", {0x5000}},
    {"xterm", "\x1b[C", {0x4D00}},
    {"xterm", "\x1b[D", {0x4B00}},
    {"xterm", "\x1bOA", {0x4800}},  // application cursor keys
    {"xterm", "\x1bOB", {0x5000}},
    {"xterm", "\x1bOC", {0x4D00}},
    {"xterm", "\x1bOD", {0x4B00}},
    {"xterm", "\x1b[1;5D", {0x7300}},  // Ctrl-Left
    {"xterm", "\x1b[1;5C", {0x7400}},  // Ctrl-Right
    {"xterm", "\x1b[1;5A", {0x8D00}},  // Ctrl-Up
    {"xterm", "\x1b[1;5B", {0x9100}},  // Ctrl-Down
    {"xterm", "\x1b[1;3A", {0x9800}},  // Alt-Up
    {"xterm", "\x1b[1;3D", {0x9B00}},  // Alt-Left
    {"xterm", "\x1b[1;2B", {0x5000}},  // Shift-Down
    {"xterm", "\x1b[H", {0x4700}},
    {"xterm", "\x1b[F", {0x4F00}},
    {"xterm", "\x1bOH", {0x4700}},
    {"xterm", "\x1bOF", {0x4F00}},
    {"xterm", "\x1b[1;5H", {0x7700}},  // Ctrl-Home
    {"xterm", "\x1b[1;5F", {0x7500}},  // Ctrl-End
    {"xterm", "\x1b[2~", {0x5200}},
    {"pc-console", "\x1b[L", {0x5200}},  // Ins, as the PC's console sends it to children
    {"xterm", "\x1b[3~", {0x5300}},
    {"xterm", "\x1b[5~", {0x4900}},
    {"xterm", "\x1b[6~", {0x5100}},
    {"xterm", "\x1b[5;5~", {0x8400}},  // Ctrl-PgUp
    {"xterm", "\x1b[6;5~", {0x7600}},  // Ctrl-PgDn
    {"xterm", "\x1b[3;5~", {0x9300}},  // Ctrl-Del
    {"xterm", "\x1b[2;3~", {0xA200}},  // Alt-Ins
    {"xterm", "\x1b[Z", {0x0F00}},     // Shift-Tab
    {"xterm", "\x1bx", {0x2D00}},      // Alt-x
    {"xterm", "\x1bX", {0x2D00}},      // Alt-Shift-x
    {"xterm",
     "\x1b"
     "1",
     {0x7800}},                       // Alt-1
    {"xterm", "\x1b=", {0x8300}},     // Alt-=
    {"xterm", "\x1b\x7f", {0x0E00}},  // Alt-Backspace
    {"xterm", "\x1b\r", {0x1C00}},    // Alt-Enter
    {"xterm", "\x1bOM", {0x1C0D}},    // keypad Enter, application mode
    {"xterm", "\x1bOk", {0x0D2B}},    // keypad +
    // tmux and screen
    {"tmux", "\x1b[1~", {0x4700}},
    {"tmux", "\x1b[4~", {0x4F00}},
    {"tmux", "\x1bOP", {0x3B00}},
    {"tmux", "\x1b[1;5D", {0x7300}},
    {"tmux", "\x1b[1;5P", {0x5E00}},
    {"tmux", "\x1b[6;5~", {0x7600}},
    {"screen", "\x1b[1~", {0x4700}},
    {"screen", "\x1b[4~", {0x4F00}},
    {"screen", "\x1bOA", {0x4800}},
    {"screen", "\x1b[24~", {0x8600}},
    // rxvt
    {"rxvt", "\x1b[7~", {0x4700}},
    {"rxvt", "\x1b[8~", {0x4F00}},
    {"rxvt", "\x1b[11~", {0x3B00}},
    {"rxvt", "\x1b[12~", {0x3C00}},
    {"rxvt", "\x1b[13~", {0x3D00}},
    {"rxvt", "\x1b[14~", {0x3E00}},
    {"rxvt", "\x1b[25~", {0x5600}},      // Shift-F3
    {"rxvt", "\x1b[34~", {0x5D00}},      // Shift-F10
    {"rxvt", "\x1b[23$", {0x8700}},      // Shift-F11
    {"rxvt", "\x1b[24$", {0x8800}},      // Shift-F12
    {"rxvt", "\x1b[11^", {0x5E00}},      // Ctrl-F1
    {"rxvt", "\x1b[24^", {0x8A00}},      // Ctrl-F12
    {"rxvt", "\x1b[7^", {0x7700}},       // Ctrl-Home
    {"rxvt", "\x1b[5^", {0x8400}},       // Ctrl-PgUp
    {"rxvt", "\x1b[a", {0x4800}},        // Shift-Up
    {"rxvt", "\x1bOd", {0x7300}},        // Ctrl-Left
    {"rxvt", "\x1bOc", {0x7400}},        // Ctrl-Right
    {"rxvt", "\x1b\x1b[A", {0x9800}},    // Alt-Up
    {"rxvt", "\x1b\x1b[11~", {0x6800}},  // Alt-F1
    {"rxvt", "\x1b\x1bOd", {0x9B00}},    // Alt with Ctrl-Left: Alt wins
    // Linux console
    {"linux", "\x1b[[A", {0x3B00}},
    {"linux", "\x1b[[B", {0x3C00}},
    {"linux", "\x1b[[C", {0x3D00}},
    {"linux", "\x1b[[D", {0x3E00}},
    {"linux", "\x1b[[E", {0x3F00}},
    {"linux", "\x1b[17~", {0x4000}},
    {"linux", "\x1b[1~", {0x4700}},
    {"linux", "\x1b[4~", {0x4F00}},
    {"linux", "\x1b[3~", {0x5300}},
    {"linux", "\x1b[26~", {0x5700}},  // Shift-F4
    // Characters and control keys, the same everywhere
    {"any", "a", {0x1E61}},
    {"any", "A", {0x1E41}},
    {"any", "1", {0x0231}},
    {"any", " ", {0x3920}},
    {"any", "\r", {0x1C0D}},
    {"any", "\t", {0x0F09}},
    {"any", "\x7f", {0x0E08}},
    {"any", "\x08", {0x0E08}},
    {"any", "\x01", {0x1E01}},          // Ctrl-A
    {"any", "\x03", {0x2E03}},          // Ctrl-C
    {"any", "\x11", {0x1011}},          // Ctrl-Q
    {"any", "\x1a", {0x2C1A}},          // Ctrl-Z
    {"any", "\x1d", {0x1B1D}},          // Ctrl-]
    {"any", "\xc3\xa9", {0x0082}},      // é
    {"any", "\xc3\xbc", {0x0081}},      // ü
    {"any", "\xe2\x96\x91", {0x00B0}},  // light shade
    {"any", "\xe2\x94\x8c", {0x00DA}},  // box corner
    {"any", "\xe2\x82\xac", {}},        // the euro sign has no glyph in code page 437
    {"any", "ab\x1b[Bc", {0x1E61, 0x3062, 0x5000, 0x2E63}},
};

TEST(KeyDecoder, DecodesWhatTerminalsSend) {
  for (const Case& c : kSequences) {
    EXPECT_EQ(decodeAll(c.bytes), c.keys) << c.terminal << ": " << printable(c.bytes);
  }
}

TEST(KeyDecoder, SequenceIsOneKeyWhateverTheReadsSplitIt) {
  // Byte by byte: no key may show before the last byte, and none leaks.
  for (const Case& c : kSequences) {
    KeyDecoder decoder;
    Keys keys;
    for (size_t i = 0; i + 1 < c.bytes.size(); ++i) {
      decoder.feed(c.bytes.substr(i, 1), keys);
      if (c.bytes[0] == 0x1B) {
        EXPECT_TRUE(keys.empty()) << c.terminal << ": " << printable(c.bytes) << " after " << i;
        EXPECT_TRUE(decoder.pending()) << printable(c.bytes);
      }
    }
    decoder.feed(c.bytes.substr(c.bytes.size() - 1), keys);
    EXPECT_FALSE(decoder.pending()) << printable(c.bytes);
    EXPECT_EQ(keys, c.keys) << c.terminal << ": " << printable(c.bytes);
  }
}

TEST(KeyDecoder, LoneEscIsToldFromSequenceByFlush) {
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.pending());
  decoder.flush(keys);
  EXPECT_EQ(keys, Keys{0x011B});
  EXPECT_FALSE(decoder.pending());

  // Esc, then "[A" typed after the timeout: three keys, not Up.
  keys.clear();
  decoder.feed("\x1b", keys);
  decoder.flush(keys);
  decoder.feed("[A", keys);
  EXPECT_EQ(keys, (Keys{0x011B, 0x1A5B, 0x1E41}));

  // The same bytes before the timeout are Up.
  keys.clear();
  decoder.feed("\x1b", keys);
  decoder.feed("[A", keys);
  EXPECT_EQ(keys, Keys{0x4800});
}

TEST(KeyDecoder, UnfinishedSequencesAtFlush) {
  struct Flushed {
    std::string bytes;
    Keys keys;
  };
  const Flushed cases[] = {
      {"\x1b\x1b", {0x011B, 0x011B}},  // Esc pressed twice
      {"\x1bO", {0x1800}},             // Alt-O (Alt-Shift-O)
      {"\x1b[", {}},
      {"\x1b[1;5", {}},
      {"\x1b\x1b[", {0x011B}},
      {"\x1b\x1bO", {0x011B, 0x1800}},
      {"\x1b[M ", {}},   // mouse report cut short
      {"\xe2\x94", {}},  // UTF-8 cut short
      {"x\x1b", {0x2D78, 0x011B}},
  };
  for (const Flushed& c : cases) EXPECT_EQ(decodeAll(c.bytes), c.keys) << printable(c.bytes);
}

TEST(KeyDecoder, DropsWhatIsNoKeyWithoutLeakingBytes) {
  const std::string junk[] = {
      "\x1b[99~",    // unknown function key number
      "\x1b[?1;2c",  // a device attributes answer
      "\x1b[200~",
      "\x1b[201~",           // bracketed paste markers
      "\x1b[M !!",           // X10 mouse report
      "\x1b[M\xff\xfe\xfd",  // X10 mouse report far out
      "\x1b[<0;10;5M",
      "\x1b[<0;10;5m",  // SGR mouse reports
      "\x1b[32;10;5M",  // urxvt mouse report
      "\x1b[I",
      "\x1b[O",                                // focus in and out
      "\x1b[1;2;3A",                           // too many parameters
      "\x1b[1:5A",                             // sub-parameters
      "\x1b[27;5;9~",                          // modifyOtherKeys form
      "\x1bO5e",                               // unknown SS3 key
      "\x1b[" + std::string(1000, '1') + "~",  // a flood of parameters
      "\x1b[" + std::string(300, ';') + "A",
      "\x1b"
      "O" +
          std::string(200, '5') + "P",
      "\xff",
      "\xc3",
      "\x80",
      "\xed\xa0\x80",  // not UTF-8 (the last a surrogate)
      "\x1b[[Z",       // no such console key
  };
  for (const std::string& j : junk) {
    EXPECT_EQ(decodeAll(j + "z"), Keys{0x2C7A}) << printable(j);
    // The same when every byte comes on its own.
    KeyDecoder decoder;
    Keys keys;
    for (char ch : j + "z") decoder.feed(std::string(1, ch), keys);
    decoder.flush(keys);
    EXPECT_EQ(keys, Keys{0x2C7A}) << "byte by byte: " << printable(j);
  }
}

TEST(KeyDecoder, CountsCharactersWithoutACodePage437Form) {
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("a\xe2\x82\xac\xe4\xb8", keys);  // a, the euro sign, half of another
  EXPECT_EQ(decoder.takeUnmappable(), 1);
  decoder.feed(
      "\xad"
      "b",
      keys);
  EXPECT_EQ(keys, (Keys{0x1E61, 0x3062}));
  EXPECT_EQ(decoder.takeUnmappable(), 1) << "the character split over two reads";
  EXPECT_EQ(decoder.takeUnmappable(), 0) << "taken once";
  // Bytes that are not UTF-8, escape sequences and characters with a form
  // are something else.
  decoder.feed("\xff\x1b[99~\xc3\xa9\xed\xa0\x80", keys);
  decoder.flush(keys);
  EXPECT_EQ(decoder.takeUnmappable(), 0);
  KeyDecoder latin1(false);
  latin1.feed("\xa4\xe9", keys);  // the currency sign has no form, e acute has
  EXPECT_EQ(latin1.takeUnmappable(), 1);
}

TEST(KeyDecoder, PasteKeepsItsTextButNotItsMarkers) {
  EXPECT_EQ(decodeAll("\x1b[200~hi\r\x1b[201~"), (Keys{0x2368, 0x1769, 0x1C0D}));
}

TEST(KeyDecoder, EveryLineEndInAPasteIsEnter) {
  constexpr uint16_t kEnter = 0x1C0D, kA = 0x1E61, kB = 0x3062, kCtrlJ = 0x240A;
  const struct {
    std::string bytes;
    Keys keys;
  } cases[] = {
      {"\x1b[200~a\nb\n\x1b[201~", {kA, kEnter, kB, kEnter}},
      {"\x1b[200~a\r\nb\r\n\x1b[201~", {kA, kEnter, kB, kEnter}},
      {"\x1b[200~a\rb\r\x1b[201~", {kA, kEnter, kB, kEnter}},
      {"\x1b[200~a\n\n\r\n\r\rb\x1b[201~", {kA, kEnter, kEnter, kEnter, kEnter, kEnter, kB}},
      // Typed, not pasted: a line feed is Ctrl-J, as before and after a paste.
      {"a\n\x1b[200~\n\x1b[201~\nb", {kA, kCtrlJ, kEnter, kCtrlJ, kB}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodeAll(c.bytes), c.keys) << printable(c.bytes);
    KeyDecoder decoder;
    Keys keys;
    for (char ch : c.bytes) decoder.feed(std::string(1, ch), keys);
    decoder.flush(keys);
    EXPECT_EQ(keys, c.keys) << "byte by byte: " << printable(c.bytes);
    EXPECT_FALSE(decoder.inPaste());
  }
  // A pause in a paste (a flush) does not end it.
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("\x1b[200~a", keys);
  decoder.flush(keys);
  EXPECT_TRUE(decoder.inPaste());
  decoder.feed("\n", keys);
  EXPECT_EQ(keys, (Keys{kA, kEnter}));
}

TEST(KeyDecoder, ByteThatCannotBelongEndsSequenceAndIsDecoded) {
  EXPECT_EQ(decodeAll("\x1b[1\x03"), Keys{0x2E03});
  EXPECT_EQ(decodeAll("\x1b[1;5\x1b[A"), Keys{0x4800});
  EXPECT_EQ(decodeAll("\x1bO\x03"), (Keys{0x1800, 0x2E03}));
}

TEST(KeyDecoder, Latin1InputWhenTheLocaleIsNotUtf8) {
  EXPECT_EQ(decodeAll("\xe9", false), Keys{0x0082});
  EXPECT_EQ(decodeAll("\xfc"
                      "a",
                      false),
            (Keys{0x0081, 0x1E61}));
  EXPECT_EQ(decodeAll("\xe9", true), Keys{});
}

}  // namespace
}  // namespace pc
