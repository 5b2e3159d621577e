// The encoder's choice of elements: every stream decodes to exactly its cells
// and is no longer than the shortest mix of single cells, runs and blocks.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tools/image_decoder.h"
#include "tools/image_encoder.h"

namespace sqz {
namespace {

// The tool's own reading of an element stream, without a header.
std::vector<uint16_t> expand(const std::vector<uint16_t>& words) {
  std::vector<uint16_t> cells;
  for (size_t i = 0; i < words.size();) {
    uint16_t head = words[i];
    size_t n = head & 0xFF;
    if (head >> 8 == 0xFF) {
      cells.insert(cells.end(), n, words[i + 1]);
      i += 2;
    } else if (head >> 8 == 0x00) {
      cells.insert(cells.end(), words.begin() + ptrdiff_t(i + 1),
                   words.begin() + ptrdiff_t(i + 1 + n));
      i += 1 + n;
    } else {
      cells.push_back(head);
      ++i;
    }
  }
  return cells;
}

// `words` is one shortest stream; where several are equally short the
// encoder may pick another, so only its length is compared.
struct Case {
  const char* what;
  std::vector<uint16_t> cells;
  std::vector<uint16_t> words;
};

std::vector<uint16_t> repeat(uint16_t cell, size_t n) {
  return std::vector<uint16_t>(n, cell);
}

TEST(EncodeCells, ChoosesTheShortestElements) {
  std::vector<uint16_t> zeroAttribute300 = repeat(0x0041, 300);
  std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"plain cells stand alone", {0x1E41, 0x1E42}, {0x1E41, 0x1E42}},
      {"two equal cells are cheaper alone", {0x1E41, 0x1E41}, {0x1E41, 0x1E41}},
      {"three equal cells make a run", repeat(0x1F20, 3), {0xFF03, 0x1F20}},
      {"a run stops at 255", repeat(0x1F20, 256), {0xFFFF, 0x1F20, 0x1F20}},
      {"attribute 00 goes in a block", {0x0041}, {0x0001, 0x0041}},
      {"attribute FF goes in a block", {0xFF42}, {0x0001, 0xFF42}},
      {"neighbours join the block", {0x0041, 0x1E42, 0xFF43}, {0x0003, 0x0041, 0x1E42, 0xFF43}},
      {"a long run of attribute 00", zeroAttribute300, {0xFFFF, 0x0041, 0xFF2D, 0x0041}},
      {"a run inside plain cells",
       {0x1E41, 0x0720, 0x0720, 0x0720, 0x0720, 0x1E42},
       {0x1E41, 0xFF04, 0x0720, 0x1E42}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> words = encodeCells(c.cells);
    ASSERT_EQ(expand(c.words), c.cells) << c.what;
    EXPECT_EQ(words.size(), c.words.size()) << c.what;
    EXPECT_EQ(expand(words), c.cells) << c.what;
  }
}

// The length of the shortest stream, by trying every element at every
// position.
size_t shortestBytes(const std::vector<uint16_t>& cells) {
  size_t n = cells.size();
  std::vector<size_t> best(n + 1, SIZE_MAX);
  best[n] = 0;
  for (size_t i = n; i-- > 0;) {
    if (cells[i] >> 8 != 0x00 && cells[i] >> 8 != 0xFF) best[i] = 2 + best[i + 1];
    for (size_t k = 1; k <= 255 && i + k <= n && cells[i + k - 1] == cells[i]; ++k)
      best[i] = std::min(best[i], 4 + best[i + k]);
    for (size_t k = 1; k <= 255 && i + k <= n; ++k)
      best[i] = std::min(best[i], 2 + 2 * k + best[i + k]);
  }
  return best[0];
}

TEST(EncodeCells, RandomCellsComeBackInTheShortestStream) {
  std::mt19937 random(7);
  // Few distinct values, so runs, blocks and singles all occur.
  const uint16_t values[] = {0x0720, 0x1F41, 0x0042, 0xFF43, 0x00FF, 0xFFFF};
  for (int trial = 0; trial < 60; ++trial) {
    // Stretches of equal cells, now and then longer than a run can be.
    std::vector<uint16_t> cells(random() % 2100);
    for (size_t i = 0; i < cells.size();) {
      uint16_t value = values[random() % 6];
      size_t length = random() % 8 == 0 ? random() % 600 : 1 + random() % 4;
      for (size_t k = 0; k < length && i < cells.size(); ++k) cells[i++] = value;
    }
    std::vector<uint16_t> words = encodeCells(cells);
    ASSERT_EQ(expand(words), cells);
    ASSERT_EQ(2 * words.size(), shortestBytes(cells)) << "trial " << trial;
  }
}

TEST(EncodeImage, RefusesWindowsOffTheScreenAndImagesTooLarge) {
  Canvas canvas;
  std::vector<uint8_t> image;
  std::string error;
  ImageSettings settings;
  settings.window = {0, 1, 5, 80};
  EXPECT_FALSE(encodeImage(canvas, settings, image, error));
  EXPECT_NE(error.find("window 0,1,5,80"), std::string::npos) << error;
  settings.window = {3, 50, 4, 40};
  EXPECT_FALSE(encodeImage(canvas, settings, image, error));
  settings.window = {1, 1, 25, 80};
  settings.menu = Window{5, 5, 26, 10};
  EXPECT_FALSE(encodeImage(canvas, settings, image, error));
  EXPECT_NE(error.find("menu rectangle"), std::string::npos) << error;

  // 2000 cells that no run can shorten need more than the 3968 bytes the
  // loader reads from a file.
  for (size_t i = 0; i < canvas.cells.size(); ++i) canvas.cells[i] = uint16_t(0x1E00 | (i % 2));
  settings.menu.reset();
  EXPECT_FALSE(encodeImage(canvas, settings, image, error));
  EXPECT_NE(error.find("3968"), std::string::npos) << error;
}

TEST(DecodeImage, RefusesDamagedImages) {
  struct Bad {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  const std::vector<Bad> bad = {
      {"short", {0x53, 0x03, 1}, "signature"},
      {"no signature", {0x54, 0x03, 1, 1, 1, 1, 0, 0, 0x29, 0, 0, 0, 0x41, 0x1E}, "signature"},
      {"window below the screen",
       {0x53, 0x03, 26, 1, 26, 1, 0, 0, 0x29, 0, 0, 0, 0x41, 0x1E},
       "not inside"},
      {"stream too short", {0x53, 0x03, 1, 1, 1, 2, 0, 0, 0x29, 0, 0, 0, 0x41, 0x1E}, "ends"},
      {"block past the end",
       {0x53, 0x03, 1, 1, 1, 2, 0, 0, 0x29, 0, 0, 0, 0x02, 0x00, 0x41},
       "past the end"},
      {"run across a row",
       {0x53, 0x03, 1, 1, 2, 2, 0, 0, 0x29, 0, 0, 0, 0x04, 0xFF, 0x41, 0x1E},
       "crosses"},
      {"menu missing", {0x53, 0x03, 1, 1, 1, 1, 0, 0, 0x29, 0, 0, 1, 0x41, 0x1E, 1}, "menu"},
  };
  for (const Bad& b : bad) {
    DecodedImage image;
    std::string error;
    EXPECT_FALSE(decodeImage(b.bytes, image, error)) << b.what;
    EXPECT_NE(error.find(b.message), std::string::npos) << b.what << ": " << error;
  }
}

}  // namespace
}  // namespace sqz
