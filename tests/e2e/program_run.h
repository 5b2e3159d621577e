// Whole runs of the built programs (build/quillo, build/mirtax) on the
// headless PC: a scratch drive C:, the run with its settings and keys, and
// the dump read back.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/files.h"
#include "tests/harness/spawn.h"

namespace pcrun {

namespace fs = std::filesystem;
using Environment = std::vector<std::pair<std::string, std::string>>;
using Lines = std::vector<std::string>;
using harness::environmentWithoutPcSettings;
using harness::kHangLimit;
using harness::readFile;
using harness::spawnProgram;
using harness::splitLines;
using harness::Start;
using harness::waitForEnd;
using harness::writeFile;

// The host file of a DOS name in `directory`: new files get lower-case host
// names, so the name is matched without regard to case.
inline fs::path hostFile(const fs::path& directory, const std::string& name) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(directory, ignored)) {
    std::string a = entry.path().filename().string(), b = name;
    if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
          return std::tolower(static_cast<unsigned char>(x)) ==
                 std::tolower(static_cast<unsigned char>(y));
        }))
      return entry.path();
  }
  return directory / name;
}

// A scratch directory for one run, removed with the test.
class Scratch : public harness::ScratchFolder {
 public:
  Scratch() : ScratchFolder("pc-e2e-") { fs::create_directory(drive()); }

  // Drive C: of the runs that do not say otherwise.
  fs::path drive() const { return path() / "c"; }
  // A file in drive C:; scripts are made executable.
  fs::path put(const std::string& name, const std::string& bytes) const {
    fs::path file = drive() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
    return file;
  }
  // The names in drive C:, sorted.
  Lines driveEntries() const {
    Lines names;
    for (const auto& entry : fs::directory_iterator(drive()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// A dump read back: line 0 says how the run ended, lines 3-27 are the
// screen's rows and lines 29-53 their attribute bytes in hexadecimal; named
// items ("ica: ...") follow.
struct Dump {
  Lines dump;

  // The whole dump is there, through the items after the attribute rows.
  bool complete() const { return dump.size() >= 55; }
  // Row r (0-24) of the dumped screen, as UTF-8 glyphs.
  std::string row(size_t r) const { return dump.size() > 3 + r ? dump[3 + r] : ""; }
  // Attribute byte of row r, column c (both from 0).
  unsigned attribute(size_t r, size_t c) const {
    if (dump.size() <= 29 + r) return 0x100;
    return unsigned(std::stoul(dump[29 + r].substr(2 * c, 2), nullptr, 16));
  }
  // The first dump line that begins with `key`.
  std::string item(const std::string& key) const {
    for (const std::string& line : dump)
      if (line.rfind(key, 0) == 0) return line;
    return "";
  }
  bool screenHas(const std::string& text) const {
    for (size_t r = 0; r < 25; ++r)
      if (row(r).find(text) != std::string::npos) return true;
    return false;
  }
};

inline Dump readDump(const fs::path& file) {
  return {splitLines(readFile(file))};
}

struct Outcome : Dump {
  int status = -1;  // exit status; 128 + signal; -1 when it hung
  std::string errors;

  Lines errorLines() const { return splitLines(errors); }
};

// Runs the built program `name` headless with `args`: drive C: is the scratch
// drive unless `env` names another, and no other PCHOST_ setting of the test
// reaches it. `workingDirectory`: the host directory it starts in (the test's
// own when empty).
inline Outcome runBuilt(const std::string& name, const Scratch& scratch, const Lines& args,
                        const Environment& env = {}, const fs::path& workingDirectory = {}) {
  std::vector<std::string> variables = environmentWithoutPcSettings();
  variables.push_back("PCHOST_DISPLAY=headless");
  variables.push_back("PCHOST_DUMP=" + (scratch.path() / "dump").string());
  bool driveGiven = false;
  for (const auto& [name, value] : env) {
    if (name == "PCHOST_DRIVE_C") driveGiven = true;
    if (!(name == "PCHOST_DRIVE_C" && value.empty())) variables.push_back(name + "=" + value);
  }
  if (!driveGiven) variables.push_back("PCHOST_DRIVE_C=" + scratch.drive().string());

  Outcome run;
  fs::path errors = scratch.path() / "stderr";
  pid_t pid =
      spawnProgram({PCHOST_BINARY_DIR "/" + name, args, variables, {}, errors, workingDirectory});
  if (pid == 0) return run;
  run.status = waitForEnd(pid);
  run.errors = readFile(errors);
  run.dump = splitLines(readFile(scratch.path() / "dump"));
  return run;
}

inline Outcome runQuillo(const Scratch& scratch, const Lines& args, const Environment& env = {},
                         const fs::path& workingDirectory = {}) {
  return runBuilt("quillo", scratch, args, env, workingDirectory);
}

inline Outcome runMirtax(const Scratch& scratch, const Lines& args, const Environment& env = {}) {
  return runBuilt("mirtax", scratch, args, env);
}

// Rows of a dump file written by a <dump> key.
inline Lines dumpRows(const Scratch& scratch, int n) {
  Lines lines = splitLines(readFile(scratch.path() / ("dump." + std::to_string(n))));
  Lines rows;
  for (size_t r = 3; r < 28 && r < lines.size(); ++r) rows.push_back(lines[r]);
  return rows;
}

inline bool shows(const Lines& rows, const std::string& text) {
  for (const std::string& row : rows)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

// A help source of two categories that link to each other.
inline const std::string kTwoLinkedCategories =
    "!CATEGORY=INTRO \"Introduction\"\r\n"
    " Hello, ~(MORE)more~.\r\n"
    "!CATEGORY=MORE \"More\"\r\n"
    " Back to ~(INTRO)the start~.\r\n";

inline bool installed(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

}  // namespace pcrun
