// Compiling from DOS runs from scripts and makefiles, where nobody answers
// the compiler's error box. While an UnattendedKeyboard lives, int 16h is
// hooked and reads and polls go to the BIOS's unattended read and poll
// (platform/bios_functions.h): once no key will ever come (a key script used
// up, its last <dump> or <idle> steps included), a wait for a key gets Esc
// and a poll finds no key, instead of the machine ending the run. So the
// error box closes, the compiler cleans up and the workbench reports the
// error with its exit code. At a terminal, and while a key script still has
// keys, reads and polls get their keys from the BIOS as before.
#pragma once
#include "platform/registers.h"

namespace quillo {

class UnattendedKeyboard {
 public:
  UnattendedKeyboard();
  ~UnattendedKeyboard();
  UnattendedKeyboard(const UnattendedKeyboard&) = delete;
  UnattendedKeyboard& operator=(const UnattendedKeyboard&) = delete;

 private:
  void keyboard(pc::Regs& r);

  pc::FarPtr previous_;
  pc::FarPtr entry_;
};

}  // namespace quillo
