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

struct Outcome {
  int status;
  std::string out, err;
};

class Commands : public ::testing::Test {
 protected:
  Outcome sqz(std::vector<std::string> args) {
    std::ostringstream out, err;
    int status = runCommand(args, out, err);
    return {status, out.str(), err.str()};
  }
  std::string path(const std::string& name) { return (fs::path(dir.path()) / name).string(); }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::vector<uint8_t> read(const std::string& name) {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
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
  write("menu.ans", "\r\n\x1b[1;37;44mMENU\x1b[0m");
  Outcome r = sqz({"make", path("menu.ans"), path("menu.sqz"), "--window", "2,1,10,40", "--colour",
                   "0x01", "--bar", "70", "--mode-control", "09", "--menu", "3,2,8,20"});
  ASSERT_EQ(r.status, 0) << r.err;
  DecodedImage image = decoded("menu.sqz");
  EXPECT_EQ(image.settings.window, (Window{2, 1, 10, 40}));
  EXPECT_EQ(image.settings.colour, 0x01);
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
  EXPECT_NE(r.out.find("\x1b[0;97;44mMENU"), std::string::npos);
  EXPECT_TRUE(r.out.ends_with("\x1b[0m\n"));
}

TEST_F(Commands, MakeFromTextAndAMapAndBackToAnsi) {
  write("page.txt", "\n Title\n");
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
  EXPECT_NE(r.out.find("2 screens\nBAR       offset 1546  length"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("menu 1,1,1,80\nZETA      offset"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");

  r = sqz({"unpack", path("demo.lib"), path("out")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read("out/ZETA.SQZ"), read("zeta.sqz"));
  EXPECT_EQ(read("out/BAR.SQZ"), read("b.sqz"));

  // A library cut short: what is there comes out, the rest is an error.
  std::vector<uint8_t> lib = read("demo.lib");
  write("cut.lib", std::string(lib.begin(), lib.end() - 3));
  r = sqz({"unpack", path("cut.lib"), path("cut")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ZETA reaches past the end"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(path("cut/BAR.SQZ")));
  EXPECT_NE(sqz({"list", path("cut.lib")}).err.find("warning: ZETA"), std::string::npos);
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
  const std::vector<Case> cases = {
      {{}, 2, "no command given"},
      {{"frobnicate"}, 2, "unknown command frobnicate"},
      {{"make", path("art.ans")}, 2, "needs an input and an output"},
      {{"make", path("art.ans"), path("o.sqz"), "--window"}, 2, "--window needs a value"},
      {{"make", path("art.ans"), path("o.sqz"), "--window", "1,2,3"}, 2, "four numbers"},
      {{"make", path("art.ans"), path("o.sqz"), "--colour", "1FF"}, 2, "hexadecimal byte"},
      {{"make", path("art.ans"), path("o.sqz"), "--shiny", "1"}, 2, "unknown option --shiny"},
      {{"make", "--attrs", path("art.ans"), path("o.sqz")}, 2, "--attrs goes with --text"},
      {{"make", path("art.ans"), path("o.sqz"), "--window", "1,1,26,80"}, 1, "not inside"},
      {{"make", path("missing.ans"), path("o.sqz")}, 1, "missing.ans: cannot be read"},
      {{"make", path("art.ans"), path("nodir/o.sqz")}, 1, "cannot be written"},
      {{"show", path("junk.sqz")}, 1, "junk.sqz: not a squeezed screen image"},
      {{"show", dir.path()}, 1, "is a directory"},
      {{"pack", path("o.lib"), path("junk.sqz")}, 1, "not a squeezed screen image"},
      {{"pack", path("o.lib"), "two words=" + path("junk.sqz")}, 1, "cannot carry"},
      {{"list", path("short.lib")}, 1, "at least 1546 bytes"},
      {{"unpack", path("short.lib")}, 2, "needs a library file and a directory"},
  };
  for (const Case& c : cases) {
    Outcome r = sqz(c.args);
    std::string line = c.args.empty() ? "" : c.args[0];
    EXPECT_EQ(r.status, c.status) << line << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << line << ": " << r.err;
  }
  EXPECT_FALSE(fs::exists(path("o.sqz")));
  EXPECT_FALSE(fs::exists(path("o.lib")));
  Outcome help = sqz({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("sqz pack OUT.LIB"), std::string::npos);
}

}  // namespace
}  // namespace sqz
