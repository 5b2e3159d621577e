// The loader's start-up on an in-process PC: its options, installation (the
// hooked vector, the installation screen, the memory kept), the resident
// test between two starts on one PC, removal by command and the
// critical-error report.
#include "loader/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/channel.h"
#include "loader/console.h"
#include "loader/critical_error.h"
#include "loader/interpreter.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "tests/loader/loader_test_machine.h"

namespace mirtax {
namespace {

using testing::LoaderMachine;

constexpr uint16_t kMcbOwner = 0x01, kMcbSize = 0x03;

struct Case {
  const char* line;
  bool printer, silent, child;
};

TEST(StartupOptions, ParametersAreComparedInCapitalsAndWhole) {
  const Case cases[] = {
      {"", false, false, false},
      {"/I=LPT", true, false, false},
      {"/i=lpt", true, false, false},
      {"/I=LPT1", false, false, false},
      {"/S", false, true, false},
      {"/s", false, true, false},
      {"/SX", false, false, false},
      {"/C=", false, false, true},
      {"/c=\"prog\"", false, false, true},
      {"x/C=", false, false, false},
      {"  /s \t /I=LPT  /C=\"a b\"", true, true, true},
      {"/I=LPTX /S2 /X", false, false, false},
  };
  for (const Case& c : cases) {
    StartOptions o = readOptions(c.line);
    EXPECT_EQ(o.printer, c.printer) << c.line;
    EXPECT_EQ(o.silent, c.silent) << c.line;
    EXPECT_EQ(o.child, c.child) << c.line;
  }
  // A parameter is cut to 64 characters before it is compared.
  EXPECT_TRUE(readOptions("/c=" + std::string(100, 'x')).child);
}

class Startup : public ::testing::Test {
 protected:
  explicit Startup(pc::Adapter adapter = pc::Adapter::ega) : lm(adapter) {}
  void TearDown() override { uninstallChannel(); }

  // Starts the loader as a program on the PC, as the runner does.
  pc::ProcessResult start(const std::string& tail, uint16_t* pspOut = nullptr) {
    std::optional<uint16_t> psp = lm.pc().dos().createProcess("C:\\MIRTAX.COM", tail);
    EXPECT_TRUE(psp);
    if (pspOut) *pspOut = *psp;
    return lm.pc().dos().runProcess(*psp, [](pc::Pc&) { return startLoader(executeCommand); });
  }

  // Runs a program in the foreground that writes `text` with teletype output.
  pc::ProcessResult foreground(const std::string& text) {
    std::optional<uint16_t> psp = lm.pc().dos().createProcess("C:\\APP.COM", "");
    EXPECT_TRUE(psp);
    return lm.pc().dos().runProcess(*psp, [text](pc::Pc& pc) {
      for (char c : text) {
        pc::Regs r;
        r.ax = uint16_t(0x0E00 | uint8_t(c));
        pc.interrupt(0x10, r);
      }
      return 7;
    });
  }

  // The first row (from 1) that holds `text`, 0 when none does.
  int rowWith(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (lm.text(row).find(text) != std::string::npos) return row;
    return 0;
  }
  uint16_t attribute(int row, int column) { return uint16_t(lm.cell(0, row, column) >> 8); }
  uint16_t mcbWord(uint16_t psp, uint16_t at) { return lm.memory().word(uint16_t(psp - 1), at); }

