#include "loader/menu.h"

#include "loader/result_area.h"

namespace mirtax {
namespace {
MenuSwitches switchesOfMenus{};
}  // namespace

MenuSwitches& menuSwitches() { return switchesOfMenus; }

void resetMenuSettings() { switchesOfMenus = MenuSwitches{}; }

}  // namespace mirtax
