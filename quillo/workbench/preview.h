// The Preview item: the editor's window of text drawn as the help file will
// show it, scrolled by the editor's own commands.
#pragma once

namespace quillo {

// Returns the next action code.
int Preview();

}  // namespace quillo
