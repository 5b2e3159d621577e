// The PC on the user's terminal: the active page drawn in raw mode on the
// alternate screen (only changed cells, at most once a frame), the user's
// keys decoded into the BIOS keyboard ring, the bell for tones, and the
// terminal given back on every way out.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "frontends/key_decoder.h"
#include "frontends/terminal_render.h"
#include "platform/frontend.h"

namespace pc {

// The active page as the display shows it.
ScreenImage snapshotScreen(Pc& pc);

class TerminalFrontEnd : public FrontEnd {
 public:
  struct Options {
    int inFd = 0;
    int outFd = 1;
    bool utf8 = true;       // the locale is UTF-8
    bool noColour = false;  // NO_COLOR is set
  };
  // Standard input and output, UTF-8 from LC_ALL / LC_CTYPE / LANG, NO_COLOR.
  static Options optionsFromEnvironment();

  static constexpr int frameMs = 20;

  TerminalFrontEnd();
  explicit TerminalFrontEnd(Options options);
  ~TerminalFrontEnd() override;
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  void start(Pc& pc) override;
  void stop(Pc& pc) override;
  void tick(Pc& pc) override;
  int idle(Pc& pc, bool pausing) override;
  void waitForKey(Pc& pc) override;
  void pollKey(Pc& pc, bool quiet) override;
  int inputFd() const override;
  void inputReady(Pc& pc) override;
  int childQuiet(Pc& pc, int quietMs) override;
  void tone(uint32_t frequency, uint32_t ms) override;

 private:
  void restore();
  void updateSize();
  void checkSignals(Pc& pc);
  void draw(Pc& pc);
  int drawUnlessRecent(Pc& pc, uint64_t gapMs);
  void flushOutput();
  void readAvailable();
  void flushStaleEscape();
  int escapeWaitMs() const;
  void queue(const std::vector<uint16_t>& keys);
  bool roomForInput() const;
  // The terminal has gone and every key it sent has been delivered: a
  // program that waits for a key ends as on a hangup.
  bool inputLost() const;
  bool deliverKeys(Pc& pc);
  void waitForInput(int timeoutMs);

  Options options_;
  TerminalRenderer renderer_;
  KeyDecoder decoder_;
  std::string output_;           // drawn but not yet taken by the terminal
  std::deque<uint16_t> queued_;  // decoded keys the full BIOS ring has no room for yet
  bool started_ = false;
  bool inputClosed_ = false;
  uint64_t lastFrameMs_ = 0;      // the last look at the screen
  uint64_t lastShownMs_ = 0;      // the last frame that changed the terminal
  uint64_t activityAtFrame_ = 0;  // the machine's activity count at the last look
  uint64_t lastByteMs_ = 0;
  uint64_t lastBellMs_ = 0;
  bool bellRung_ = false;
  int quietPolls_ = 0;
};

}  // namespace pc
