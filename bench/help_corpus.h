// The benchmark corpus of the quillo benchmarks: 250 categories of 8 pages of
// 20 text lines of 7 words, every fifth line ending in a link to a random
// category. bench_quillo_compile writes it together with a Texinfo copy; the
// words, the sizes and the random sequence are these.
#pragma once
#include <cstdio>
#include <random>
#include <string>

namespace help_corpus {

constexpr int kCategories = 250;
constexpr int kPagesPerCategory = 8;
constexpr int kLinesPerPage = 20;
constexpr int kWordsPerLine = 7;
constexpr int kLinkEvery = 5;
constexpr unsigned kSeed = 20240601;

inline const char* const kWords[] = {
    "compile",  "window",   "category", "viewer",  "history", "printer", "overlay", "display",
    "keyboard", "bookmark", "colours",  "between", "another", "chapter", "example", "against",
    "quickly",  "written",  "machine",  "section", "pointer", "content", "formats", "reading"};
constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];

inline std::string categoryName(int c) {
  char name[8];
  std::snprintf(name, sizeof name, "C%03d", c);
  return name;
}

// The help source alone (CR LF lines), drawn from the random sequence in the
// order bench_quillo_compile draws it, so that it is the same document.
inline std::string helpSource() {
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<size_t> word(0, kWordCount - 1);
  std::uniform_int_distribution<int> target(1, kCategories);
  std::string hls;
  for (int c = 1; c <= kCategories; ++c) {
    const std::string name = categoryName(c);
    for (int p = 1; p <= kPagesPerCategory; ++p) {
      if (p == 1)
        hls += "!CATEGORY=" + name + " \"Category " + std::to_string(c) + "\"\r\n";
      else
        hls += "!PAGE " + std::to_string(p) + " \"Category " + std::to_string(c) + ", page " +
               std::to_string(p) + "\"\r\n";
      for (int l = 1; l <= kLinesPerPage; ++l) {
        std::string line;
        for (int w = 0; w < kWordsPerLine; ++w) {
          const char* text = kWords[word(random)];
          const char* gap = w ? " " : "";
          if (w == kWordsPerLine - 1 && l % kLinkEvery == 0)
            line += std::string(gap) + "~(" + categoryName(target(random)) + ")" + text + "~";
          else
            line += std::string(gap) + text;
        }
        hls += line + "\r\n";
      }
    }
  }
  return hls;
}

}  // namespace help_corpus
