/*
 * Holds the one ShellState, built with its defaults on first use.
 */
#include "quillo/workbench/shell_state.h"

namespace quillo {

ShellState& Shell() {
  static ShellState shell;
  return shell;
}

}  // namespace quillo
