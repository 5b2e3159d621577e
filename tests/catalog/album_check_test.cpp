// The checks the form makes when a field is left.
#include <gtest/gtest.h>

#include "catalog/table/album.h"

namespace catalog {
namespace {

// Each check returns nothing for good text and a reason for bad text. Empty text passes all four,
// so a field may be left blank. The year cases sit on both edges: 1877 and 2099 pass, 1876 and
// 2100 fail, and the spaces around " 1877 " are ignored. In a length, minutes may reach 99 without
// hours ("99:59"), but "1:60:00" fails once an hour is given, and hours take one digit.
TEST(AlbumChecks, FieldTexts) {
  struct Case {
    std::optional<std::string> (*check)(std::string_view);
    const char* text;
    bool good;
  } cases[] = {
      {checkYear, "", true},
      {checkYear, "1977", true},
      {checkYear, " 1877 ", true},
      {checkYear, "2099", true},
      {checkYear, "1876", false},
      {checkYear, "2100", false},
      {checkYear, "77", false},
      {checkYear, "19x7", false},
      {checkYear, "19777", false},
      {checkTracks, "", true},
      {checkTracks, "12", true},
      {checkTracks, "999", true},
      {checkTracks, "1000", false},
      {checkTracks, "-1", false},
      {checkTracks, "1a", false},
      {checkRating, "", true},
      {checkRating, "0", true},
      {checkRating, "5", true},
      {checkRating, "6", false},
      {checkRating, "45", false},
      {checkRating, "x", false},
      {checkLength, "", true},
      {checkLength, "42:17", true},
      {checkLength, "4:05", true},
      {checkLength, "1:02:33", true},
      {checkLength, "99:59", true},
      {checkLength, "42:60", false},
      {checkLength, "42", false},
      {checkLength, "1:60:00", false},
      {checkLength, "42:7", false},
      {checkLength, "12:02:33", false},
      {checkLength, ":30", false},
      {checkLength, "a:bc", false},
  };
  for (const Case& c : cases) {
    std::optional<std::string> reason = c.check(c.text);
    EXPECT_EQ(c.good, !reason) << '"' << c.text << '"';
    // A refusal must carry words, because the reason is what the user gets to see.
    if (reason) {
      EXPECT_FALSE(reason->empty());
    }
  }
  EXPECT_EQ("Length: mm:ss or h:mm:ss, such as 42:17", checkLength("42").value_or(""));
  EXPECT_EQ("Year: from 1877 to 2099", checkYear("1776").value_or(""));
}

// One of the two fields is enough. The artist of two spaces is still refused, so blanks count as
// empty.
TEST(AlbumChecks, ArtistOrTitleNeeded) {
  Album a;
  EXPECT_EQ("Artist and title may not both be empty", checkAlbum(a).value_or(""));
  a.artist = "  ";
  EXPECT_TRUE(checkAlbum(a));
  a.title = "Nights";
  EXPECT_FALSE(checkAlbum(a));
  a.title.clear();
  a.artist = "Mara";
  EXPECT_FALSE(checkAlbum(a));
}

}  // namespace
}  // namespace catalog