  LoaderMachine lm;
};

TEST_F(Startup, InstallsOnTheVideoInterruptAndStaysResident) {
  const pc::FarPtr bios = lm.pc().vector(0x10);
  uint16_t psp = 0;
  pc::ProcessResult result = start("", &psp);
  EXPECT_TRUE(result.resident);
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(lm.pc().vector(0x10), (pc::FarPtr{psp, programLayout::handlerEntry}));
  EXPECT_EQ(savedVector(), bios);
  // In a colour mode the block is kept exactly, and it is still the loader's.
  EXPECT_EQ(mcbWord(psp, kMcbSize), programLayout::paragraphs);
  EXPECT_EQ(mcbWord(psp, kMcbOwner), psp);
  EXPECT_EQ(pageAddress(1), (pc::FarPtr{0xB800, 0x1000}));
}

TEST_F(Startup, AGraphicsModeAtStartBecomesColourText) {
  lm.setVideoMode(0x04);
  EXPECT_TRUE(start("").resident);
  EXPECT_EQ(lm.memory().byte(0x40, 0x49), 0x03);
  EXPECT_EQ(lm.text(7, 32, 49), "MIRTAX Version 3.6");
}

TEST_F(Startup, TheInstallationScreenShowsItsFields) {
  uint16_t psp = 0;
  start("", &psp);
  EXPECT_EQ(uint8_t(lm.cell(0, 2, 1)), 0xD5);
  EXPECT_EQ(uint8_t(lm.cell(0, 2, 80)), 0xB8);
  EXPECT_EQ(uint8_t(lm.cell(0, 6, 21)), 0xC2);
  EXPECT_EQ(uint8_t(lm.cell(0, 10, 61)), 0xCF);
  EXPECT_EQ(lm.text(7, 2, 20), " Lead-in Character:");
  EXPECT_EQ(lm.text(7, 32, 49), "MIRTAX Version 3.6");
  EXPECT_EQ(lm.text(7, 62, 78), " Interrupt: 0010H");
  const uint16_t leadIn = uint16_t(programLayout::handlerEntry + leadInDisplacement);
  char expected[32];
  std::snprintf(expected, sizeof expected, "255 at %04XH", leadIn);
  EXPECT_EQ(lm.text(8, 3, 14), expected);
  EXPECT_EQ(leadInLocation(), leadIn);
  EXPECT_EQ(lm.text(8, 62, 70), " Pages: 3");
  EXPECT_EQ(lm.text(9, 2, 18), " Video Card: EGA ");
  // The notice is unscrambled on its way to the screen.
  EXPECT_NE(lm.text(8, 25, 59).find("Commands: FFh FFh"), std::string::npos);
  EXPECT_EQ(attribute(8, 30), 0x1E);
  EXPECT_EQ(attribute(7, 74), 0x1E);
  // The empty banner leaves three blue bars, over the image's own colours.
  for (int row = 3; row <= 5; ++row) {
    EXPECT_EQ(lm.text(row, 2, 79), std::string(78, ' '));
    EXPECT_EQ(attribute(row, 2), 0x1F);
    EXPECT_EQ(attribute(row, 20), 0x1F) << row;
    EXPECT_EQ(attribute(row, 79), 0x1F);
  }
  EXPECT_EQ(attribute(3, 1), 0x07);
  EXPECT_EQ(attribute(7, 21), 0x17);
  EXPECT_EQ(lm.cursor().row, 11);
  EXPECT_EQ(lm.cursor().column, 0);
  EXPECT_EQ(consoleAttribute(), 0x07);
}

TEST_F(Startup, TheBannerLinesComeFromTheBannerArea) {
  const BannerArea delivered = banner;
  banner.lineCount = 2;
  banner.colour = 0x4E;
  std::string first = "Our own programs";
  std::copy(first.begin(), first.end(), banner.lines[0]);
  banner.lines[2][0] = 'X';  // the third line is not shown
  start("");
  banner = delivered;
  EXPECT_EQ(lm.text(3, 2, 17), first);
  EXPECT_EQ(attribute(3, 2), 0x4E);
  EXPECT_EQ(attribute(4, 40), 0x4E);
  EXPECT_EQ(uint8_t(lm.cell(0, 5, 2)), ' ');
  EXPECT_EQ(attribute(5, 2), 0x1F);
  EXPECT_EQ(attribute(5, 3), 0x1F);
}

TEST_F(Startup, PrinterModeHooksThePrinterInterrupt) {
  const pc::FarPtr video = lm.pc().vector(0x10);
  uint16_t psp = 0;
  EXPECT_TRUE(start("/i=lpt", &psp).resident);
  EXPECT_EQ(lm.pc().vector(0x10), video);
  EXPECT_EQ(lm.pc().vector(0x17), (pc::FarPtr{psp, programLayout::handlerEntry}));
  EXPECT_EQ(lm.text(7, 74, 78), "0017H");
}

TEST_F(Startup, ASecondStartFindsTheResidentCopy) {
  uint16_t first = 0;
  start("", &first);
  const pc::FarPtr hooked = lm.pc().vector(0x10);
  uint16_t second = 0;
  pc::ProcessResult result = start("", &second);
  EXPECT_FALSE(result.resident);
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(lm.pc().vector(0x10), hooked);
  // The probe was swallowed, and the message follows it on row 1.
  EXPECT_EQ(rowWith("LUMENIX MIRTAX Utility is already resident."), 1);
  EXPECT_EQ(lm.text(1).find('?'), std::string::npos);
  // The second copy's block is given back.
  EXPECT_EQ(mcbWord(second, kMcbOwner), 0);
}

TEST_F(Startup, SilentStartSaysNothingWhenResident) {
  start("");
  lm.fillPage(0, 0x0741);
  EXPECT_FALSE(start("/S").resident);
  EXPECT_EQ(lm.text(1).find('?'), std::string::npos);
  EXPECT_EQ(rowWith("already resident"), 0);
}

TEST_F(Startup, ACopyInPrinterModeIsNotFound) {
  start("/I=LPT");
  EXPECT_TRUE(start("").resident);
  EXPECT_EQ(hookedInterrupt(), 0x10);
  EXPECT_EQ(lm.text(7, 74, 78), "0010H");
}

TEST_F(Startup, WithoutACopyTheProbeIsWipedOff) {
  EXPECT_FALSE(residentCopyFound());
  EXPECT_EQ(lm.text(1, 1, 4), "    ");
  EXPECT_EQ(attribute(1, 1), 0x0E);
}

TEST_F(Startup, TerminateCommandRemovesTheLoader) {
  const pc::FarPtr bios = lm.pc().vector(0x10);
  uint16_t psp = 0;
  start("", &psp);
  const uint16_t environment = lm.memory().word(psp, 0x2C);
  ASSERT_NE(mcbWord(environment, kMcbOwner), 0);
  pc::ProcessResult app = foreground("\xFF\xFFTERMINATE MIRTAX/after");
  // The foreground program went on after its call and ended normally.
  EXPECT_EQ(app.code, 7);
  EXPECT_EQ(lm.pc().vector(0x10), bios);
  EXPECT_EQ(mcbWord(psp, kMcbOwner), 0);
  EXPECT_EQ(mcbWord(environment, kMcbOwner), 0);
  EXPECT_NE(rowWith("LUMENIX?! Resident Loader Utility MIRTAX now removed from memory."), 0);
  // Later output reaches the BIOS unfiltered.
  foreground("\xFF\xFF?/");
  EXPECT_FALSE(residentCopyFound());
}

// A program hooked the interrupt after the loader and chains to it: freeing
// the loader would leave that program calling into released memory, so the
// loader says so and stays.
TEST_F(Startup, TerminateRefusesWhenAnotherProgramTookTheInterruptOver) {
  struct Variant {
    const char* options;
    uint8_t interrupt;
    uint16_t function;  // AH of the call that writes one character
    const char* message;
  };
  const Variant variants[] = {
      {"", 0x10, 0x0E00, "cannot be removed: interrupt 10H was taken over by another program"},
      {"/I=LPT", 0x17, 0x0000,
       "cannot be removed: interrupt 17H was taken over by another program"},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.options);
    LoaderMachine machine;
    pc::Pc& pc = machine.pc();
    setMachine(pc);
    std::optional<uint16_t> psp = pc.dos().createProcess("C:\\MIRTAX.COM", v.options);
    ASSERT_TRUE(psp);
    ASSERT_TRUE(
        pc.dos().runProcess(*psp, [](pc::Pc&) { return startLoader(executeCommand); }).resident);
    const pc::FarPtr loaderEntry = pc.vector(v.interrupt);
    const uint8_t n = v.interrupt;
    const pc::FarPtr other =
        pc.addHandler([&pc, loaderEntry](pc::Regs& r) { pc.callFar(loaderEntry, r); });
    pc.setVector(n, other);

    std::optional<uint16_t> app = pc.dos().createProcess("C:\\APP.COM", "");
    ASSERT_TRUE(app);
    pc::ProcessResult result = pc.dos().runProcess(*app, [&v](pc::Pc& p) {
      for (char c : std::string("\xFF\xFFTERMINATE MIRTAX/")) {
        pc::Regs r;
        r.ax = uint16_t(v.function | uint8_t(c));
        p.interrupt(v.interrupt, r);
      }
      return 7;
    });
    EXPECT_EQ(result.code, 7);
    EXPECT_EQ(pc.vector(n), other);
    EXPECT_EQ(machine.memory().word(uint16_t(*psp - 1), kMcbOwner), *psp);
    bool said = false;
    for (int row = 1; row <= 25; ++row)
      if (machine.text(row).find(v.message) != std::string::npos) said = true;
    EXPECT_TRUE(said);
    for (int row = 1; row <= 25; ++row)
      EXPECT_EQ(machine.text(row).find("now removed"), std::string::npos) << row;
    // Still resident and still answering through the other program's hook.
    EXPECT_FALSE(terminationRequested());
    uninstallChannel();
    setMachine(lm.pc());
  }
}

TEST_F(Startup, CriticalErrorReportNamesTheFailureAndEndsTheProgram) {
  const pc::FarPtr bios = lm.pc().vector(0x10);
  start("");
  // A failure inside a command: the program that sent it is ended.
  setInterpreter([] {
    clearCommand();
    internalFailure(errorNumber(failureClass::runTime, 0x11), 0x0ABC);
  });
  lm.fe.keys = {0x1C0D};
  pc::ProcessResult app = foreground("\xFF\xFFX/never");
  EXPECT_EQ(app.code, 0);
  EXPECT_TRUE(lm.fe.keys.empty());
  EXPECT_EQ(lm.pc().vector(0x10), bios);
  EXPECT_NE(rowWith("MIRTAX CRITICAL ERROR # 0211 AT PROGRAM LOCATION 0ABC"), 0);
}

class MonoStartup : public Startup {
 protected:
  MonoStartup() : Startup(pc::Adapter::mono) {}
};

TEST_F(MonoStartup, KeepsThePageBuffersBehindTheBlock) {
  uint16_t psp = 0;
  EXPECT_TRUE(start("", &psp).resident);
  EXPECT_EQ(mcbWord(psp, kMcbSize), programLayout::paragraphs + 768);
  EXPECT_EQ(pageAddress(1), (pc::FarPtr{uint16_t(psp + programLayout::paragraphs), 0}));
  EXPECT_EQ(pageAddress(3), (pc::FarPtr{uint16_t(psp + programLayout::paragraphs), 0x2000}));
  EXPECT_EQ(lm.text(9, 2, 18), " Video Card: MONO");
}

// A program image whose start-up code lies behind the resident part: going
// resident keeps only that part (and, in mode 7, the page buffers right
// behind it, where the start-up code was).
struct GivenBack {
  pc::Adapter adapter;
  uint16_t reserve;
};

TEST(StartupGivingBack, KeepsTheResidentPartAndThePagesBehindIt) {
  for (GivenBack c : {GivenBack{pc::Adapter::ega, 0}, GivenBack{pc::Adapter::mono, 768}}) {
    SCOPED_TRACE(c.reserve);
    LoaderMachine lm(c.adapter);
    std::optional<uint16_t> psp = lm.pc().dos().createProcess("C:\\MIRTAX.COM", "");
    ASSERT_TRUE(psp);
    pc::ProcessResult result = lm.pc().dos().runProcess(*psp, [](pc::Pc&) {
      BlockLayout layout;
      layout.residentParagraphs = uint16_t(programLayout::paragraphs - 0x40);
      return startLoader(executeCommand, layout);
    });
    EXPECT_TRUE(result.resident);
    const uint16_t resident = programLayout::paragraphs - 0x40;
    EXPECT_EQ(lm.memory().word(uint16_t(*psp - 1), kMcbSize), resident + c.reserve);
    if (c.reserve) {
      EXPECT_EQ(pageAddress(1), (pc::FarPtr{uint16_t(*psp + resident), 0}));
      EXPECT_EQ(pageAddress(3), (pc::FarPtr{uint16_t(*psp + resident), 0x2000}));
    }
    uninstallChannel();
  }
}

}  // namespace
}  // namespace mirtax
