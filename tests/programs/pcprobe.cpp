// pcprobe: a small PC program for whole-machine tests. The first word of its
// command tail says what it does:
//   keys            prints each key word read with int 16h/00h, until Esc
//   poll            the same, polling int 16h/01h, with a BIOS call between
//                   polls on odd rounds
//   busy N write|call  polls N times with a screen write (or a BIOS call)
//                   between every two polls, prints how many keys it saw,
//                   then reads one key with int 16h/00h and prints it
//   screen          fills the page (cell i: character i % 256, attribute
//                   i * 3 % 256) and waits for a key
//   exec TEXT       runs C:\COMMAND.COM /C TEXT through 21h/4Bh, prints
//                   "exit N" from 21h/4Dh and waits for a key
//   tsr             hooks int 10h with a handler that chains, stays resident
//   exit N          ends with 21h/4Ch, code N
//   delay MS        prints now(), delays MS milliseconds, prints now()
//   beep [FREQ MS]  sounds a tone (1000 Hz for 250 ms unless told)
// Output goes through DOS (21h/40h on handle 1), lines end in CR LF.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/runner.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/pc.h"

namespace {

using pc::FarPtr;
using pc::Pc;
using pc::Regs;

// Where the probe keeps its data inside its own program block.
constexpr uint16_t kOutput = 0x0200;  // 256 bytes of text to print
constexpr uint16_t kProgramName = 0x0300;
constexpr uint16_t kExecTail = 0x0340;
constexpr uint16_t kExecBlock = 0x03C0;
constexpr uint16_t kKeptParagraphs = 0x0100;

constexpr std::string_view kUsage =
    "usage: pcprobe keys | poll | busy N write|call | screen | exec TEXT | tsr | exit N | "
    "delay MS | beep [FREQ MS]\r\n";

std::optional<unsigned> number(std::string_view text) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

class Probe {
 public:
  explicit Probe(Pc& pc) : pc_(pc), psp_(pc.dos().currentPsp()) {
    uint8_t length = pc_.memory().byte(psp_, 0x80);
    for (uint8_t i = 0; i < length && i < 127; ++i) {
      char c = char(pc_.memory().byte(psp_, uint16_t(0x81 + i)));
      if (c == '\r') break;
      tail_ += c;
    }
  }

  // The next blank-separated word of the command tail; empty at its end.
  std::string_view word() {
    skipBlanks();
    size_t start = at_;
    while (at_ < tail_.size() && tail_[at_] != ' ' && tail_[at_] != '\t') ++at_;
    return std::string_view(tail_).substr(start, at_ - start);
  }
  std::string_view rest() {
    skipBlanks();
    return std::string_view(tail_).substr(at_);
  }

  void print(std::string_view text) {
    while (!text.empty()) {
      size_t n = text.size() < 256 ? text.size() : 256;
      pc_.memory().write(psp_, kOutput, text.data(), n);
      Regs r;
      r.ax = 0x4000;
      r.bx = 1;
      r.cx = uint16_t(n);
      r.ds = psp_;
      r.dx = kOutput;
      dos(r);
      text.remove_prefix(n);
    }
  }
  void printKey(uint16_t key) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X\r\n", unsigned(key));
    print(buf);
  }

  uint16_t readKey() {
    Regs r;
    r.ax = 0x0000;
    pc_.interrupt(0x16, r);
    return r.ax;
  }
  // A key when one is waiting (taken out of the ring), nothing otherwise.
  std::optional<uint16_t> pollKey() {
    Regs r;
    r.ax = 0x0100;
    pc_.interrupt(0x16, r);
    if (r.zero()) return std::nullopt;
    return readKey();
  }
  static bool isEsc(uint16_t key) { return (key >> 8) == 0x01; }

  void readCursor() {
    Regs r;
    r.ax = 0x0300;
    pc_.interrupt(0x10, r);
  }

  int keys() {
    for (;;) {
      uint16_t key = readKey();
      printKey(key);
      if (isEsc(key)) return 0;
    }
  }

  int poll() {
    for (unsigned round = 0;; ++round) {
      if (auto key = pollKey()) {
        printKey(*key);
        if (isEsc(*key)) return 0;
      } else if (round % 2 == 1) {
        readCursor();
      }
    }
  }

  int busy() {
    auto rounds = number(word());
    std::string_view how = word();
    if (!rounds || (how != "write" && how != "call")) return usage();
    unsigned seen = 0;
    uint16_t corner = uint16_t((24 * 80 + 79) * 2);
    for (unsigned i = 0; i < *rounds; ++i) {
      if (pollKey()) ++seen;
      if (how == "write")
        pc_.memory().setByte(pc_.textSegment(), corner, uint8_t('0' + i % 10));
      else
        readCursor();
    }
    if (how == "write") pc_.memory().setByte(pc_.textSegment(), corner, ' ');
    print("busy: " + std::to_string(seen) + " keys\r\n");
    printKey(readKey());
    return 0;
  }

