/*
 * Checks the table of role colours from its state at start-up, through loading the colour or mono
 * defaults and overriding single roles, to the attribute bytes on the screen. The table and the
 * Dialogs() settings are shared state, so a test that reads them builds a UiMachine first and
 * loads the roles after it. LoadedRoles takes a snapshot of the whole table, which can show that
 * only the intended roles changed. Tests that look at nothing but kColourRoles need no machine.
 */
#include "quillo/ui/colours.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string_view>

#include "quillo/ui/dialogs.h"
#include "tests/quillo/ui_test_machine.h"

namespace quillo {
namespace {

using testing::UiMachine;

// Roles are numbered from 1 and the array from 0, so role 6 is at index 5.
std::array<uint8_t, kRoleCount> LoadedRoles() {
  std::array<uint8_t, kRoleCount> out{};
  for (size_t i = 0; i < kRoleCount; ++i) out[i] = Colour(Role(i + 1));
  return out;
}

// The low four bits, with the bright bit 08h among them: 1Eh gives 0Eh.
uint8_t Foreground(uint8_t attribute) {
  return attribute & 0x0F;
}
// Bits 4 to 6 only, so bit 7 does not count as part of the background: 1Eh gives 1.
uint8_t Background(uint8_t attribute) {
  return (attribute >> 4) & 0x07;
}

// Pairs of roles that are seen side by side and must stay told apart.
struct Contrast {
  Role a, b;
  std::string_view why;
};
const Contrast kMustDiffer[] = {
    {Role::editorText, Role::editorBlock, "a marked block shows in the text"},
    {Role::editorText, Role::editorHighlight, "a found word shows in the text"},
    {Role::editorBlock, Role::editorHighlight, "a found word shows in a block"},
    {Role::fileText, Role::fileCursor, "the picker's cursor shows on its list"},
};

TEST(UiColours, StartUpStateBeforeTheRolesAreLoaded) {
  UiMachine m;
  EXPECT_EQ(Dialogs().messageRow, 10);
  EXPECT_EQ(Dialogs().messageColour, 0x70);
  EXPECT_EQ(Dialogs().statusColour, 0x70);
  EXPECT_FALSE(Dialogs().monoForced);
  for (uint8_t colour : LoadedRoles()) EXPECT_EQ(colour, 0);
}

TEST(UiColours, RolesAreNumberedAsTheCommandLineCountsThem) {
  // A set drops duplicates, so its size equals kRoleCount only if the names are all different.
  std::set<std::string_view> names;
  for (size_t i = 0; i < kRoleCount; ++i) {
    EXPECT_EQ(kColourRoles[i].role, Role(i + 1)) << i;
    EXPECT_FALSE(kColourRoles[i].name.empty()) << i;
    names.insert(kColourRoles[i].name);
  }
  EXPECT_EQ(names.size(), kRoleCount);
  // The usage text: "11..14 = Filename window: border, heading, text, cursor".
  EXPECT_EQ(kColourRoles[10].name, "Filename window: border");
}

TEST(UiColours, BothSetsLoadTheirDefaultsAndTheDialogsFollowRolesSixAndEight) {
  for (bool mono : {false, true}) {
    UiMachine m;
    LoadColourRoles(mono);
    for (size_t i = 0; i < kRoleCount; ++i)
      EXPECT_EQ(Colour(Role(i + 1)), mono ? kColourRoles[i].mono : kColourRoles[i].colour)
          << "role " << i + 1 << (mono ? " (mono)" : "");
    // The dialogs hold their own copies of these two colours, which loading a set must bring up to
    // date.
    EXPECT_EQ(Dialogs().messageColour, Colour(Role::messages)) << mono;
    EXPECT_EQ(Dialogs().statusColour, Colour(Role::statusLine)) << mono;
  }
}

TEST(UiColours, EveryDefaultIsReadableAndTheMonoSetUsesOnlyWhatAMonoDisplayShows) {
  for (const ColourRoleDefault& role : kColourRoles) {
    // The bright bit is masked off, so a bright colour on its own dark shade, such as 19h, fails
    // too.
    EXPECT_NE(Foreground(role.colour) & 0x07, Background(role.colour)) << role.name;
    EXPECT_NE(Foreground(role.mono) & 0x07, Background(role.mono)) << role.name << " (mono)";
    // A monochrome display shows light on black or black on light: the
    // colour bits other than "all" or "none" do not show.
    EXPECT_TRUE(Background(role.mono) == 0 || Background(role.mono) == 7) << role.name;
    EXPECT_TRUE((role.mono & 0x07) == 0 || (role.mono & 0x07) == 7) << role.name;
  }
}

TEST(UiColours, RolesSeenTogetherStayApartInBothSets) {
  for (bool mono : {false, true}) {
    UiMachine m;
    LoadColourRoles(mono);
    for (const Contrast& c : kMustDiffer)
      EXPECT_NE(Colour(c.a), Colour(c.b)) << c.why << (mono ? " (mono)" : "");
  }
}

TEST(UiColours, SetColourRoleKeepsOnZeroAndIgnoresRolesOutOfRange) {
  UiMachine m;
  LoadColourRoles(false);
  std::array<uint8_t, kRoleCount> expected = LoadedRoles();
  SetColourRole(6, 0x4F);
  SetColourRole(8, 0x21);
  // An attribute of 0 means "keep", and roles 0 and 15 lie outside the table. None of the three
  // calls may change anything, which the comparison of the whole array below shows.
  SetColourRole(1, 0);
  SetColourRole(0, 0x11);
  SetColourRole(15, 0x11);
  expected[5] = 0x4F;
  expected[7] = 0x21;
  EXPECT_EQ(LoadedRoles(), expected);
  EXPECT_EQ(Dialogs().messageColour, 0x4F);
  EXPECT_EQ(Dialogs().statusColour, 0x21);
}

TEST(UiColours, TheMessagesRoleReachesTheScreen) {
  // Two attributes, so that a box drawn in one fixed colour cannot pass.
  for (uint8_t attribute : {uint8_t(0x4F), uint8_t(0x2E)}) {
    UiMachine m;
    LoadColourRoles(false);
    SetColourRole(6, attribute);
    m.fill('.');
    // Queued before the call, because MessageBox does not return until it reads an Esc.
    m.type("<Esc>");
    MessageBox("Hi");
    // The box's top left corner and its text, on the message row.
    size_t corner = m.text(10).find(char(201));
    ASSERT_NE(corner, std::string::npos);
    // find counts from 0 and screen columns from 1.
    EXPECT_EQ(m.attr(int(corner) + 1, 10), attribute);
    size_t column = m.text(11).find("Hi");
    ASSERT_NE(column, std::string::npos);
    EXPECT_EQ(m.attr(int(column) + 1, 11), attribute);
  }
}

TEST(UiColours, ColourDisplayUnlessTheEquipmentSaysMonoOrMonoIsForced) {
  {
    UiMachine m(pc::Adapter::ega);
    EXPECT_FALSE(IsMonoEquipment());
    EXPECT_TRUE(IsColourDisplay());
    // Set while the equipment still reports a colour adapter, so the flag alone must turn the
    // answer round.
    Dialogs().monoForced = true;
    EXPECT_FALSE(IsColourDisplay());
  }
  {
    UiMachine m(pc::Adapter::cga);
    EXPECT_TRUE(IsColourDisplay());
  }
  {
    UiMachine m(pc::Adapter::mono);
    EXPECT_TRUE(IsMonoEquipment());
    EXPECT_FALSE(IsColourDisplay());
  }
}

}  // namespace
}  // namespace quillo
