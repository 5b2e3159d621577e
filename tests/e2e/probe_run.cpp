/*
 * Starts pcprobe as a host process of its own and waits for its end, with the dump and standard
 * error going into a numbered scratch directory. runProbe reads the errors at once, but the dump
 * readers open their file anew on each call, so they depend on that directory lasting until the
 * test process exits.
 */
#include "tests/e2e/probe_run.h"

#include <filesystem>
#include <stdexcept>

#include "tests/harness/files.h"
#include "tests/harness/spawn.h"

namespace pc::e2e {

namespace {

// Every scratch directory of this test process lies in one folder, removed at
// exit, so that a run's dumps can be read as long as the test wants.
std::string scratchDirectory() {
  static harness::ScratchFolder root("pcprobe-e2e-");
  static int count = 0;
  // With an empty root the path below would be just "1", a directory in the test's own working
  // directory.
  if (root.path().empty()) throw std::runtime_error("cannot make a scratch directory");
  std::filesystem::path directory = root.path() / std::to_string(++count);
  std::filesystem::create_directory(directory);
  return directory.string();
}

}  // namespace

std::string ProbeRun::dump(int k) const {
  std::string path = directory + "/dump";
  if (k > 0) path += "." + std::to_string(k);
  return harness::readFile(path);
}

std::vector<std::string> ProbeRun::dumpLines(int k) const {
  return harness::splitLines(dump(k));
}

std::vector<std::string> ProbeRun::printed(int k) const {
  std::vector<std::string> lines = dumpLines(k), rows;
  for (size_t i = 3; i < 28 && i < lines.size(); ++i) {
    std::string row = lines[i];
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased
    // and then left out. Indexes into the result are therefore not screen row numbers.
    row.erase(row.find_last_not_of(' ') + 1);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

ProbeRun runProbe(const std::vector<std::string>& args, const Environment& env) {
  ProbeRun run;
  run.directory = scratchDirectory();

  std::vector<std::string> variables = harness::environmentWithoutPcSettings();
  variables.push_back("PCHOST_DISPLAY=headless");
  variables.push_back("PCHOST_DUMP=" + run.directory + "/dump");
  for (const auto& [name, value] : env) variables.push_back(name + "=" + value);

  std::string errors = run.directory + "/stderr";
  pid_t pid = harness::spawnProgram(
      {PCHOST_BINARY_DIR "/programs/pcprobe", args, variables, {}, errors, {}});
  // Nothing was started: status stays -1, as for a run that hung.
  if (pid == 0) return run;
  run.status = harness::waitForEnd(pid);
  run.errors = harness::readFile(errors);
  return run;
}

std::string scratchFile(const std::string& text) {
  std::string path = scratchDirectory() + "/file";
  harness::writeFile(path, text);
  return path;
}

}  // namespace pc::e2e
