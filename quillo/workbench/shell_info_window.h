// The editing shell's information window (F7): the files and the text size.
#pragma once

namespace quillo {

void ShowInformationWindow();

}  // namespace quillo
