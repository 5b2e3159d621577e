// Editing one line of text in place, as a form field or an input line: a
// cursor, insert or overwrite, Home/End, Left/Right, Backspace, Del, Ctrl-Y
// (the whole line). Keys it
// does not take are left to the caller.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace catalog {

class LineEditor {
 public:
  LineEditor(std::string text, size_t width) : text_(std::move(text)), width_(width) {
    if (text_.size() > width_) text_.resize(width_);
    trimEnd();
  }

  // True when the key was an editing key and has been applied.
  bool handle(uint16_t key);

  const std::string& text() const { return text_; }
  size_t cursor() const { return cursor_; }
  size_t width() const { return width_; }
  bool inserting() const { return insert_; }
  void setInserting(bool on) { insert_ = on; }
  void home() { cursor_ = 0; }

 private:
  void trimEnd();

  std::string text_;
  size_t width_;
  size_t cursor_ = 0;
  bool insert_ = true;
};

}  // namespace catalog
