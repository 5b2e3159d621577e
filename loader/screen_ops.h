// Direct work on the visible screen: moving whole lines, and clearing or
// scrolling a rectangle. Each takes the argument text that follows its
// command words; lines and columns count from 0.
#pragma once
#include <string_view>

namespace mirtax {

// "from,to,count": moves `count` whole lines from line `from` to line `to`
// in one overlap-safe move, without waiting for retraces. A move that would
// reach outside lines 0-24 is cut to them, or dropped when nothing is left.
void moveLines(std::string_view arguments);

// "top,left,bottom,right,colour": blanks the rectangle of the active page
// with background `colour` and foreground 7.
void clearRectangle(std::string_view arguments);

// "DIRECTION top,left,bottom,right,colour": scrolls the rectangle by one line,
// up when the direction word begins with U, down otherwise.
void scrollRectangle(std::string_view arguments);

}  // namespace mirtax
