/*
 * Applies one key at a time to a text of limited width and tells the caller whether the key was
 * taken. The cursor stays below the width but may stand beyond the end of the text, because
 * trailing blanks are not stored.
 */
#include "catalog/line_editor.h"

#include <algorithm>

#include "catalog/client/keys.h"

namespace catalog {

void LineEditor::trimEnd() {
  while (!text_.empty() && text_.back() == ' ') text_.pop_back();
}

bool LineEditor::handle(uint16_t key) {
  using namespace keys;
  if (printable(key)) {
    char c = char(character(key));
    // Fills the gap up to the cursor. After "AB" a space moves just the cursor to 3; typing "C"
    // then pads the text and gives "AB C".
    if (cursor_ > text_.size()) text_.resize(cursor_, ' ');
    // In the last cell a key overwrites, so a full field still takes a fix.
    bool overwrite = !insert_ || cursor_ + 1 == width_;
    if (overwrite) {
      if (cursor_ == text_.size())
        text_ += c;
      else
        text_[cursor_] = c;
    } else {
      if (text_.size() >= width_) return true;  // full: nothing to push right
      text_.insert(text_.begin() + long(cursor_), c);
    }
    if (cursor_ + 1 < width_) ++cursor_;
    trimEnd();
    return true;
  }
  if (isChar(key, kCtrlY)) {
    text_.clear();
    cursor_ = 0;
    return true;
  }
  if (isChar(key, kBackspace)) {
    if (cursor_ == 0) return true;
    --cursor_;
    if (cursor_ < text_.size()) text_.erase(cursor_, 1);
    return true;
  }
  if (isScan(key, kDel)) {
    if (cursor_ < text_.size()) text_.erase(cursor_, 1);
    trimEnd();
    return true;
  }
  if (isScan(key, kLeft)) {
    if (cursor_ > 0) --cursor_;
    return true;
  }
  if (isScan(key, kRight)) {
    if (cursor_ + 1 < width_) ++cursor_;
    return true;
  }
  if (isScan(key, kHome)) {
    cursor_ = 0;
    return true;
  }
  if (isScan(key, kEnd)) {
    // A full field of width 10 puts the cursor on 9, its last cell, not behind it.
    cursor_ = std::min(text_.size(), width_ - 1);
    return true;
  }
  if (isScan(key, kIns)) {
    insert_ = !insert_;
    return true;
  }
  return false;
}

}  // namespace catalog
