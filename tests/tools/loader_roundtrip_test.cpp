// The tool's images and libraries read by the loader itself: every cell the
// loader draws is the cell the tool encoded, for full-screen and windowed
// images, with both status-line positions, on the screen and on off-screen
// pages; the menu rectangle reaches the menu step; library entries are found
// by name at the offsets the tool wrote.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/loader/loader_test_machine.h"
#include "tools/image_encoder.h"
#include "tools/library_file.h"

namespace sqz {
namespace {

using mirtax::testing::LoaderMachine;

constexpr uint16_t kUntouched = 0x4F2E;

// Cells of every kind the stream treats differently: plain, attribute 00 and
// FF, and stretches of equal cells of every length up to past 255.
Canvas mixedCanvas(unsigned seed) {
  std::mt19937 random(seed);
  const uint16_t values[] = {0x1F41, 0x0042, 0xFF43, 0x0720, 0x00FF, 0x7EB0};
  Canvas canvas;
  for (size_t i = 0; i < canvas.cells.size();) {
    uint16_t value = values[random() % 6];
    size_t length = random() % 4 == 0 ? random() % 300 : 1 + random() % 3;
    for (size_t k = 0; k < length && i < canvas.cells.size(); ++k) canvas.cells[i++] = value;
  }
  return canvas;
}

std::vector<uint8_t> encode(const Canvas& canvas, const ImageSettings& settings) {
  std::vector<uint8_t> image;
  std::string error;
  EXPECT_TRUE(encodeImage(canvas, settings, image, error)) << error;
  return image;
}

struct Placement {
  const char* what;
  Window window;
};

void PrintTo(const Placement& p, std::ostream* os) {
  *os << p.what;
}

class DrawnByTheLoader : public ::testing::TestWithParam<std::tuple<Placement, int, int>> {};

TEST_P(DrawnByTheLoader, EveryCellAsEncoded) {
  auto [placement, shift, page] = GetParam();
  const Window& w = placement.window;
  LoaderMachine m;
  mirtax::switches().shift = uint8_t(shift);
  m.fillPage(page, kUntouched);
  Canvas canvas = mixedCanvas(unsigned(w.top * 100 + w.left));
  ImageSettings settings;
  settings.window = w;
  settings.colour = 0x03;
  settings.modeControl = 0x09;
  m.loadBuffer(encode(canvas, settings));
  mirtax::drawImage(page);

  bool full = isFullScreen(w);
  // A full-screen image lies on lines 2-25 (1-24 with the status line at the
  // bottom) whatever rows it names; a window moves up one line with shift 1.
  int firstLine = full ? 2 - shift : w.top - shift;
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      int imageRow = row - firstLine + w.top;
      bool inside =
          imageRow >= w.top && imageRow <= w.bottom && column >= w.left && column <= w.right;
      if (inside) {
        ASSERT_EQ(m.cell(page, row, column), canvas.at(imageRow, column))
            << placement.what << " line " << row << " column " << column;
      } else if (!full) {
        ASSERT_EQ(m.cell(page, row, column), kUntouched)
            << placement.what << " line " << row << " column " << column;
      }
    }
  mirtax::PageSettings s = mirtax::pageSettings(page);
  EXPECT_EQ(s.top, w.top);
  EXPECT_EQ(s.right, w.right);
  EXPECT_EQ(s.colour, 0x03);
  EXPECT_EQ(s.modeControl, 0x09);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DrawnByTheLoader,
    ::testing::Combine(::testing::Values(Placement{"full screen", {2, 1, 25, 80}},
                                         Placement{"full screen named 1-24", {1, 1, 24, 80}},
                                         Placement{"window", {5, 10, 12, 70}},
                                         Placement{"one cell", {25, 80, 25, 80}},
                                         Placement{"whole rows", {3, 1, 20, 80}}),
                       ::testing::Values(0, 1), ::testing::Values(0, 2)));

TEST(DrawnByTheLoader, MenuRectangleAndBarAttributeReachTheMenuStep) {
  LoaderMachine m;
  ImageSettings settings;
  settings.window = {4, 20, 14, 60};
  settings.barAttribute = 0x70;
  settings.menu = Window{6, 22, 12, 58};
  m.loadBuffer(encode(mixedCanvas(3), settings));
  mirtax::drawImage(0);
  const mirtax::MenuDescription& menu = mirtax::menuDescription();
  EXPECT_TRUE(menu.present);
  EXPECT_EQ(menu.barAttribute, 0x70);
  EXPECT_EQ(menu.top, 6);
  EXPECT_EQ(menu.left, 22);
  EXPECT_EQ(menu.bottom, 12);
  EXPECT_EQ(menu.right, 58);
}

TEST(LibraryForTheLoader, EveryScreenFoundByNameAtItsOffset) {
  LoaderMachine m;
  // Given out of order; the loader's search by halves needs them sorted.
  const std::vector<std::string> names = {"ZEBRA", "MAIN", "HELP", "A1", "MAINMENU", "B$"};
  std::vector<LibraryScreen> screens;
  for (size_t i = 0; i < names.size(); ++i) {
    ImageSettings settings;
    settings.window = {int(i) + 1, 1, int(i) + 1, 80};
    Canvas canvas;
    for (int c = 1; c <= kColumns; ++c)
      canvas.at(int(i) + 1, c) = makeCell(uint8_t(names[i][0]), uint8_t(0x10 + i));
    screens.push_back({names[i], encode(canvas, settings)});
  }
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(packLibrary(screens, file, error)) << error;
  m.writeFile("demo.lib", file);
  mirtax::setLibrary(" DEMO.LIB");
  ASSERT_TRUE(mirtax::libraryActive());
  EXPECT_EQ(mirtax::library().count, names.size());

  for (size_t i = 0; i < names.size(); ++i) {
    mirtax::LibraryEntry entry;
    ASSERT_TRUE(mirtax::findLibraryEntry(names[i], entry)) << names[i];
    ASSERT_LE(entry.offset + entry.length, file.size());
    EXPECT_TRUE(
        std::equal(screens[i].image.begin(), screens[i].image.end(), file.begin() + entry.offset))
        << names[i];
    m.fillPage(0, kUntouched);
    ASSERT_TRUE(mirtax::displayByName(names[i])) << names[i];
    EXPECT_EQ(m.cell(0, int(i) + 1, 40), makeCell(uint8_t(names[i][0]), uint8_t(0x10 + i)))
        << names[i];
  }
  // The first 8 characters and no extension count.
  mirtax::LibraryEntry entry;
  EXPECT_TRUE(mirtax::findLibraryEntry("MAINMENU2.SQZ", entry));
  EXPECT_FALSE(mirtax::findLibraryEntry("MAI", entry));
}

}  // namespace
}  // namespace sqz
