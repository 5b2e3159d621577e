#include "catalog/table/album_list.h"

#include <algorithm>

namespace catalog {

namespace {

// A page: the heading (4 lines), the albums, a blank bottom margin; the form
// feed takes the place of the last line's end.
constexpr int headingLines = 4;
constexpr int bottomMargin = 4;
constexpr int albumsPerPage = listPageLines - headingLines - bottomMargin;
constexpr int lineWidth = 80;

const char* orderName(SortKey key) {
  switch (key) {
    case SortKey::artist:
      return "by artist";
    case SortKey::title:
      return "by title";
    case SortKey::year:
      return "by year";
    case SortKey::format:
      return "by format";
  }
  return "";
}

// TEXT in a column of WIDTH, cut or padded.
std::string column(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

std::string rightTrimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string albumLine(const Album& a) {
  std::string year = a.year > 0 ? std::to_string(a.year) : "";
  return rightTrimmed(column(a.artist, 25) + " " + column(a.title, 33) + " " + column(year, 4) +
                      " " + column(a.format, 12));
}

std::string tableName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string albumList(const AlbumTable& table, SortKey key, std::string_view date) {
  std::vector<size_t> order = sortedRecords(table, key);
  order.erase(
      std::remove_if(order.begin(), order.end(), [&](size_t r) { return table.at(r).deleted; }),
      order.end());
  size_t albums = order.size();
  // The albums, a blank line and the total.
  size_t lines = albums + 2;
  auto line = [&](size_t i) {
    if (i < albums) return albumLine(table.at(order[i]));
    if (i == albums) return std::string();
    return std::to_string(albums) + (albums == 1 ? " album" : " albums");
  };

  std::string title = "Albums " + std::string(orderName(key)) + " - " + tableName(table.path());
  std::string out;
  size_t pages = (lines + albumsPerPage - 1) / albumsPerPage;
  out.reserve(pages * listPageLines * (lineWidth + 2));
  for (size_t page = 0; page < pages; ++page) {
    std::string right = std::string(date) + "   Page " + std::to_string(page + 1);
    std::string heading =
        column(title, size_t(std::max<int>(1, lineWidth - int(right.size()) - 1)));
    out += heading + " " + right + "\r\n";
    out += "\r\n";
    out += rightTrimmed(column("Artist", 25) + " " + column("Title", 33) + " Year " + "Format") +
           "\r\n";
    out += std::string(25, '-') + " " + std::string(33, '-') + " ---- " + std::string(12, '-') +
           "\r\n";
    size_t first = page * albumsPerPage;
    size_t last = std::min(lines, first + albumsPerPage);
    int used = headingLines;
    for (size_t i = first; i < last; ++i, ++used) out += line(i) + "\r\n";
    // Blank lines down to the page's last line, which the form feed ends.
    for (; used < listPageLines - 1; ++used) out += "\r\n";
    out += "\f";
  }
  return out;
}

}  // namespace catalog
