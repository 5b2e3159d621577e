#include "tools/image_encoder.h"

#include <algorithm>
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
  const size_t n = cells.size();
  // best[i]: the cheapest way to encode cells[i..n), by its first element.
  // Dropping the first cell of an encoding never makes it longer, so best[]
  // does not grow with i: a run is best taken as long as it can be, and a
  // literal block of k cells costs 2 + 2k + best[i + k], whose minimum over
  // k is kept in a sliding window of 2j + best[j] for j = i+1 .. i+255.
  std::vector<Step> best(n + 1);
  best[n].bytes = 0;
  // The window's candidate block ends j with their values 2j + best[j],
  // rising from `head` to `tail`; each end is pushed once, so n slots hold
  // them all. The ends come in falling, one a step, so at most the oldest
  // one leaves the window at a step.
  std::vector<size_t> windowEnd(n), windowValue(n);
  size_t head = 0, tail = 0;
  size_t same = 0;  // equal cells from i on
  for (size_t i = n; i-- > 0;) {
    const uint16_t cell = cells[i];
    same = (i + 1 < n && cells[i + 1] == cell) ? same + 1 : 1;
    const size_t end = i + 1, endValue = 2 * end + best[end].bytes;
    while (tail > head && windowValue[tail - 1] >= endValue) --tail;
    windowEnd[tail] = end;
    windowValue[tail++] = endValue;
    if (windowEnd[head] == i + size_t(kMaxCount) + 1) ++head;

    Step& step = best[i];
    if (standsAlone(cell)) step = {2 + best[end].bytes, Element::single, 1};
    const size_t run = std::min<size_t>(same, kMaxCount);
    const size_t runBytes = 4 + best[i + run].bytes;
    if (runBytes < step.bytes) step = {runBytes, Element::run, int(run)};
    const size_t k = windowEnd[head] - i;
    const size_t literalBytes = 2 + 2 * k + best[i + k].bytes;
    if (literalBytes < step.bytes) step = {literalBytes, Element::literal, int(k)};
  }
  std::vector<uint16_t> words;
  words.reserve(best[0].bytes / 2);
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
  // The canvas holds its rows one after the other: a window row is a stretch
  // of it, and so is a full-screen window, whose rows all span the screen.
  std::span<const uint16_t> screen(canvas.cells);
  auto cellsFrom = [&](int row, size_t count) {
    return screen.subspan(size_t((row - 1) * kColumns + (w.left - 1)), count);
  };
  auto putWords = [&](const std::vector<uint16_t>& words) {
    for (uint16_t word : words) putWord(image, word);
  };
  if (isFullScreen(w)) {
    putWords(encodeCells(cellsFrom(w.top, size_t(w.cells()))));
  } else {
    for (int row = w.top; row <= w.bottom; ++row)
      putWords(encodeCells(cellsFrom(row, size_t(w.width()))));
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
