/*
 * Keeps the display attribute of each screen role and answers whether the display counts as
 * colour. LoadColourRoles fills the table from the colour or mono defaults and SetColourRole
 * changes one entry; both then copy the message and status colours into the dialog settings.
 * Before a load, and after ResetColours, roles read as 0.
 */
#include "quillo/ui/colours.h"

#include "platform/layout.h"
#include "quillo/machine.h"

namespace quillo {

// The rows must stay in Role order: loading copies row i to slot i, and Colour reads slot role -
// 1, without looking at the role named in the row.
const std::array<ColourRoleDefault, kRoleCount> kColourRoles{{
    {Role::editorText, "Editor text", 0x02, 0x07},
    {Role::editorHeader, "Editor header", 0x07, 0x0F},
    {Role::editorBlock, "Editor block", 0x0C, 0x0F},
    {Role::editorHighlight, "Editor highlight", 0x1E, 0x70},
    {Role::editorBorder, "Editor border", 0x03, 0x07},
    {Role::messages, "Messages", 0x1E, 0x70},
    {Role::compileWindow, "Compile window", 0x3F, 0x70},
    {Role::statusLine, "Status line", 0x1E, 0x70},
    {Role::topLineHighlight, "Top line highlight", 0x0C, 0x0F},
    {Role::commandHelp, "Command help window", 0x74, 0x07},
    {Role::fileBorder, "Filename window: border", 0x71, 0x70},
    {Role::fileHeading, "Filename window: heading", 0x74, 0x70},
    {Role::fileText, "Filename window: text", 0x71, 0x70},
    {Role::fileCursor, "Filename window: cursor", 0x4E, 0x0F},
}};

namespace {

constexpr uint16_t kEquipmentDisplayBits = 0x0030;

std::array<uint8_t, kRoleCount> roles{};
DialogSettings dialogs;

void FollowRoles() {
  dialogs.messageColour = Colour(Role::messages);
  dialogs.statusColour = Colour(Role::statusLine);
}

}  // namespace

DialogSettings& Dialogs() {
  return dialogs;
}

void ResetColours() {
  roles.fill(0);
  dialogs = DialogSettings{};
}

void LoadColourRoles(bool mono) {
  for (size_t i = 0; i < kRoleCount; ++i)
    roles[i] = mono ? kColourRoles[i].mono : kColourRoles[i].colour;
  FollowRoles();
}

void SetColourRole(int role, uint8_t attribute) {
  // Role numbers start at 1. Attribute 0, black on black, is ignored and the old colour stays.
  if (role < 1 || role > int(kRoleCount) || attribute == 0) return;
  roles[size_t(role - 1)] = attribute;
  FollowRoles();
}

uint8_t Colour(Role role) {
  return roles[size_t(role) - 1];
}

bool IsMonoEquipment() {
  uint16_t equipment = Machine().memory().word(pc::layout::biosData, pc::layout::bda::equipment);
  // Both bits must be set for a monochrome display; one alone denotes a colour text mode, so a
  // non-zero test would not do.
  return (equipment & kEquipmentDisplayBits) == kEquipmentDisplayBits;
}

bool IsColourDisplay() {
  return !IsMonoEquipment() && !dialogs.monoForced;
}

}  // namespace quillo
