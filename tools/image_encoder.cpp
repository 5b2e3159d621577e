#include "tools/image_encoder.h"

#include <algorithm>
#include <deque>
#include <limits>

namespace sqz {

namespace {

enum class Element : uint8_t { single, run, literal };

struct Step {
  size_t bytes = std::numeric_limits<size_t>::max();
  Element kind = Element::single;
  int count = 1;
};

void putWord(std::vector<uint8_t>& out, uint16_t word) {
  out.push_back(uint8_t(word));
  out.push_back(uint8_t(word >> 8));
}

std::string windowText(const Window& w) {
  return std::to_string(w.top) + "," + std::to_string(w.left) + "," + std::to_string(w.bottom) +
         "," + std::to_string(w.right);
}

}  // namespace

std::vector<uint16_t> encodeCells(std::span<const uint16_t> cells) {
  size_t n = cells.size();
  // best[i]: the cheapest way to encode cells[i..n), by its first element.
  // Dropping the first cell of an encoding never makes it longer, so best[]
  // does not grow with i: a run is best taken as long as it can be, and a
  // literal block of k cells costs 2 + 2k + best[i + k], whose minimum over
  // k is kept in a sliding window of 2j + best[j] for j = i+1 .. i+255.
  std::vector<Step> best(n + 1);
  best[n].bytes = 0;
  std::deque<size_t> window;  // candidate block ends j, their 2j + best[j] rising
  auto blockValue = [&](size_t j) { return 2 * j + best[j].bytes; };
  size_t same = 0;  // equal cells from i on
  for (size_t i = n; i-- > 0;) {
    same = (i + 1 < n && cells[i + 1] == cells[i]) ? same + 1 : 1;
    size_t end = i + 1;
    while (!window.empty() && blockValue(window.back()) >= blockValue(end)) window.pop_back();
    window.push_back(end);
    while (window.front() > i + size_t(kMaxCount)) window.pop_front();

    Step& step = best[i];
    auto consider = [&](Element kind, size_t count, size_t own) {
      size_t total = own + best[i + count].bytes;
      if (total < step.bytes) step = {total, kind, int(count)};
    };
    if (standsAlone(cells[i])) consider(Element::single, 1, 2);
    consider(Element::run, std::min<size_t>(same, kMaxCount), 4);
    size_t k = window.front() - i;
    consider(Element::literal, k, 2 + 2 * k);
  }
  std::vector<uint16_t> words;
  for (size_t i = 0; i < n;) {
    const Step& step = best[i];
    switch (step.kind) {
      case Element::single:
        words.push_back(cells[i]);
        break;
      case Element::run:
        words.push_back(uint16_t(kRunMark << 8 | step.count));
        words.push_back(cells[i]);
        break;
      case Element::literal:
        words.push_back(uint16_t(kLiteralMark << 8 | step.count));
        words.insert(words.end(), cells.begin() + ptrdiff_t(i),
                     cells.begin() + ptrdiff_t(i) + step.count);
        break;
    }
    i += size_t(step.count);
  }
  return words;
}

bool encodeImage(const Canvas& canvas, const ImageSettings& settings, std::vector<uint8_t>& image,
                 std::string& error) {
  const Window& w = settings.window;
  if (!w.onScreen()) {
    error = "window " + windowText(w) + " is not inside the 25 x 80 screen";
    return false;
  }
  if (settings.menu && !settings.menu->onScreen()) {
    error = "menu rectangle " + windowText(*settings.menu) + " is not inside the 25 x 80 screen";
    return false;
  }
  image = {0x53,
           0x03,
           uint8_t(w.top),
           uint8_t(w.left),
           uint8_t(w.bottom),
           uint8_t(w.right),
           settings.colour,
           settings.barAttribute,
           settings.modeControl,
           0,
           0,
           uint8_t(settings.menu ? 1 : 0)};
  auto rowCells = [&](int row) {
    std::vector<uint16_t> cells;
    for (int c = w.left; c <= w.right; ++c) cells.push_back(canvas.at(row, c));
    return cells;
  };
  if (isFullScreen(w)) {
    std::vector<uint16_t> cells;
    for (int row = w.top; row <= w.bottom; ++row) {
      std::vector<uint16_t> line = rowCells(row);
      cells.insert(cells.end(), line.begin(), line.end());
    }
    for (uint16_t word : encodeCells(cells)) putWord(image, word);
  } else {
    for (int row = w.top; row <= w.bottom; ++row)
      for (uint16_t word : encodeCells(rowCells(row))) putWord(image, word);
  }
  if (settings.menu) {
    const Window& m = *settings.menu;
    for (int v : {m.top, m.left, m.bottom, m.right}) image.push_back(uint8_t(v));
  }
  if (image.size() > kMaxFileBytes) {
    error = "the image needs " + std::to_string(image.size()) +
            " bytes; the loader reads at most " + std::to_string(kMaxFileBytes) +
            " (use a smaller window or simpler cells)";
    return false;
  }
  return true;
}

}  // namespace sqz
