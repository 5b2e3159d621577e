#include "platform/dos_short_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc {
namespace {

using Table = std::vector<std::pair<std::string, std::string>>;  // host -> DOS

Table named(std::vector<std::string> hostNames, const KeptNames& kept = {}) {
  Table table;
  for (const NamedEntry& e : assignDosNames(std::move(hostNames), kept))
    table.emplace_back(e.host, e.dos);
  return table;
}

TEST(DosShortNames, ShortNamesOfNamesDosCannotHold) {
  struct Case {
    const char* host;
    unsigned number;
    const char* dos;
  } cases[] = {
      {"averyverylongname.hls", 1, "AVERYV~1.HLS"},
      {"with space.hls", 1, "WITHSP~1.HLS"},
      {"my help.hls", 2, "MYHELP~2.HLS"},
      {"S\xC3\xB6nne.hls", 1, "S_NNE~1.HLS"},  // one "_" for the one character
      {"archive.tar.gz", 1, "ARCHIV~1.GZ"},    // the last extension
      {"page.html", 1, "PAGE~1.HTM"},
      {".profile", 1, "PROFIL~1"},
      {"a+b=c", 3, "A_B_C~3"},
      {"x.hls", 1, "X~1.HLS"},
      {"averyverylongname.hls", 12, "AVERY~12.HLS"},
      {"averyverylongname.hls", 1234567, "A~1234567.HLS"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", 1, "__~1"},
      {"   .txt", 1, "_~1.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(shortDosName(c.host, c.number), c.dos) << c.host;
}

TEST(DosShortNames, EachEntryOfADirectoryGetsANameOfItsOwn) {
  EXPECT_EQ(named({"x.hls", "X.HLS", "averyverylongname.hls", "AVERYV~1.HLS",
                   "averyverylongtext.hls", "Readme", "plain.txt"}),
            (Table{{"AVERYV~1.HLS", "AVERYV~1.HLS"},
                   {"Readme", "README"},
                   {"X.HLS", "X.HLS"},
                   {"averyverylongname.hls", "AVERYV~2.HLS"},
                   {"averyverylongtext.hls", "AVERYV~3.HLS"},
                   {"plain.txt", "PLAIN.TXT"},
                   {"x.hls", "X~1.HLS"}}));
  // Three twins: the one that sorts first has the name.
  EXPECT_EQ(
      named({"note.hls", "Note.hls", "NOTE.HLS"}),
      (Table{{"NOTE.HLS", "NOTE.HLS"}, {"Note.hls", "NOTE~1.HLS"}, {"note.hls", "NOTE~2.HLS"}}));
}

TEST(DosShortNames, NamesHandedOutBeforeHold) {
  // The first twin went: the other keeps its short name, and the name that
  // went is not handed to another entry's short name.
  KeptNames kept{{"X.HLS", "X.HLS"}, {"X~1.HLS", "x.hls"}};
  EXPECT_EQ(named({"x.hls", "x.$$1"}, kept), (Table{{"x.$$1", "X.$$1"}, {"x.hls", "X~1.HLS"}}));
  // A short name that went is not given to the next long name...
  KeptNames longGone{{"AVERYV~1.HLS", "averyverylongname.hls"}};
  EXPECT_EQ(named({"averyverylongtext.hls"}, longGone),
            (Table{{"averyverylongtext.hls", "AVERYV~2.HLS"}}));
  // ...but an entry's own 8.3 name may take a name that went.
  KeptNames shortGone{{"X.HLS", "X.HLS"}};
  EXPECT_EQ(named({"x.hls"}, shortGone), (Table{{"x.hls", "X.HLS"}}));
}

}  // namespace
}  // namespace pc
