// Arbitrary key sequences over arbitrary texts in the editor, on a PC of its
// own. At every keyboard poll the text stays within its capacity; after
// every command every stored position lies within the text, the line starts
// at line starts and the cursor off tab fillers. When the input's keys are used
// up, the keyboard answers Esc, Ctrl-U, N and Ctrl-K Ctrl-D over and over, so
// messages, prompts, questions and the run itself end; a run that does not
// end even then is a fault.
//
// Input: byte 0 picks the video mode, byte 1 the options, byte 2 the buffer
// (0: the standard one, else a small one), bytes 3-4 the text length; then
// the text, then up to 32 keys (a 0 byte and the next byte make an extended
// key).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/scratch_folder.h"
#include "platform/bios.h"
#include "platform/frontend.h"
#include "platform/pc.h"
#include "platform/settings.h"
#include "quillo/editor/editor.h"
#include "quillo/editor/editor_session.h"
#include "quillo/editor/editor_storage.h"
#include "quillo/machine.h"
#include "quillo/ui/colours.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

constexpr uint16_t kEnding[] = {0x011B, 0x1615, 0x011B, 0x314E, 0x250B, 0x2004};
constexpr int kMostEndingKeys = 600;
constexpr int kBusyPollsPerKey = 64;
// Keys an input types at most: enough for any command with its prompt and
// answers; longer inputs only slow the runs down.
constexpr size_t kMostKeys = 32;

class KeyFrontEnd : public pc::FrontEnd {
 public:
  std::vector<uint16_t> keys;
  size_t next = 0;
  int endingKeys = 0;
  int busyPolls = 0;

  void waitForKey(pc::Pc& pc) override { type(pc); }
  // A poll types the next key when the machine is idle, as the headless PC
  // does, or after many busy polls: a wait that keeps calling other services
  // between its polls (the blinking replace question) gets its key too.
  void pollKey(pc::Pc& pc, bool quiet) override {
    if (quiet || ++busyPolls >= kBusyPollsPerKey) {
      busyPolls = 0;
      type(pc);
    }
  }
  bool virtualClock() const override { return true; }

 private:
  void type(pc::Pc& pc) {
    if (next < keys.size()) {
      pc.bios().pushKey(keys[next++]);
      return;
    }
    check(++endingKeys < kMostEndingKeys);  // the editor must have ended by now
    pc.bios().pushKey(kEnding[endingKeys % std::size(kEnding)]);
  }
};

const std::string& Drive() {
  return fuzzing::scratchFolder("quillo-editor-fuzz");
}

bool isLineStart(const quillo::EditorControl& e, uint16_t p) {
  return p == 0 || (p <= e.textLength && e.text[p - 1] == 10);
}

// At every keyboard poll, inside commands too.
void checkLength(uint16_t, uint16_t) {
  const quillo::EditorControl& e = quillo::SessionEditor();
  check(e.textLength <= e.capacity);
}

// After every command.
void checkPositions() {
  using namespace quillo;
  const EditorControl& e = SessionEditor();
  const EditorWorkspace& ws = editorWorkspace(e);
  uint16_t n = e.textLength;
  check(n <= e.capacity);
  check(e.blockBegin <= n && e.blockEnd <= n);
  for (uint16_t m : ws.markers) check(m <= n);
  check(isLineStart(e, ws.topLine) && isLineStart(e, ws.currentLine));
  check(ws.topLine <= ws.currentLine);
  for (const EditorPosition& p : ws.history) check(isLineStart(e, p.lineStart));
  if (ws.run.searchActive) check(ws.run.searchBegin <= n && ws.run.searchEnd <= n);
  check(ws.run.cursorRow < std::max<int>(1, ws.run.textRows));
  if (ws.run.lineLoaded) check(!ws.run.filler[ws.run.cursorCell]);
}

constexpr uint8_t kExitKeys[] = {2, 0, 0x2D, 0};  // Alt-X
constexpr uint8_t kModes[] = {3, 7, 0, 1, 2, 4};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  fuzzing::emptyScratchFolder(Drive());  // what the last input saved
  pc::Settings settings;
  settings.driveC = Drive();
  KeyFrontEnd frontEnd;
  pc::Pc machine(settings, frontEnd);
  quillo::SetMachine(machine);
  quillo::ResetColours();

  pc::Regs r;
  r.ax = kModes[data[0] % std::size(kModes)];
  machine.interrupt(0x10, r);
  uint16_t bufferSize = data[2] == 0 ? quillo::kStandardBufferSize
                                     : uint16_t(quillo::kWorkingStorageSize + 2 + data[2] * 4);
  quillo::EditorControl e;
  bool forty = data[0] & 0x80;
  if (quillo::EditorInit(e, bufferSize, 1, 1, forty ? 40 : 80, 1 + (data[1] >> 5) * 3 + 1,
                         data[0] & 0x40 ? 255 : 0, data[1] & 0x1F, ".HLS", kExitKeys,
                         checkLength) != 0)
    return 0;
  size_t textSize = std::min<size_t>({size_t(data[3] | data[4] << 8), size - 5, e.capacity});
  std::copy(data + 5, data + 5 + textSize, e.text);
  e.textLength = uint16_t(textSize);
  quillo::EditorReset(e);
  e.cursorOffset = uint16_t(textSize / 2);

  for (size_t i = 5 + textSize; i < size && frontEnd.keys.size() < kMostKeys; ++i) {
    if (data[i] == 0 && i + 1 < size) {
      frontEnd.keys.push_back(uint16_t(data[++i] << 8));
    } else {
      frontEnd.keys.push_back(data[i]);
    }
  }
  quillo::SetEditorAfterCommand(e, checkPositions);
  for (int run = 0; run < 2; ++run) {
    frontEnd.endingKeys = 0;
    quillo::EditorRun(e, "");
    check(e.textLength <= e.capacity);
    check(e.cursorOffset <= e.textLength);
    check(e.text[e.textLength] == 26);
  }
  return 0;
}
