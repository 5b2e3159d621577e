#include "quillo/ui/colours.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "tests/quillo/ui_test_machine.h"

namespace quillo {
namespace {

using testing::UiMachine;

constexpr std::array<uint8_t, 14> kColourSet{0x02, 0x07, 0x0C, 0x1E, 0x03, 0x1E, 0x3F,
                                             0x1E, 0x0C, 0x74, 0x71, 0x74, 0x71, 0x4E};
constexpr std::array<uint8_t, 14> kMonoSet{0x07, 0x0F, 0x0F, 0x70, 0x07, 0x70, 0x70,
                                           0x70, 0x0F, 0x07, 0x70, 0x70, 0x70, 0x0F};

std::array<uint8_t, 14> LoadedRoles() {
  std::array<uint8_t, 14> out{};
  for (int i = 0; i < 14; ++i) out[size_t(i)] = Colour(Role(i + 1));
  return out;
}

TEST(UiColours, StartUpStateBeforeTheRolesAreLoaded) {
  UiMachine m;
  EXPECT_EQ(Dialogs().messageRow, 10);
  EXPECT_EQ(Dialogs().messageColour, 0x70);
  EXPECT_EQ(Dialogs().statusColour, 0x70);
  EXPECT_FALSE(Dialogs().monoForced);
}

TEST(UiColours, DefaultSetsAndTheDialogColoursThatFollowThem) {
  UiMachine m;
  LoadColourRoles(false);
  EXPECT_EQ(LoadedRoles(), kColourSet);
  EXPECT_EQ(Dialogs().messageColour, 0x1E);
  EXPECT_EQ(Dialogs().statusColour, 0x1E);
  LoadColourRoles(true);
  EXPECT_EQ(LoadedRoles(), kMonoSet);
  EXPECT_EQ(Dialogs().messageColour, 0x70);
  EXPECT_EQ(kColourRoles[10].name, "Filename window: border");
}

TEST(UiColours, SetColourRoleKeepsOnZeroAndIgnoresRolesOutOfRange) {
  UiMachine m;
  LoadColourRoles(false);
  SetColourRole(6, 0x4F);
  SetColourRole(8, 0x21);
  SetColourRole(1, 0);
  SetColourRole(0, 0x11);
  SetColourRole(15, 0x11);
  std::array<uint8_t, 14> expected = kColourSet;
  expected[5] = 0x4F;
  expected[7] = 0x21;
  EXPECT_EQ(LoadedRoles(), expected);
  EXPECT_EQ(Dialogs().messageColour, 0x4F);
  EXPECT_EQ(Dialogs().statusColour, 0x21);
}

TEST(UiColours, ColourDisplayUnlessTheEquipmentSaysMonoOrMonoIsForced) {
  {
    UiMachine m(pc::Adapter::ega);
    EXPECT_FALSE(IsMonoEquipment());
    EXPECT_TRUE(IsColourDisplay());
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
