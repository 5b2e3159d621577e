// The command language: executes the command the channel collected.
#pragma once

namespace mirtax {

// Takes the text out of the command buffer (clearing it), prepares it and runs
// it through the commands in their fixed order. The channel's command procedure.
void executeCommand();

}  // namespace mirtax
