// Full-screen host programs under build/mirtax, headless: the terminal
// description the children find names every key the PC sends, and curses
// programs (dialog, less, vi) draw and read keys as they do in a terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/key_encoder.h"
#include "platform/keys.h"
#include "tests/e2e/program_run.h"

namespace mirtax::e2e {
namespace {

using namespace pcrun;
using pc::Key;
namespace mod = pc::mod;

std::string childOption(const std::string& command) {
  return "/C=\"" + command + "\"";
}

// A string capability as infocmp writes it, decoded.
std::string unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '^' && i + 1 < text.size()) {
      char n = text[++i];
      out += n == '?' ? '\x7f' : char(n & 0x1F);
    } else if (c == '\\' && i + 1 < text.size()) {
      char n = text[++i];
      if (n >= '0' && n <= '7') {
        int value = 0, digits = 0;
        for (--i; digits < 3 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7';
             ++digits)
          value = value * 8 + (text[++i] - '0');
        out += char(value);
        continue;
      }
      switch (n) {
        case 'E':
        case 'e':
          out += '\x1b';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 's':
          out += ' ';
          break;
        default:
          out += n;  // \\ \, \^ \:
      }
    } else {
      out += c;
    }
  }
  return out;
}

// The string capabilities of `infocmp -x -1` output, by name.
std::map<std::string, std::string> stringCapabilities(const std::string& listing) {
  std::map<std::string, std::string> caps;
  for (const std::string& line : splitLines(listing)) {
    if (line.empty() || line[0] != '\t' || line.back() != ',') continue;
    std::string field = line.substr(1, line.size() - 2);
    auto eq = field.find('=');
    if (eq != std::string::npos) caps[field.substr(0, eq)] = unescape(field.substr(eq + 1));
  }
  return caps;
}

// Which capability names each key the PC sends as a sequence: the standard
// names for the plain keys, xterm's for the modified ones.
struct NamedKey {
  Key key;
  uint8_t modifiers;
  std::string capability;
};

std::vector<NamedKey> keyCapabilities() {
  std::vector<NamedKey> table = {
      {Key::Backspace, mod::none, "kbs"}, {Key::Tab, mod::shift, "kcbt"},
      {Key::Up, mod::none, "kcuu1"},      {Key::Down, mod::none, "kcud1"},
      {Key::Left, mod::none, "kcub1"},    {Key::Right, mod::none, "kcuf1"},
      {Key::Home, mod::none, "khome"},    {Key::End, mod::none, "kend"},
      {Key::PgUp, mod::none, "kpp"},      {Key::PgDn, mod::none, "knp"},
      {Key::Ins, mod::none, "kich1"},     {Key::Del, mod::none, "kdch1"},
  };
  const std::vector<std::pair<Key, const char*>> modified = {
      {Key::Up, "kUP"},    {Key::Down, "kDN"}, {Key::Left, "kLFT"}, {Key::Right, "kRIT"},
      {Key::Home, "kHOM"}, {Key::End, "kEND"}, {Key::PgUp, "kPRV"}, {Key::PgDn, "kNXT"},
      {Key::Ins, "kIC"},   {Key::Del, "kDC"},
  };
  auto add = [&](Key key, uint8_t modifiers, std::string name) {
    table.push_back({key, modifiers, std::move(name)});
  };
  for (const auto& [key, name] : modified) {
    add(key, mod::alt, std::string(name) + "3");
    add(key, mod::ctrl, std::string(name) + "5");
  }
  // F1-F12; with Shift kf13-kf24, Ctrl kf25-kf36, Alt kf49-kf60.
  for (int f = 0; f < 12; ++f) {
    Key key = Key(int(Key::F1) + f);
    add(key, mod::none, "kf" + std::to_string(f + 1));
    add(key, mod::shift, "kf" + std::to_string(f + 13));
    add(key, mod::ctrl, "kf" + std::to_string(f + 25));
    add(key, mod::alt, "kf" + std::to_string(f + 49));
  }
  return table;
}

// What the key encoder sends for a key that goes as a sequence of its own
// (not a character, and not Alt as ESC before a character), if anything.
std::optional<std::string> sequenceOf(Key key, uint8_t modifiers) {
  auto word = pc::keyWord(key, modifiers);
  if (!word) return std::nullopt;
  std::string bytes = pc::encodeKey(*word);
  bool sequence = bytes.size() > 2 && bytes[0] == '\x1b';
  if (!sequence && bytes != "\x7f") return std::nullopt;
  return bytes;
}

std::string printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) out += c == 0x1b ? std::string("\\E") : std::string(1, char(c));
  return out;
}

