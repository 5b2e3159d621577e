// The catalogue's screen: images from its library shown by the loader, and
// the text it writes at the cursor (code page 437 bytes, with the colours of
// the adapter's look) over them. Rows and columns count from 0; row 0 is the
// status row the full-screen images leave free.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/client/loader_client.h"

namespace catalog {

enum class Look { color, mono };

enum class Role { normal, bar, marked, field, activeField, status, message, heading };

class Screen {
 public:
  Screen(client::LoaderClient& loader, Look look) : loader_(loader), look_(look) {}

  // Screens shown from this program's own block with "FROM" instead of by
  // name: the library file's images. False, with a message, when the file
  // cannot be read or is no library.
  bool takeImagesFrom(const std::string& libraryPath, std::string& error);

  client::LoaderClient& loader() { return loader_; }
  client::KeyInput& keys() { return loader_.keys(); }
  Look look() const { return look_; }

  // Shows library screen NAME at once (and runs no menu).
  void show(std::string_view name);
  // Prepares NAME on page 1 and flips it in, so it appears whole.
  void flipIn(std::string_view name);
  // The answer of a library screen that carries a menu, typed back as keys.
  std::string menu(std::string_view name, int preselected);

  // TEXT at ROW, COLUMN in ROLE's colours, padded or cut to WIDTH (0: as it is).
  void text(int row, int column, std::string_view text, Role role, size_t width = 0);
  void status(std::string_view text);
  void cursorAt(int row, int column);
  void cursorVisible(bool visible);
  void flush() { loader_.flush(); }
  // Blanks the screen and leaves the cursor at the top left.
  void clear();

 private:
  // The command that shows NAME: its name, or "FROM" with its image placed.
  std::string showCommand(std::string_view name);

  client::LoaderClient& loader_;
  Look look_;
  std::map<std::string, std::vector<uint8_t>, std::less<>> images_;  // empty: by name
};

// The library file the look takes its screens from.
const char* libraryName(Look look);

}  // namespace catalog
