// How fast the editor handles keys: a scripted session of 20 000 keys
// (typing, moving, paging, block copies and deletions, a global replace)
// over a 50 KB text, on an in-process PC drawing into its screen memory.
//
// Two typists: a fast one whose next key is waiting at every keyboard poll
// (the editor must never hold typing up for screen work, so rows stay to be
// drawn while keys are handled), and a slow one whose key comes only when the
// editor waits for it (every redraw finishes first). Prints microseconds per
// key for both, and for the fast one how many keys were handled while rows
// still waited to be drawn.
//
// Goal: under 20 microseconds per key on average.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "platform/bios.h"
#include "platform/frontend.h"
#include "platform/pc.h"
#include "platform/settings.h"
#include "quillo/editor/editor.h"
#include "quillo/editor/editor_session.h"
#include "quillo/machine.h"
#include "quillo/ui/colours.h"

namespace {

constexpr size_t kTextBytes = 50 * 1024;
constexpr size_t kKeys = 20000;
constexpr double kGoalMicroseconds = 20.0;

namespace key {
constexpr uint16_t enter = 0x1C0D, up = 0x4800, down = 0x5000, right = 0x4D00, home = 0x4700,
                   end = 0x4F00, pgUp = 0x4900, pgDn = 0x5100, ctrlRight = 0x7400, ctrlK = 0x250B,
                   ctrlQ = 0x1011, ctrlY = 0x1519, ctrlA = 0x1E01, bs = 0x0E08;
}

class ScriptFrontEnd : public pc::FrontEnd {
 public:
  ScriptFrontEnd(const std::vector<uint16_t>& keys, bool fast) : keys_(keys), fast_(fast) {}
  void waitForKey(pc::Pc& pc) override { type(pc); }
  void pollKey(pc::Pc& pc, bool quiet) override {
    if (fast_ || quiet) type(pc);
  }
  bool virtualClock() const override { return true; }
  bool done() const { return next_ >= keys_.size(); }

 private:
  void type(pc::Pc& pc) {
    if (next_ < keys_.size()) {
      pc.bios().pushKey(keys_[next_++]);
    } else {
      std::fprintf(stderr, "the script ran out before the editor ended\n");
      std::exit(1);
    }
  }
  const std::vector<uint16_t>& keys_;
  bool fast_;
  size_t next_ = 0;
};

std::string makeText() {
  const char* words[] = {"lorem",  "ipsum",  "dolor", "sit",  "amet",   "editor",
                         "window", "cursor", "block", "text", "screen", "help"};
  std::string text;
  unsigned seed = 1;
  while (text.size() < kTextBytes) {
    std::string line = (seed % 7 == 0) ? "    " : "";
    while (line.size() < 60) {
      seed = seed * 1103515245 + 12345;
      line += words[(seed >> 16) % 12];
      line += ' ';
    }
    text += line + "\r\n";
  }
  text.resize(kTextBytes);
  return text;
}

void add(std::vector<uint16_t>& keys, std::initializer_list<uint16_t> more) {
  keys.insert(keys.end(), more);
}
void addText(std::vector<uint16_t>& keys, const char* s) {
  while (*s) keys.push_back(uint16_t(uint8_t(*s++)));
}

std::vector<uint16_t> makeScript() {
  std::vector<uint16_t> keys;
  int round = 0;
  while (keys.size() < kKeys - 40) {
    ++round;
    addText(keys, "typing a sentence into the text ");
    add(keys, {key::enter, key::up, key::end, key::bs, key::bs, key::down, key::down, key::right,
               key::ctrlRight, key::ctrlRight, key::home, key::ctrlY, key::ctrlY});
    if (round % 4 == 0) add(keys, {key::pgDn, key::pgDn, key::pgUp});
    if (round % 25 == 0) {
      // Copy three lines and delete the copy again.
      add(keys, {key::ctrlK, 'b', key::down, key::down, key::down, key::ctrlK, 'k', key::down,
                 key::down, key::down, key::down, key::ctrlK, 'c', key::ctrlK, 'y'});
    }
  }
  // A global replace without questions, then done.
  add(keys, {key::ctrlQ, key::ctrlA});
  addText(keys, "lorem\rLOREM\rgn\r");
  add(keys, {key::ctrlK, 0x2004});
  return keys;
}

struct Result {
  double microsecondsPerKey;
  uint32_t keysWhileRedrawPending;
  size_t keys;
  size_t lowerCaseLeft;  // "lorem" after the global replace
};

size_t occurrences(const quillo::EditorControl& e, std::string_view word) {
  std::string_view text(reinterpret_cast<const char*>(e.text), e.textLength);
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

Result runSession(bool fast) {
  static const std::string drive = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quillo-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    return tmpl;
  }();
  std::vector<uint16_t> script = makeScript();
  pc::Settings settings;
  settings.driveC = drive;
  ScriptFrontEnd frontEnd(script, fast);
  pc::Pc machine(settings, frontEnd);
  quillo::SetMachine(machine);
  quillo::ResetColours();
  quillo::EditorControl e;
  static constexpr uint8_t kExitKeys[] = {2, 0, 0x2D, 0};
  if (quillo::EditorInit(e, quillo::kStandardBufferSize, 1, 1, 80, 24, 0, 3, ".HLS", kExitKeys,
                         nullptr) != 0)
    std::abort();
  std::string text = makeText();
  std::copy(text.begin(), text.end(), e.text);
  e.textLength = uint16_t(text.size());
  quillo::EditorReset(e);

  auto start = std::chrono::steady_clock::now();
  int result = quillo::EditorRun(e, "");
  auto elapsed = std::chrono::steady_clock::now() - start;
  if (result != -1 || !frontEnd.done()) {
    std::fprintf(stderr, "the session did not end with the script (result %d)\n", result);
    std::exit(1);
  }
  double us = std::chrono::duration<double, std::micro>(elapsed).count();
  return {us / double(script.size()), quillo::EditorKeysWhileRedrawPending(e), script.size(),
          occurrences(e, "lorem")};
}

}  // namespace

int main() {
  Result fast = runSession(true);
  Result slow = runSession(false);
  std::printf("editor session: %zu keys over a %zu-byte text\n", fast.keys, kTextBytes);
  std::printf(
      "fast typist: %.2f us per key (goal under %.0f); %u keys handled while rows waited "
      "to be drawn\n",
      fast.microsecondsPerKey, kGoalMicroseconds, fast.keysWhileRedrawPending);
  std::printf(
      "slow typist (a key only when the machine is idle): %.2f us per key; %u keys "
      "handled while rows waited\n",
      slow.microsecondsPerKey, slow.keysWhileRedrawPending);
  std::printf("after the global replace: %zu and %zu occurrences of \"lorem\" left\n",
              fast.lowerCaseLeft, slow.lowerCaseLeft);
  return 0;
}
