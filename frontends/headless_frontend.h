// The headless front end: keys come from a key script, the clock is virtual,
// nothing is drawn. A scripted key is typed when the program waits for the
// keyboard: at once at a blocking read; at a poll only when the BIOS finds the
// machine quiet (the poll before found no key either and nothing changed in
// between); while a child process runs, when the child has written nothing for
// 100 ms. Steps before a key (<dump>, <CapsLock>, ...) are carried out on the
// way to it. When the script is used up and the program waits for a key, the
// run ends with MachineStop (keys exhausted); while a child runs, the exec
// loop decides when a used-up script ends the run (keysExhausted()).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "frontends/key_script.h"
#include "platform/frontend.h"

namespace pc {

class HeadlessFrontEnd : public FrontEnd {
 public:
  static constexpr int kChildQuietMs = 100;
  // An <idle> step lets the program poll an empty keyboard this many times.
  static constexpr int kIdlePolls = 10000;

  // `dumpPath` is the dump file; <dump> steps write it with ".K" appended.
  // Empty: <dump> steps write nothing.
  HeadlessFrontEnd(std::vector<ScriptStep> script, std::string dumpPath);

  // A termination signal ends the run.
  void tick(Pc& pc) override;
  void waitForKey(Pc& pc) override;
  void pollKey(Pc& pc, bool quiet) override;
  int childQuiet(Pc& pc, int quietMs) override;
  bool keysExhausted() const override { return next_ >= script_.size(); }
  bool virtualClock() const override { return true; }

  int dumpsTaken() const { return dumps_; }

 private:
  enum class Typed { key, ringFull, idle, scriptEnd };
  // Carries out the steps up to the next key and types it.
  Typed typeNext(Pc& pc);
  bool atIdle() const;
  [[noreturn]] void endOfKeys();
  void intermediateDump(Pc& pc);

  std::vector<ScriptStep> script_;
  size_t next_ = 0;
  int idlePolls_ = 0;
  std::string dumpPath_;
  int dumps_ = 0;
};

}  // namespace pc
