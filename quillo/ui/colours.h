// The workbench's colours: fourteen attribute roles with a colour and a
// monochrome default set, and the settings of the message and question boxes.
//
// At start-up (and after ResetColours) the roles are not loaded yet: the
// message and status colours are 70h, the message row is 10 and mono colours
// are not forced. The start-up code then calls LoadColourRoles with the set
// the display needs and applies the colours of the command line with
// SetColourRole; nothing else changes them.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillo {

// Numbered as the command line counts them (1-14).
enum class Role : uint8_t {
  editorText = 1,
  editorHeader,
  editorBlock,
  editorHighlight,
  editorBorder,
  messages,
  compileWindow,
  statusLine,
  topLineHighlight,
  commandHelp,
  fileBorder,
  fileHeading,
  fileText,
  fileCursor,
};
constexpr size_t kRoleCount = 14;

struct ColourRoleDefault {
  Role role;
  std::string_view name;  // as the program's help for the colour option names it
  uint8_t colour;         // default on a colour display
  uint8_t mono;           // default on a monochrome display
};

// The fourteen roles in their order.
extern const std::array<ColourRoleDefault, kRoleCount> kColourRoles;

struct DialogSettings {
  uint8_t messageRow = 10;       // top row of message and question boxes
  uint8_t messageColour = 0x70;  // message and question boxes (role 6 once loaded)
  uint8_t statusColour = 0x70;   // the status bar on row 25 (role 8 once loaded)
  bool monoForced = false;       // mono colours asked for on the command line
};

// The dialog settings in force; callers may change the message colour for a
// box of their own (and put it back).
DialogSettings& Dialogs();

// Back to the start-up state: no roles loaded (all 0), dialog defaults.
void ResetColours();
// Fills all roles from the mono or the colour default set; the message and
// status colours follow roles 6 and 8.
void LoadColourRoles(bool mono);
// Replaces one role (1-14); 0 keeps the colour, a role out of range does nothing.
void SetColourRole(int role, uint8_t attribute);
uint8_t Colour(Role role);

// The equipment word (0040h:0010h, bits 4-5 = 11b) reports a monochrome display.
bool IsMonoEquipment();
// Neither a monochrome display nor mono colours asked for.
bool IsColourDisplay();

}  // namespace quillo
