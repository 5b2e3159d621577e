// The workbench's command line: options in order, the colour option, the
// help file name, and host paths that begin with "/".
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "quillo/workbench/command_line.h"

namespace quillo {
namespace {

// Whether a name exists is answered from a set, letter for letter, so these tests need no disk.
// Without a set no file exists and a leading "/" marks an option.
StartupOptions parse(const std::vector<std::string>& parameters,
                     const std::set<std::string>& existing = {}) {
  StartupOptions options;
  ParseCommandLine(parameters, options, [&existing](std::string_view name) {
    return existing.count(std::string(name)) > 0;
  });
  return options;
}

TEST(WorkbenchCommandLine, ColourOptionChangesOnlyTheEntriesItNames) {
  // The position of a field selects the entry and a 0 keeps what is there, so four zeros and a 4
  // change entry 4 alone.
  StartupOptions options = parse({"/c0:0:0:0:4"});
  ColourList expected = DefaultColours(false);
  expected[4] = 0x04;
  EXPECT_EQ(options.colours, expected);
}

TEST(WorkbenchCommandLine, ColourFieldsThatAreNoColourKeepTheirEntry) {
  struct Case {
    std::string option;
    std::vector<std::pair<size_t, uint8_t>> changes;  // entry, new value
  };
  // A field counts only if it is a plain number up to 255 and not 0: an empty field, 300, "x1",
  // "1x" and numbers with a sign leave their entry as it was, and the next field still goes to the
  // next entry. The last two cases put 200 one place past the list and in its last entry, 13.
  const Case cases[] = {
      {"/C15", {{0, 15}}},
      {"/c:15", {{1, 15}}},
      {"/c300:7", {{1, 7}}},
      {"/cx1:9", {{1, 9}}},
      {"/c1x:9", {{1, 9}}},
      {"/c-3:9", {{1, 9}}},
      {"/c+3", {}},
      {"/c", {}},
      {"/c255:0:1", {{0, 255}, {2, 1}}},
      {"/c::::::::::::::200", {}},
      {"/c:::::::::::::200", {{13, 200}}},
  };
  for (const Case& c : cases) {
    ColourList expected = DefaultColours(false);
    for (auto [entry, value] : c.changes) expected[entry] = value;
    EXPECT_EQ(parse({c.option}).colours, expected) << c.option;
  }
}

TEST(WorkbenchCommandLine, FieldsAfterTheFourteenthAreIgnored) {
  // Sixteen values meet a list of fourteen entries; 15 and 16 are dropped and nothing else is
  // disturbed.
  StartupOptions options = parse({"/c1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16"});
  ColourList expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  EXPECT_EQ(options.colours, expected);
}

TEST(WorkbenchCommandLine, MonoIsTheExactOptionAndResetsTheColourList) {
  EXPECT_TRUE(parse({"/m"}).mono);
  EXPECT_EQ(parse({"/M"}).colours, DefaultColours(true));
  // Unlike "/D", which also matches longer words, "/M" has to be the whole parameter.
  StartupOptions longer = parse({"/MONO"});
  EXPECT_FALSE(longer.mono);
  EXPECT_EQ(longer.colours, DefaultColours(false));
}

TEST(WorkbenchCommandLine, LaterOptionsOverrideEarlierOnes) {
  // "/M" after "/C" throws the colour away; "/C" after "/M" changes the mono set.
  EXPECT_EQ(parse({"/c4", "/m"}).colours, DefaultColours(true));
  EXPECT_EQ(parse({"/m", "/c4"}).colours[0], 4);
  EXPECT_EQ(parse({"/dr", "/d"}).fromDos, FromDos::compile);
  EXPECT_EQ(parse({"/d", "/dr"}).fromDos, FromDos::compileAndRun);
  EXPECT_EQ(parse({"one.hls", "two.hls"}).mainFile, "two.hls");
  // The second name replaces the first completely. It is put in capitals and, as it has a dot,
  // gets no extension.
  EXPECT_EQ(parse({"/hfirst", "/hsecond.x"}).helpFile, "SECOND.X");
}

TEST(WorkbenchCommandLine, HelpFileGetsAnExtensionOnlyWithoutADot) {
  EXPECT_EQ(parse({}).helpFile, "QUILLO.HLP");
  EXPECT_EQ(parse({"/hguide"}).helpFile, "GUIDE.HLP");
  EXPECT_EQ(parse({"/Hguide.txt"}).helpFile, "GUIDE.TXT");
  EXPECT_EQ(parse({"/h\\quillo\\quillo.hlp"}).helpFile, "\\QUILLO\\QUILLO.HLP");
  // A dot anywhere in the name counts, even those of the parent directory, so "..\guide" gets no
  // extension.
  EXPECT_EQ(parse({"/h..\\guide"}).helpFile, "..\\GUIDE");
}

TEST(WorkbenchCommandLine, CompileOptionsMatchTheirPrefix) {
  EXPECT_EQ(parse({}).fromDos, FromDos::no);
  EXPECT_EQ(parse({"/d"}).fromDos, FromDos::compile);
  EXPECT_EQ(parse({"/DOS"}).fromDos, FromDos::compile);
  EXPECT_EQ(parse({"/dr"}).fromDos, FromDos::compileAndRun);
  // An R straight after the D selects compiling and running, whatever follows. "/DOS" begins with
  // D but not with DR, so it only compiles.
  EXPECT_EQ(parse({"/DRUN"}).fromDos, FromDos::compileAndRun);
}

TEST(WorkbenchCommandLine, WebSiteOptionTakesItsFolderAsWritten) {
  EXPECT_EQ(parse({"/w"}).fromDos, FromDos::web);
  EXPECT_EQ(parse({"/W"}).webFolder.view(), "");
  EXPECT_EQ(parse({"/w=Site\\Out"}).webFolder.view(), "Site\\Out");
  // A later "/w" without a folder sets the folder back to empty instead of keeping the earlier
  // one.
  EXPECT_EQ(parse({"/W=out", "/w"}).webFolder.view(), "") << "the later option holds";
  EXPECT_EQ(parse({"/w=out", "/d"}).fromDos, FromDos::compile);
  EXPECT_EQ(parse({"/d", "/w=out"}).fromDos, FromDos::web);
  // 81 characters are one more than a name may have, so the folder is refused as a file name would
  // be.
  EXPECT_NE(parse({"/w=" + std::string(81, 'D')}).refusal, "");
}

TEST(WorkbenchCommandLine, UsageStopsTheParse) {
  // "/d" stands before "/?" and the other two after it. Parsing ends at "/?", so neither the main
  // file nor the mono flag is set.
  StartupOptions options = parse({"/d", "/?", "doc.hls", "/m"});
  EXPECT_TRUE(options.usage);
  EXPECT_TRUE(options.mainFile.empty());
  EXPECT_FALSE(options.mono);
  EXPECT_TRUE(parse({"/?x"}).usage);
}

TEST(WorkbenchCommandLine, MainFileIsTakenAsWrittenAndUnknownOptionsAreIgnored) {
  StartupOptions options = parse({"/x", "My.Hls", "/q:1"});
  EXPECT_EQ(options.mainFile, "My.Hls");
  EXPECT_EQ(options.helpFile, "QUILLO.HLP");
  EXPECT_EQ(options.colours, DefaultColours(false));
  EXPECT_EQ(options.fromDos, FromDos::no);
}

TEST(WorkbenchCommandLine, ExistingHostPathIsTheFileNameWhateverItsFirstCharacter) {
  // Without the file "/home/me/doc.hls" would be the "/H" option.
  StartupOptions missing = parse({"/home/me/doc.hls"});
  EXPECT_TRUE(missing.mainFile.empty());
  // "/h" is taken off and the rest put in capitals. The forward slashes stay, and the dot in the
  // name keeps ".HLP" from being added.
  EXPECT_EQ(missing.helpFile, "OME/ME/DOC.HLS");

  // The test for an existing file comes before the test for an option, and it affects that
  // parameter alone: "/d" after it is still an option.
  StartupOptions present = parse({"/home/me/doc.hls", "/d"}, {"/home/me/doc.hls"});
  EXPECT_EQ(present.mainFile, "/home/me/doc.hls");
  EXPECT_EQ(present.helpFile, "QUILLO.HLP");
  EXPECT_EQ(present.fromDos, FromDos::compile);

  // Options are options unless such a file exists.
  EXPECT_EQ(parse({"/d"}, {"/home/me/doc.hls"}).fromDos, FromDos::compile);
  EXPECT_EQ(parse({"/d"}, {"/d"}).mainFile, "/d");
}

TEST(WorkbenchCommandLine, AFileNameLongerThanTheWorkbenchHoldsIsRefusedNotCut) {
  // 3 characters for the drive, 71 for the directory and 6 for "\X.HLS" make 80, the greatest
  // length accepted. One more D below gives 81.
  const std::string longest = "C:\\" + std::string(71, 'D') + "\\X.HLS";  // 80 characters
  ASSERT_EQ(longest.size(), 80u);
  EXPECT_EQ(parse({longest, "/d"}).refusal, "");
  EXPECT_EQ(parse({longest, "/d"}).mainFile.view(), longest);
  const std::string tooLong = "C:\\" + std::string(72, 'D') + "\\X.HLS";
  EXPECT_EQ(parse({tooLong, "/d"}).refusal,
            "File name too long (more than 80 characters): " + tooLong);
  // The length counts after the extension is added: 76 and 4 make 80 and fit, while 77 and 4 make
  // 81 and are refused.
  EXPECT_EQ(parse({"/h" + std::string(76, 'H')}).refusal, "");  // with ".HLP": 80
  EXPECT_NE(parse({"/h" + std::string(77, 'H')}).refusal, "");
}

TEST(WorkbenchCommandLine, ParametersAreSeparatedByBlanksAndTabs) {
  // A run of blanks and tabs is one separator, and those at either end give no empty parameter.
  EXPECT_EQ(SplitParameters("  doc.hls \t/d  /c0:4 "),
            (std::vector<std::string>{"doc.hls", "/d", "/c0:4"}));
  EXPECT_TRUE(SplitParameters("").empty());
  EXPECT_TRUE(SplitParameters(" \t ").empty());
}

}  // namespace
}  // namespace quillo
