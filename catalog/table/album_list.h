// The printed list of the albums.
#pragma once

#include <string>
#include <string_view>

#include "catalog/table/album_order.h"
#include "catalog/table/album_table.h"

namespace catalog {

// The list of the albums not marked deleted in the order KEY: 66 lines a page,
// a heading with the order, DATE and the page number, a form feed after each
// page; code page 437 bytes with CR LF line ends.
std::string albumList(const AlbumTable& table, SortKey key, std::string_view date);

inline constexpr int listPageLines = 66;

}  // namespace catalog
