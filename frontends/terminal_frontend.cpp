#include "frontends/terminal_frontend.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <span>

#include "platform/bios.h"
#include "platform/host/event_wait.h"
#include "platform/host/signals.h"
#include "platform/host/tty.h"
#include "platform/layout.h"
#include "platform/pc.h"

namespace pc {

namespace {

uint64_t nowMs() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Output the terminal has not taken yet; past this no new frame is made
// until it has (the next frame then brings it up to date in one go).
constexpr size_t kBacklogLimit = 64 * 1024;
// Past this many decoded keys waiting for room in the BIOS ring, nothing more
// is read: the rest waits in the terminal, and no key is ever dropped.
constexpr size_t kMaxQueuedKeys = 256;
// A polling program that keeps finding no key waits this long per poll; a key
// ends the wait at once, so only screen updates of a program that stays
// quiet (a clock) wait for it.
constexpr int kQuietPollsBeforeWait = 3;
constexpr int kIdleWaitMs = 10;
constexpr uint64_t kBellGapMs = 100;
// A program that pauses wants what it drew to be seen (each step of an
// effect): a pause draws at once unless a frame went out less than this ago.
constexpr uint64_t kPauseFrameGapMs = 2;
constexpr int kStopFlushMs = 500;
constexpr int kTextRows = layout::textRows;
constexpr int kMaxColumns = layout::textColumns;

}  // namespace

ScreenImage snapshotScreen(Pc& pc) {
  Bios& bios = pc.bios();
  ScreenImage image;
  uint8_t mode = bios.videoMode();
  image.text = mode <= 3 || mode == 7;
  image.monochrome = mode == 7;
  image.rows = kTextRows;
  int columns = bios.columns();
  image.columns = columns >= 1 && columns <= kMaxColumns ? columns : kMaxColumns;
  FarPtr page = bios.activePageAddress();
  image.cells.resize(size_t(image.rows * image.columns));
  for (size_t i = 0; i < image.cells.size(); ++i)
    image.cells[i] = pc.memory().word(page.segment, uint16_t(page.offset + 2 * i));
  image.modeControl = bios.modeControl();
  CursorPos cursor = bios.cursor(bios.activePage());
  image.cursorRow = cursor.row;
  image.cursorColumn = cursor.column;
  image.cursorShape = bios.cursorShape();
  return image;
}

TerminalFrontEnd::Options TerminalFrontEnd::optionsFromEnvironment() {
  Options options;
  options.utf8 = localeIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  options.noColour = std::getenv("NO_COLOR") != nullptr;
  return options;
}

TerminalFrontEnd::TerminalFrontEnd() : TerminalFrontEnd(optionsFromEnvironment()) {}

TerminalFrontEnd::TerminalFrontEnd(Options options)
    : options_(options),
      renderer_(RenderOptions{options.utf8, options.noColour}),
      decoder_(options.utf8) {}

TerminalFrontEnd::~TerminalFrontEnd() {
  restore();
}

void TerminalFrontEnd::start(Pc& pc) {
  if (started_) return;
  signals::install();
  tty::takeOver(options_.inFd, options_.outFd, leaveSequence(), enterSequence());
  started_ = true;
  inputClosed_ = false;
  output_.assign(enterSequence());
  updateSize();
  draw(pc);
}

void TerminalFrontEnd::stop(Pc& pc) {
  // What the PC showed last, left on the main screen as a program's output.
  std::string lastScreen =
      started_ && pc.keepsScreenAfterEnd() ? renderer_.lines(snapshotScreen(pc)) : std::string();
  restore();
  if (!lastScreen.empty()) tty::writeAll(options_.outFd, lastScreen, kStopFlushMs);
}

void TerminalFrontEnd::restore() {
  if (!started_) return;
  started_ = false;
  tty::writeAll(options_.outFd, output_, kStopFlushMs);
  output_.clear();
  tty::giveBack();
  renderer_.invalidate();
}

void TerminalFrontEnd::updateSize() {
  auto size = tty::windowSize(options_.outFd);
  if (!size) size = tty::windowSize(options_.inFd);
  if (size)
    renderer_.resize(size->rows, size->columns);
  else
    renderer_.resize(kTextRows, kMaxColumns);
}

void TerminalFrontEnd::checkSignals(Pc& pc) {
  if (int sig = signals::takeTermination()) throw MachineStop{MachineStop::Reason::signal, sig};
  bool resumed = signals::takeResumed();
  if ((signals::takeResize() || resumed) && started_) {
    // Back from a stop the terminal shows what the shell left there.
    if (resumed) renderer_.invalidate();
    updateSize();
    draw(pc);
  }
}

void TerminalFrontEnd::flushOutput() {
  if (output_.empty()) return;
  long n = tty::writeSome(options_.outFd, output_);
  if (n > 0)
    output_.erase(0, size_t(n));
  else if (n < 0)
    output_.clear();  // the terminal is gone
}

void TerminalFrontEnd::draw(Pc& pc) {
  if (!started_) return;
  lastFrameMs_ = nowMs();
  activityAtFrame_ = pc.activity();
  flushOutput();
  if (output_.size() > kBacklogLimit) return;
  size_t before = output_.size();
  renderer_.render(snapshotScreen(pc), output_);
  if (output_.size() != before) lastShownMs_ = lastFrameMs_;
  flushOutput();
}

// When the machine has done something since the last look and the last frame
// that showed anything is at least `gapMs` old, draws at once; when that frame
// is younger, returns how long until it is not (-1 otherwise). A look that
// found nothing to send does not hold the next frame back.
int TerminalFrontEnd::drawUnlessRecent(Pc& pc, uint64_t gapMs) {
  if (!started_ || pc.activity() == activityAtFrame_) return -1;
  uint64_t age = nowMs() - lastShownMs_;
  if (age >= gapMs) {
    draw(pc);
    return -1;
  }
  return int(gapMs - age);
}

void TerminalFrontEnd::queue(const std::vector<uint16_t>& keys) {
  queued_.insert(queued_.end(), keys.begin(), keys.end());
}

bool TerminalFrontEnd::roomForInput() const {
  return queued_.size() < kMaxQueuedKeys;
}

bool TerminalFrontEnd::inputLost() const {
  return inputClosed_ && queued_.empty() && !decoder_.pending();
}

bool TerminalFrontEnd::deliverKeys(Pc& pc) {
  bool any = false;
  while (!queued_.empty() && pc.bios().pushKey(queued_.front())) {
    queued_.pop_front();
    any = true;
  }
  return any;
}

void TerminalFrontEnd::readAvailable() {
  if (inputClosed_) return;
  char buffer[4096];
  std::vector<uint16_t> keys;
  // Bounded, so that a flood of input cannot hold the PC up. A byte makes
  // at most one key (bytes held for a sequence at most one each later), so
  // reading no more bytes than there is room for keeps the queue bounded.
  for (int round = 0; round < 16; ++round) {
    size_t queuedSoFar = queued_.size() + keys.size();
    if (queuedSoFar >= kMaxQueuedKeys) break;
    host::WatchedFd input{.fd = options_.inFd};
    if (!host::waitForEvent(input, 0)) break;
    if (!input.readable) {
      if (input.closed) inputClosed_ = true;
      break;
    }
    long n =
        tty::readSome(options_.inFd, buffer, std::min(sizeof buffer, kMaxQueuedKeys - queuedSoFar));
    if (n > 0) {
      decoder_.feed(std::string_view(buffer, size_t(n)), keys);
      lastByteMs_ = nowMs();
      continue;
    }
    if (n == 0) break;
    inputClosed_ = true;
    break;
  }
  if (decoder_.takeUnmappable() > 0) tone(0, 0);  // typed, but no PC key: a beep, not silence
  queue(keys);
}

int TerminalFrontEnd::escapeWaitMs() const {
  if (!decoder_.pending()) return -1;
  uint64_t waited = nowMs() - lastByteMs_;
  return waited >= uint64_t(KeyDecoder::escapeTimeoutMs)
             ? 0
             : int(uint64_t(KeyDecoder::escapeTimeoutMs) - waited);
}

void TerminalFrontEnd::flushStaleEscape() {
  if (escapeWaitMs() != 0) return;
  std::vector<uint16_t> keys;
  decoder_.flush(keys);
  queue(keys);
}

void TerminalFrontEnd::waitForInput(int timeoutMs) {
  host::WatchedFd fds[3];
  size_t n = 0;
  if (!inputClosed_ && roomForInput()) fds[n++] = {.fd = options_.inFd};
  int wake = signals::wakeFd();
  size_t wakeIndex = n;
  if (wake >= 0) fds[n++] = {.fd = wake};
  if (!output_.empty()) fds[n++] = {.fd = options_.outFd, .forReading = false, .forWriting = true};
  if (host::waitForEvents(std::span(fds, n), timeoutMs) && wake >= 0 && fds[wakeIndex].readable)
    signals::drain();
}

void TerminalFrontEnd::tick(Pc& pc) {
  if (!started_) return;  // signals wait for the run (the PC may still be booting)
  checkSignals(pc);
  if (nowMs() - lastFrameMs_ < uint64_t(frameMs)) return;
  readAvailable();
  flushStaleEscape();
  deliverKeys(pc);
  draw(pc);
}

void TerminalFrontEnd::waitForKey(Pc& pc) {
  deliverKeys(pc);
  if (pc.bios().peekKey()) return;
  draw(pc);
  for (;;) {
    checkSignals(pc);
    readAvailable();
    flushStaleEscape();
    deliverKeys(pc);
    if (pc.bios().peekKey()) return;
    if (inputLost()) throw MachineStop{MachineStop::Reason::signal, SIGHUP};
    int timeout = escapeWaitMs();
    if (!output_.empty()) timeout = timeout < 0 ? frameMs : std::min(timeout, frameMs);
    waitForInput(timeout);
    flushOutput();
  }
}

void TerminalFrontEnd::pollKey(Pc& pc, bool quiet) {
  readAvailable();
  flushStaleEscape();
  bool delivered = deliverKeys(pc);
  if (!delivered && inputLost()) throw MachineStop{MachineStop::Reason::signal, SIGHUP};
  if (delivered || !quiet) {
    quietPolls_ = 0;
    return;
  }
  if (++quietPolls_ < kQuietPollsBeforeWait) return;
  int frame = drawUnlessRecent(pc, frameMs);
  int timeout = escapeWaitMs();
  timeout = timeout < 0 ? kIdleWaitMs : std::min(timeout, kIdleWaitMs);
  if (frame >= 0) timeout = std::min(timeout, frame);
  waitForInput(timeout);
  checkSignals(pc);
  readAvailable();
  flushStaleEscape();
  if (deliverKeys(pc)) quietPolls_ = 0;
}

int TerminalFrontEnd::idle(Pc& pc, bool pausing) {
  return drawUnlessRecent(pc, pausing ? kPauseFrameGapMs : uint64_t(frameMs));
}

int TerminalFrontEnd::inputFd() const {
  return started_ && !inputClosed_ && roomForInput() ? options_.inFd : -1;
}

void TerminalFrontEnd::inputReady(Pc& pc) {
  readAvailable();
  flushStaleEscape();
  deliverKeys(pc);
}

int TerminalFrontEnd::childQuiet(Pc& pc, int) {
  flushStaleEscape();
  deliverKeys(pc);
  if (!queued_.empty()) return frameMs;  // the ring is full; try again soon
  return escapeWaitMs();
}

void TerminalFrontEnd::tone(uint32_t, uint32_t) {
  if (!started_) return;
  uint64_t now = nowMs();
  if (bellRung_ && now - lastBellMs_ < kBellGapMs) return;
  bellRung_ = true;
  lastBellMs_ = now;
  output_ += '\a';
  flushOutput();
}

}  // namespace pc
