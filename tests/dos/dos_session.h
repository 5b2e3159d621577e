// The DOS side of a case: build/MIRTAX.COM and the DOS test programs of
// tests/dos/programs/ in DOSBox, a batch file for a whole table of cases,
// and what each case left in its result files.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tests/dos/case_results.h"
#include "tests/dos/case_sessions.h"
#include "tests/dos/dosbox.h"
#include "tests/harness/files.h"

namespace dostest {

const fs::path kMirtaxCom = kBinaryDir / "MIRTAX.COM";
const fs::path kDosPrograms = kBinaryDir / "dos_programs";

// Why the DOS side cannot run here; empty when it can.
inline std::string dosSideMissing() {
  if (!fs::exists(kDosPrograms / "T.COM"))
    return "the DOS test programs are not built: the compiler cannot build 16-bit code";
  if (!fs::exists(kMirtaxCom)) return kMirtaxCom.string() + " is not built";
  if (dosBoxProgram().empty()) return "dosbox is not installed (scripts/setup installs it)";
  return "";
}

inline std::string dosName(size_t caseNumber, const std::string& what) {
  std::string number = std::to_string(caseNumber);
  return "C" + std::string(number.size() < 2 ? 2 - number.size() : 0, '0') + number + what;
}

inline std::string withDosLineEnds(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Writes the batch file and the case files of `cases` into `drive`, with the
// loader and the test programs.
inline void writeDosSession(const std::vector<Case>& cases, const fs::path& drive) {
  fs::copy_file(kMirtaxCom, drive / "MIRTAX.COM", fs::copy_options::overwrite_existing);
  for (const char* program : {"T.COM", "LINES.COM"})
    fs::copy_file(kDosPrograms / program, drive / program, fs::copy_options::overwrite_existing);
  std::string batch = "@ECHO OFF\n";
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    batch += "REM " + c.name + "\nCLS\n";
    for (size_t j = 0; j < c.runs.size(); ++j) {
      const Run& run = c.runs[j];
      std::string file = dosName(i + 1, "R" + std::to_string(j + 1));
      switch (run.kind) {
        case Run::Kind::loader:
          batch += "MIRTAX " + run.text + "\n";
          batch += "IF ERRORLEVEL 1 ECHO " + file + ">>CODES.TXT\n";
          break;
        case Run::Kind::steps:
          harness::writeFile(drive / (file + ".TXT"), withDosLineEnds(run.text));
          batch += "T " + file + ".TXT " + file + ".OUT\n";
          break;
        case Run::Kind::child:
          harness::writeFile(drive / (file + ".TXT"), withDosLineEnds(run.text));
          batch += "MIRTAX /C=\"T " + file + ".TXT " + file + ".OUT\"\n";
          batch += "IF ERRORLEVEL 1 ECHO " + file + ">>CODES.TXT\n";
          break;
        case Run::Kind::lines:
          batch += "LINES " + file + ".OUT\n";
          break;
      }
    }
    std::string cleanup = dosName(i + 1, "X");
    harness::writeFile(drive / (cleanup + ".TXT"), withDosLineEnds(c.cleanup));
    batch += "T " + cleanup + ".TXT " + cleanup + ".OUT\n";
  }
  batch += "EXIT\n";
  harness::writeFile(drive / "RUN.BAT", withDosLineEnds(batch));
}

// What case number `caseNumber` (from 1) of a DOS session left in `drive`;
// `ended` says which of its programs got to their end.
inline Seen readDosCase(const Case& c, size_t caseNumber, const fs::path& drive,
                        std::vector<bool>& ended) {
  Seen seen;
  std::string codes = harness::readFile(drive / "CODES.TXT");
  for (size_t j = 0; j < c.runs.size(); ++j) {
    std::string file = dosName(caseNumber, "R" + std::to_string(j + 1));
    const Run::Kind kind = c.runs[j].kind;
    if (kind == Run::Kind::loader || kind == Run::Kind::child)
      seen.loaderCodes.push_back(codes.find(file) == std::string::npos ? 0 : 1);
    if (kind == Run::Kind::loader) continue;
    size_t before = seen.programsEnded;
    readResults(harness::readFile(drive / (file + ".OUT")), seen);
    ended.push_back(seen.programsEnded > before);
  }
  return seen;
}

}  // namespace dostest
