/*
 * Drives the key script parser with tables of scripts and checks the steps or the error that come
 * back. A good script becomes a list of steps in text order; a bad one gives no steps, only an
 * error with line, column and message. The source matters: text from a file loses one trailing
 * line end, inline text keeps it. The last tests go through the settings, which name either a file
 * or inline text, and use a fixture that supplies a real temporary file.
 */
#include "frontends/key_script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/settings.h"

namespace pc {
namespace {

using Kind = ScriptStep::Kind;
using namespace std::string_view_literals;

// A key word has the scan code in its high byte and the character in its low byte: 0x1E61 is scan
// code 1Eh with 61h, "a".
ScriptStep key(uint16_t word) {
  return {Kind::key, word};
}

// A script that fails to parse is recorded here with EXPECT, because ASSERT cannot be used in a
// function that returns a value; the caller then still compares the steps.
std::vector<ScriptStep> parseInline(std::string_view text) {
  KeyScript s = parseKeyScript(text, ScriptSource::inlineText);
  EXPECT_TRUE(s.ok()) << text << ": " << (s.error ? s.error->describe() : "");
  return s.steps;
}

struct KeyCase {
  const char* script;
  std::vector<uint16_t> words;
};

// Key words as a PC keyboard and BIOS produce them.
const KeyCase kKeyCases[] = {
    {"a", {0x1E61}},
    {"A", {0x1E41}},
    {"1!", {0x0231, 0x0221}},
    {" z", {0x3920, 0x2C7A}},
    {"\t", {0x0F09}},
    {"<Esc><Enter><Tab><BS>", {0x011B, 0x1C0D, 0x0F09, 0x0E08}},
    {"<Up><Down><Left><Right>", {0x4800, 0x5000, 0x4B00, 0x4D00}},
    {"<Home><End><PgUp><PgDn><Ins><Del>", {0x4700, 0x4F00, 0x4900, 0x5100, 0x5200, 0x5300}},
    {"<F1><F10><F11><F12>", {0x3B00, 0x4400, 0x8500, 0x8600}},
    {"<S-F1><C-F1><A-F1><A-F10>", {0x5400, 0x5E00, 0x6800, 0x7100}},
    {"<C-Left><C-Right><C-Home><C-End>", {0x7300, 0x7400, 0x7700, 0x7500}},
    {"<C-PgUp><C-PgDn>", {0x8400, 0x7600}},
    {"<S-Tab>", {0x0F00}},
    {"<C-k><C-K><C-a><C-[>", {0x250B, 0x250B, 0x1E01, 0x1A1B}},
    {"<A-x><A-1><A-0><A--><A-=>", {0x2D00, 0x7800, 0x8100, 0x8200, 0x8300}},
    {"<C-Enter>", {0x1C0A}},
    {"<lt>", {0x333C}},
    {"a<lt>b", {0x1E61, 0x333C, 0x3062}},
    {"<#255><#0><#65><#007>", {0x00FF, 0x0000, 0x0041, 0x0007}},
    // Characters outside ASCII arrive as their code page 437 code.
    {"\xC3\xA9", {0x0082}},      // é
    {"\xE2\x96\x91", {0x00B0}},  // light shade
    {"\xE2\x98\xBA", {0x0001}},  // white face, a glyph below 80h
    {"x\ny", {0x2D78, 0x1C0D, 0x1579}},
    {"x\r\ny", {0x2D78, 0x1C0D, 0x1579}},
    {"x\ry", {0x2D78, 0x1C0D, 0x1579}},
    {"ab\n", {0x1E61, 0x3062, 0x1C0D}},  // inline text keeps its last line end
};

// The words are wrapped as key steps, so a step of another kind with the same value fails too.
TEST(KeyScript, TypesCharactersAndNamedKeys) {
  for (const KeyCase& c : kKeyCases) {
    std::vector<ScriptStep> expected;
    for (uint16_t w : c.words) expected.push_back(key(w));
    EXPECT_EQ(parseInline(c.script), expected) << c.script;
  }
}

// The toggle values are the lock bits of the BIOS shift flags: 10h Scroll Lock, 20h Num Lock, 40h
// Caps Lock.
TEST(KeyScript, ShiftTogglesAndDumpsKeepTheirPlace) {
  std::vector<ScriptStep> expected = {
      {Kind::toggleShift, 0x40}, key(0x1E61),     {Kind::dump, 0}, {Kind::toggleShift, 0x20},
      {Kind::toggleShift, 0x10}, {Kind::dump, 0},
  };
  EXPECT_EQ(parseInline("<CapsLock>a<dump><NumLock><ScrollLock><dump>"), expected);
  EXPECT_EQ(parseInline("<idle>a"), (std::vector<ScriptStep>{{Kind::idle, 0}, key(0x1E61)}));
}

// "ab" always makes two steps, so anything beyond them must be Enter. In "ab\r\n\r\n" the last CR
// LF is dropped and the first becomes a single Enter, three steps in all.
TEST(KeyScript, FileDropsOneTrailingLineEnd) {
  struct Case {
    const char* text;
    size_t enters;
  } cases[] = {{"ab\n", 0}, {"ab\r\n", 0}, {"ab\n\n", 1}, {"ab\r\n\r\n", 1}, {"ab", 0}};
  for (const Case& c : cases) {
    KeyScript s = parseKeyScript(c.text, ScriptSource::file);
    ASSERT_TRUE(s.ok()) << c.text;
    // Fatal, so that the loop below starts at index 2 of a list known to have the right length.
    ASSERT_EQ(s.steps.size(), 2 + c.enters) << c.text;
    for (size_t i = 2; i < s.steps.size(); ++i) EXPECT_EQ(s.steps[i], key(0x1C0D));
  }
  EXPECT_TRUE(parseKeyScript("\n", ScriptSource::file).steps.empty());
}

// The script is a string_view so that a NUL byte can stand inside it; a plain C string would end
// there.
struct ErrorCase {
  std::string_view script;
  size_t line, column;
  const char* says;
};

// Key names are case-sensitive, and a modifier is accepted only where a key word exists for the
// pair. <#0255> is refused for its fourth digit although 255 is in range, while <#007> is accepted
// above.
const ErrorCase kErrorCases[] = {
    {"<", 1, 1, "does not start a key name"},
    {"a<b", 1, 2, "does not start a key name"},
    {"<lt", 1, 1, "does not start a key name"},
    {"<>", 1, 1, "does not start a key name"},
    {"< Esc>", 1, 1, "does not start a key name"},
    {"1 < 2 > 0", 1, 3, "does not start a key name"},
    {"<Foo>", 1, 1, "unknown key name <Foo>"},
    {"<esc>", 1, 1, "unknown key name <esc>"},
    {"<F13>", 1, 1, "unknown key name <F13>"},
    {"<a>", 1, 1, "<a> is not a key name"},
    {"<C-C-k>", 1, 1, "modifier C- given twice"},
    {"<S-a>", 1, 1, "no key <S-a>"},
    {"<C-1>", 1, 1, "no key <C-1>"},
    {"<A-.>", 1, 1, "no key <A-.>"},
    {"<C-A-x>", 1, 1, "no key <C-A-x>"},
    {"<C-dump>", 1, 1, "modifiers do not go with <dump>"},
    {"<A-lt>", 1, 1, "modifiers do not go with <lt>"},
    {"<#256>", 1, 1, "from 0 to 255"},
    {"<#>", 1, 1, "from 0 to 255"},
    {"<#-1>", 1, 1, "from 0 to 255"},
    {"<#1a>", 1, 1, "from 0 to 255"},
    {"<#0255>", 1, 1, "from 0 to 255"},
    {"ab\ncd<Bad>", 2, 3, "unknown key name <Bad>"},
    {"\xC3\xA9\xC3\xA9<X>", 1, 3, "<X>"},  // columns count characters
    {"ok\xFF", 1, 3, "byte FFh is not UTF-8"},
    {"\xC3", 1, 1, "byte C3h is not UTF-8"},
    {"\xE4\xB8\xAD", 1, 1, "U+4E2D has no code page 437 character"},
    {"a\0b"sv, 1, 2, "NUL byte"},
};

TEST(KeyScript, ReportsBadScriptsWithTheirPosition) {
  for (const ErrorCase& c : kErrorCases) {
    KeyScript s = parseKeyScript(c.script, ScriptSource::inlineText);
    ASSERT_FALSE(s.ok()) << c.script;
    // Keys ahead of the fault are discarded as well: "a<b" does not leave the "a" behind, so a bad
    // script can never be half typed.
    EXPECT_TRUE(s.steps.empty()) << c.script;
    EXPECT_EQ(s.error->line, c.line) << c.script;
    EXPECT_EQ(s.error->column, c.column) << c.script;
    EXPECT_NE(s.error->message.find(c.says), std::string::npos)
        << c.script << " -> " << s.error->message;
  }
}

TEST(KeyScript, DescribesAnErrorOnOneLine) {
  KeyScript s = parseKeyScript("ab\n<Bad>", ScriptSource::inlineText);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error->describe(), "key script: line 2, column 1: unknown key name <Bad>");
}

class KeyScriptFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/key-script-XXXXXX";
    // mkstemp writes the final name over the X's, so the template must be a writable array and the
    // path is copied only afterwards.
    int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = tmpl;
  }
  void TearDown() override { std::remove(path_.c_str()); }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the loader opens it.
  void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }

  std::string path_;
};

