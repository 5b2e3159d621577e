#include "catalog/screen.h"

#include <fstream>
#include <iterator>
#include <string>

#include "tools/library_file.h"

namespace catalog {

namespace {

// Select graphic rendition for each role: the attribute the PC's console
// makes of it is what the screens' maps use around it.
const char* rendition(Role role, Look look) {
  bool mono = look == Look::mono;
  switch (role) {
    case Role::normal:
      return mono ? "\x1b[0m" : "\x1b[0;37;44m";
    case Role::bar:
      return mono ? "\x1b[0;7m" : "\x1b[0;30;46m";
    case Role::marked:
      return mono ? "\x1b[0;1m" : "\x1b[0;1;31;44m";
    case Role::field:
      return mono ? "\x1b[0;7m" : "\x1b[0;30;47m";
    case Role::activeField:
      return mono ? "\x1b[0;1m" : "\x1b[0;30;46m";
    case Role::status:
      return mono ? "\x1b[0;7m" : "\x1b[0;30;47m";
    case Role::message:
      return mono ? "\x1b[0;7m" : "\x1b[0;34;47m";
    case Role::heading:
      return mono ? "\x1b[0;7m" : "\x1b[0;1;33;46m";
  }
  return "\x1b[0m";
}

// Code page 437 text as console output: control codes would act instead of
// showing, so they are written as blanks.
std::string shown(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (uint8_t(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

}  // namespace

const char* libraryName(Look look) {
  return look == Look::mono ? "MONO.LIB" : "COLOR.LIB";
}

bool Screen::takeImagesFrom(const std::string& libraryPath, std::string& error) {
  std::ifstream in(libraryPath, std::ios::binary);
  if (!in) {
    error = libraryPath + ": cannot be read";
    return false;
  }
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  sqz::LibraryContents contents;
  if (!sqz::readLibrary(file, contents, error)) {
    error = libraryPath + ": " + error;
    return false;
  }
  for (const auto& entry : contents.entries) {
    if (uint64_t(entry.offset) + entry.length > file.size()) continue;
    images_[entry.name].assign(file.begin() + entry.offset,
                               file.begin() + entry.offset + entry.length);
  }
  return true;
}

std::string Screen::showCommand(std::string_view name) {
  if (images_.empty()) return std::string(name);
  auto found = images_.find(name);
  if (found == images_.end()) return std::string(name);
  // The block holds one image: the one shown before must have been read.
  loader_.settle();
  if (!loader_.placeImage(found->second)) return std::string(name);
  return loader_.fromCommand();
}

void Screen::show(std::string_view name) {
  loader_.send(showCommand(name));
}

void Screen::flipIn(std::string_view name) {
  // From memory there is no page to prepare: the image is drawn at once.
  if (!images_.empty()) return show(name);
  loader_.send("*FP 1 " + std::string(name));
  loader_.send("*DP 1");
}

std::string Screen::menu(std::string_view name, int preselected) {
  return loader_.menuChoice(showCommand(name) + " WITH " + std::to_string(preselected));
}

void Screen::text(int row, int column, std::string_view text, Role role, size_t width) {
  std::string cells = shown(text);
  if (width) cells.resize(width, ' ');
  if (size_t(column) + cells.size() > 80) cells.resize(80 - size_t(column));
  cursorAt(row, column);
  loader_.write(rendition(role, look_));
  loader_.write(cells);
  loader_.write("\x1b[0m");
}

void Screen::status(std::string_view message) {
  text(0, 0, " " + std::string(message), Role::status, 80);
}

void Screen::cursorAt(int row, int column) {
  loader_.write("\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H");
}

void Screen::cursorVisible(bool visible) {
  loader_.write(visible ? "\x1b[?25h" : "\x1b[?25l");
}

void Screen::clear() {
  loader_.send("CLEAR 0,0,24,79,0");
  loader_.write("\x1b[0m\x1b[H");
}

}  // namespace catalog