  int screen() {
    FarPtr page = pc_.bios().activePageAddress();
    for (unsigned i = 0; i < 2000; ++i) {
      pc_.memory().setByte(page.segment, uint16_t(page.offset + i * 2), uint8_t(i % 256));
      pc_.memory().setByte(page.segment, uint16_t(page.offset + i * 2 + 1), uint8_t(i * 3 % 256));
    }
    readKey();
    return 0;
  }

  int exec() {
    std::string command = " /C " + std::string(rest());
    if (command.size() > 126) command.resize(126);
    Regs r;
    r.ax = 0x4A00;
    r.es = psp_;
    r.bx = kKeptParagraphs;
    dos(r);

    std::string name = "C:\\COMMAND.COM";
    pc_.memory().write(psp_, kProgramName, name.c_str(), name.size() + 1);
    pc_.memory().setByte(psp_, kExecTail, uint8_t(command.size()));
    pc_.memory().write(psp_, kExecTail + 1, command.data(), command.size());
    pc_.memory().setByte(psp_, uint16_t(kExecTail + 1 + command.size()), '\r');
    pc_.memory().setWord(psp_, kExecBlock, 0);
    pc_.memory().setFarPtr(psp_, kExecBlock + 2, {psp_, kExecTail});
    pc_.memory().setFarPtr(psp_, kExecBlock + 6, {psp_, 0x5C});
    pc_.memory().setFarPtr(psp_, kExecBlock + 10, {psp_, 0x6C});

    r = Regs{};
    r.ax = 0x4B00;
    r.ds = psp_;
    r.dx = kProgramName;
    r.es = psp_;
    r.bx = kExecBlock;
    dos(r);
    if (r.carry()) {
      print("exec error " + std::to_string(r.ax) + "\r\n");
    } else {
      r = Regs{};
      r.ax = 0x4D00;
      dos(r);
      print("exit " + std::to_string(r.al()) + "\r\n");
    }
    readKey();
    return 0;
  }

  int tsr() {
    Regs r;
    r.ax = 0x3510;
    dos(r);
    FarPtr old{r.es, r.bx};
    Pc& machine = pc_;
    FarPtr entry =
        pc_.addHandler([&machine, old](Regs& regs) { machine.callFar(old, regs); }, psp_);
    r = Regs{};
    r.ax = 0x2510;
    r.ds = entry.segment;
    r.dx = entry.offset;
    dos(r);
    print("resident\r\n");
    r = Regs{};
    r.ax = 0x3100;
    r.dx = kKeptParagraphs;
    dos(r);
    return 1;  // 31h does not return
  }

  int exit() {
    auto code = number(word());
    if (!code || *code > 255) return usage();
    Regs r;
    r.ax = uint16_t(0x4C00 | *code);
    dos(r);
    return 1;  // 4Ch does not return
  }

  int delay() {
    auto ms = number(word());
    if (!ms) return usage();
    print("now " + std::to_string(pc_.now()) + "\r\n");
    pc_.delay(*ms);
    print("now " + std::to_string(pc_.now()) + "\r\n");
    return 0;
  }

  int beep() {
    std::string_view f = word(), m = word();
    auto frequency = f.empty() ? std::optional<unsigned>(1000) : number(f);
    auto ms = m.empty() ? std::optional<unsigned>(250) : number(m);
    if (!frequency || !ms) return usage();
    pc_.tone(*frequency, *ms);
    print("beep\r\n");
    return 0;
  }

  int usage() {
    print(kUsage);
    return 1;
  }

 private:
  void skipBlanks() {
    while (at_ < tail_.size() && (tail_[at_] == ' ' || tail_[at_] == '\t')) ++at_;
  }
  void dos(Regs& r) { pc_.interrupt(0x21, r); }

  Pc& pc_;
  uint16_t psp_;
  std::string tail_;
  size_t at_ = 0;
};

struct Mode {
  std::string_view name;
  int (Probe::*run)();
};

constexpr Mode kModes[] = {
    {"keys", &Probe::keys},     {"poll", &Probe::poll},   {"busy", &Probe::busy},
    {"screen", &Probe::screen}, {"exec", &Probe::exec},   {"tsr", &Probe::tsr},
    {"exit", &Probe::exit},     {"delay", &Probe::delay}, {"beep", &Probe::beep},
};

int probeMain(Pc& pc) {
  Probe probe(pc);
  std::string_view mode = probe.word();
  for (const Mode& m : kModes)
    if (m.name == mode) return (probe.*m.run)();
  return probe.usage();
}

}  // namespace

int main(int argc, char** argv) {
  return pc::runProgram(argc, argv, "C:\\PCPROBE.COM", probeMain);
}