TEST_F(KeyScriptFile, LoadsTheFileNamedInTheSettings) {
  write("hi\n");
  Settings settings;
  settings.keysFile = path_;
  KeyScript s = loadKeyScript(settings);
  ASSERT_TRUE(s.ok()) << s.error->describe();
  EXPECT_EQ(s.steps, (std::vector<ScriptStep>{key(0x2368), key(0x1769)}));
}

TEST_F(KeyScriptFile, InlineTextWhenNoFileIsNamed) {
  Settings settings;
  settings.keys = "hi\n";
  KeyScript s = loadKeyScript(settings);
  ASSERT_TRUE(s.ok());
  // Three steps where the same text in a file gives two: the line end stays as Enter.
  EXPECT_EQ(s.steps.size(), 3u);
}

TEST_F(KeyScriptFile, RefusesBothSourcesAndUnreadableFiles) {
  Settings both;
  both.keys = "a";
  // This file exists, so the refusal can only come from both sources being set.
  both.keysFile = path_;
  KeyScript s = loadKeyScript(both);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error->message.find("both set"), std::string::npos);

  for (std::string bad : {path_ + ".missing", std::string("/")}) {
    Settings missing;
    missing.keysFile = bad;
    s = loadKeyScript(missing);
    ASSERT_FALSE(s.ok()) << bad;
    EXPECT_NE(s.error->describe().find("key script: line 1, column 1: cannot read " + bad),
              std::string::npos)
        << s.error->describe();
  }
}

}  // namespace
}  // namespace pc