// The child reads the description it was given, as any curses program would.
TEST(MirtaxChildTerminal, TheDescriptionNamesEveryKeyThePcSends) {
  if (!installed("infocmp")) GTEST_SKIP() << "no infocmp (ncurses-bin)";
  Scratch scratch;
  scratch.put("entry.sh", "echo \"$TERM\" > term.txt; infocmp -x -1 > entry.txt\n");
  Outcome run = runMirtax(scratch, {childOption("sh entry.sh")});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(scratch.drive() / "term.txt"), "pc-console\n");
  const std::string listing = readFile(scratch.drive() / "entry.txt");
  EXPECT_NE(listing.find(PCHOST_BINARY_DIR "/terminfo/"), std::string::npos) << listing;
  auto caps = stringCapabilities(listing);

  std::map<std::string, bool> named;  // every sequence the table gives a name
  for (const NamedKey& k : keyCapabilities()) {
    auto bytes = sequenceOf(k.key, k.modifiers);
    ASSERT_TRUE(bytes) << pc::keyName(k.key) << " with " << int(k.modifiers);
    named[*bytes] = true;
    EXPECT_EQ(printable(caps[k.capability]), printable(*bytes))
        << k.capability << " for " << pc::keyName(k.key) << " with " << int(k.modifiers);
  }
  // And the table misses no key that the PC sends as a sequence.
  for (int k = 0; k <= int(Key::F12); ++k)
    for (uint8_t m : {mod::none, mod::shift, mod::ctrl, mod::alt, uint8_t(mod::ctrl | mod::alt),
                      uint8_t(mod::shift | mod::ctrl), uint8_t(mod::shift | mod::alt)})
      if (auto bytes = sequenceOf(Key(k), m)) {
        EXPECT_TRUE(named.count(*bytes))
            << pc::keyName(Key(k)) << " with " << int(m) << " sends " << printable(*bytes);
      }
}

// A dialog menu as a shell script shows it: the box in the console's line
// characters, in the UTF-8 locale and in the C locale, and the choice made
// with the arrow keys comes back.
TEST(MirtaxChildTerminal, DialogDrawsItsMenuWithLineCharacters) {
  if (!installed("dialog")) GTEST_SKIP() << "no dialog";
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    Scratch scratch;
    scratch.put("menu.sh",
                "dialog --menu Fruit 12 40 4 1 Apple 2 Banana 3 Cherry 2>choice.txt\n"
                "echo \" $?\" >> choice.txt\n");
    Outcome run = runMirtax(scratch, {childOption("sh menu.sh")},
                            {{"PCHOST_KEYS", "<Down><Down><dump><Enter>"}, {"LC_ALL", locale}});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(readFile(scratch.drive() / "choice.txt"), "3 0\n");
    Outcome menu;
    menu.dump = splitLines(readFile(scratch.path() / "dump.1"));
    // dialog centres the 40 x 12 box: rows 6-17, columns 19-58.
    EXPECT_EQ(menu.row(6).find("┌──"), 19u) << menu.row(6);
    EXPECT_NE(menu.row(6).find("──┐"), std::string::npos) << menu.row(6);
    EXPECT_NE(menu.row(8).find("│ ┌───"), std::string::npos) << menu.row(8);
    EXPECT_NE(menu.row(15).find("├───"), std::string::npos) << menu.row(15);
    EXPECT_NE(menu.row(17).find("└───"), std::string::npos) << menu.row(17);
    // The chosen item in the highlight, white on blue; the others black on
    // light grey.
    auto column = [&](size_t row, const std::string& text) {
      size_t at = menu.row(row).find(text), cells = 0;
      for (size_t i = 0; i < at && at != std::string::npos; ++i)
        if ((static_cast<unsigned char>(menu.row(row)[i]) & 0xC0) != 0x80) ++cells;
      return at == std::string::npos ? 80 : cells;
    };
    ASSERT_LT(column(11, "3  Cherry"), 80u) << menu.row(11);
    ASSERT_LT(column(9, "1  Apple"), 80u) << menu.row(9);
    EXPECT_EQ(menu.attribute(11, column(11, "Cherry")), 0x1Fu);
    EXPECT_EQ(menu.attribute(9, column(9, "Apple")), 0x70u);
  }
}

std::string numberedLines(const std::string& word, int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += word + " " + std::to_string(i) + "\n";
  return text;
}

// PgDn and PgUp page in less and vi, and change nothing in the text.
TEST(MirtaxChildTerminal, LessAndViPageWithPgDnAndPgUp) {
  struct Case {
    const char* program;
    const char* command;
    const char* keys;
    const char* firstAfterPgDn;
    const char* firstAfterPgUp;
  };
  for (const Case& c :
       {Case{"less", "less lines.txt", "<PgDn><dump><PgUp><dump>q", "line 25", "line 1"},
        Case{"vi", "vi -u NONE -n lines.txt", "<PgDn><dump><PgUp><dump>:wq<Enter>", "line 23",
             "line 1"}}) {
    SCOPED_TRACE(c.program);
    if (!installed(c.program)) GTEST_SKIP() << "no " << c.program;
    Scratch scratch;
    const std::string text = numberedLines("line", 100);
    scratch.put("lines.txt", text);
    Outcome run = runMirtax(scratch, {childOption(c.command)}, {{"PCHOST_KEYS", c.keys}});
    EXPECT_EQ(run.status, 0) << run.errors;
    Outcome down, up;
    down.dump = splitLines(readFile(scratch.path() / "dump.1"));
    up.dump = splitLines(readFile(scratch.path() / "dump.2"));
    EXPECT_EQ(down.row(0), padded(c.firstAfterPgDn));
    EXPECT_EQ(up.row(0), padded(c.firstAfterPgUp));
    EXPECT_EQ(readFile(scratch.drive() / "lines.txt"), text);
  }
}

}  // namespace
}  // namespace mirtax::e2e
