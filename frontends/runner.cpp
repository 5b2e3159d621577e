#include "frontends/runner.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/dump.h"
#include "frontends/headless_frontend.h"
#include "frontends/key_script.h"
#include "frontends/terminal_frontend.h"
#include "platform/drive_map.h"
#include "platform/frontend.h"
#include "platform/host/installed_path.h"
#include "platform/host/signals.h"
#include "platform/pc.h"
#include "platform/settings.h"

namespace pc {

namespace {

constexpr int kStatusFailure = 1;
constexpr int kStatusBadScript = 2;  // also: no way to show the PC or type into it
constexpr int kStatusRefused = 2;
constexpr size_t kTailCharacters = 126;        // what a prefix holds
constexpr size_t kLongestCommandLine = 28000;  // what CMDLINE holds in a 32 KiB environment
constexpr const char* kCommandCom = "C:\\COMMAND.COM";

std::string programName(int argc, char** argv) {
  if (argc < 1 || !argv[0]) return "pc";
  std::string_view path = argv[0];
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string_view fileNameOf(std::string_view dosPath) {
  size_t cut = dosPath.find_last_of("\\:");
  return cut == std::string_view::npos ? dosPath : dosPath.substr(cut + 1);
}

// The host arguments joined with blanks. With `dosNames`, one that names an
// existing host file or directory on drive C: is given as its DOS name, so
// that a name with blanks, one DOS cannot hold or a case twin reaches the
// program as the name of that very file.
std::string commandTail(const DriveMap& drives, bool dosNames, int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    std::string argument = argv[i];
    tail += dosNames ? drives.dosNameOfHostPath(argument).value_or(argument) : argument;
  }
  return tail;
}

// Why the program cannot start with this command tail, if it cannot.
std::optional<std::string> tailProblem(const std::string& tail, bool readsCmdline) {
  const std::string length = std::to_string(tail.size());
  if (tail.size() > kLongestCommandLine)
    return "the command line has " + length + " characters; the PC passes at most " +
           std::to_string(kLongestCommandLine);
  if (tail.size() > kTailCharacters && !readsCmdline)
    return "the command line has " + length + " characters; this program takes at most " +
           std::to_string(kTailCharacters);
  return std::nullopt;
}

std::unique_ptr<FrontEnd> makeFrontEnd(const Settings& settings, KeyScript script) {
  if (settings.display == Display::terminal) return std::make_unique<TerminalFrontEnd>();
  return std::make_unique<HeadlessFrontEnd>(std::move(script.steps), settings.dumpFile);
}

// How the run ended: the line after "end: " in the dump and the host status.
struct Ending {
  std::string what;
  int status = 0;
};

// Runs the program and, when it stays resident, COMMAND.COM after it.
// Problems that stop the run are left to the caller.
Ending runOnPc(Pc& pc, const std::string& name, const std::string& programPath,
               const std::string& tail, const ProgramMain& main) {
  std::optional<uint16_t> psp = pc.dos().createProcess(programPath, tail);
  if (!psp) {
    std::fprintf(stderr, "%s: not enough PC memory for %s\n", name.c_str(), programPath.c_str());
    return {"exit 1", kStatusFailure};
  }
  ProcessResult result = pc.dos().runProcess(*psp, main);
  if (result.resident) {
    if (uint16_t error = pc.dos().exec(kCommandCom, ""))
      std::fprintf(stderr, "%s: cannot run %s (DOS error %u)\n", name.c_str(), kCommandCom,
                   unsigned(error));
  }
  return {"exit " + std::to_string(result.code), result.code};
}

}  // namespace

int runProgram(int argc, char** argv, const std::string& programPath, const ProgramMain& main,
               CommandLineOptions commandLine) {
  const std::string name = programName(argc, argv);
  Settings settings = Settings::fromEnvironment();
  if (settings.display == Display::unavailable) {
    std::fprintf(stderr,
                 "%s: needs a terminal, or a headless run with a key script "
                 "(PCHOST_DISPLAY=headless, PCHOST_KEYS or PCHOST_KEYS_FILE)\n",
                 name.c_str());
    return kStatusBadScript;
  }
  // A dump left from an earlier run must not pass for this one's.
  if (!settings.dumpFile.empty()) std::remove(settings.dumpFile.c_str());
  KeyScript script = loadKeyScript(settings);
  if (!script.ok()) {
    std::fprintf(stderr, "%s\n", script.error->describe().c_str());
    return kStatusBadScript;
  }

  std::unique_ptr<FrontEnd> frontEnd = makeFrontEnd(settings, std::move(script));
  std::unique_ptr<Pc> machine;
  try {
    machine = std::make_unique<Pc>(settings, *frontEnd);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: cannot start the PC: %s\n", name.c_str(), e.what());
    return kStatusFailure;
  }
  Pc& pc = *machine;
  // Refused before the front end takes the terminal, with nothing run.
  std::optional<std::string> refusal = pc.dos().drives().startProblem();
  const std::string tail =
      commandTail(pc.dos().drives(), commandLine.dosNamesForHostFiles, argc, argv);
  if (!refusal) refusal = tailProblem(tail, commandLine.readsCmdline);
  if (refusal) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), refusal->c_str());
    return kStatusRefused;
  }
  signals::install();

  Ending ending;
  std::optional<std::string> failure;
  try {
    frontEnd->start(pc);
    // A program finds its own files through its name in the environment: the
    // directory it is installed in, when drive C: reaches it.
    std::string installed = installedDosPath(pc.dos().drives(), fileNameOf(programPath));
    ending = runOnPc(pc, name, installed.empty() ? programPath : installed, tail, main);
  } catch (const MachineStop& stop) {
    if (stop.reason == MachineStop::Reason::keysExhausted)
      ending = {"keys exhausted", 0};
    else
      ending = {"signal " + std::to_string(stop.signal), 128 + stop.signal};
  } catch (const ProcessEnd& end) {
    // Only reaches here when a process ended outside any process the DOS runs.
    ending = {"exit " + std::to_string(end.code), end.code};
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unexpected failure";
  }
  frontEnd->stop(pc);
  for (const std::string& line : pc.hostMessages()) std::fprintf(stderr, "%s\n", line.c_str());

  if (failure) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), failure->c_str());
    return kStatusFailure;
  }
  if (!settings.dumpFile.empty()) {
    std::string error;
    if (!writeDumpFile(settings.dumpFile, formatDump(pc, ending.what), error)) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      if (ending.status == 0) ending.status = kStatusFailure;
    }
  }
  return ending.status;
}

}  // namespace pc
