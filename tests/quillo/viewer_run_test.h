// Runs of Build/quillo FILE /DR on the headless PC: a help source on a drive
// of its own is compiled and shown, keys come from a key script, and the
// screens left by "<dump>" are read back cell by cell.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/quillo/source_text.h"

namespace quillo::testing {

namespace fs = std::filesystem;

// One dumped machine state: the 25 x 80 cells as UTF-8 glyphs and attributes.
struct DumpedScreen {
  std::string end;                              // the "end:" line
  std::vector<std::vector<std::string>> glyph;  // [row][column], 0-based
  std::vector<std::vector<unsigned>> attribute;

  bool valid() const { return glyph.size() == 25 && attribute.size() == 25; }
  // Row r (0-based) as text; glyphs outside ASCII stay UTF-8.
  std::string row(size_t r) const {
    std::string s;
    if (r < glyph.size())
      for (const std::string& g : glyph[r]) s += g;
    return s;
  }
  std::string text() const {
    std::string s;
    for (size_t r = 0; r < glyph.size(); ++r) s += row(r) + "\n";
    return s;
  }
  // The characters of every cell in `attr`, in reading order.
  std::string inAttribute(unsigned attr) const {
    std::string s;
    for (size_t r = 0; r < attribute.size() && r < glyph.size(); ++r)
      for (size_t c = 0; c < attribute[r].size() && c < glyph[r].size(); ++c)
        if (attribute[r][c] == attr) s += glyph[r][c];
    return s;
  }
  bool shows(const std::string& piece) const { return text().find(piece) != std::string::npos; }
};

inline std::vector<std::string> SplitGlyphs(const std::string& line) {
  std::vector<std::string> glyphs;
  for (size_t i = 0; i < line.size();) {
    auto lead = uint8_t(line[i]);
    size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    glyphs.push_back(line.substr(i, n));
    i += n;
  }
  return glyphs;
}

inline DumpedScreen ReadDump(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  DumpedScreen d;
  if (lines.size() < 3 + 25 + 1 + 25) return d;
  d.end = lines[0];
  for (size_t r = 0; r < 25; ++r) {
    d.glyph.push_back(SplitGlyphs(lines[3 + r]));
    std::vector<unsigned> attrs;
    const std::string& hex = lines[29 + r];
    for (size_t c = 0; c + 1 < hex.size(); c += 2)
      attrs.push_back(unsigned(std::stoul(hex.substr(c, 2), nullptr, 16)));
    d.attribute.push_back(attrs);
  }
  return d;
}

// A scratch directory with drive C: in it.
class ViewerRun {
 public:
  fs::path drive() const { return scratch_.drive(); }
  void put(const std::string& name, const std::string& text) const {
    std::ofstream(drive() / name, std::ios::binary) << text;
  }

  // Runs quillo with `args` and the key script; the exit status (-1 when it
  // hung and was killed). `extraEnvironment` holds NAME=VALUE settings.
  int run(const std::vector<std::string>& args, const std::string& keys,
          const std::vector<std::string>& extraEnvironment = {}) {
    pcrun::Environment env = {{"PCHOST_KEYS", keys}};
    for (const std::string& v : extraEnvironment) {
      const size_t equals = v.find('=');
      env.emplace_back(v.substr(0, equals),
                       equals == std::string::npos ? "" : v.substr(equals + 1));
    }
    for (int k = 1; fs::exists(dumpPath(k)); ++k) fs::remove(dumpPath(k));
    const pcrun::Outcome outcome = pcrun::runQuillo(scratch_, args, env);
    if (outcome.status < 0) ADD_FAILURE() << "quillo hung";
    return outcome.status;
  }

  // Compiles and shows `source` (written as NAME.HLS) with the key script.
  int show(const std::string& name, const std::string& source, const std::string& keys) {
    put(name + ".HLS", source);
    return run({name + ".HLS", "/DR"}, keys);
  }

  // The state at the k-th "<dump>" of the script, or the final one (k = 0).
  DumpedScreen dump(int k = 0) const { return ReadDump(dumpPath(k)); }

 private:
  fs::path dumpPath(int k) const {
    return k == 0 ? scratch_.path() / "dump" : scratch_.path() / ("dump." + std::to_string(k));
  }
  pcrun::Scratch scratch_;
};

}  // namespace quillo::testing
