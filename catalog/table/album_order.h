// Sorting and searching the table for Browse, Find and the printed lists.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/table/album_table.h"

namespace catalog {

// artist: artist then title; title: title then artist; year and format: that
// field, then artist and title. Unknown years come last.
enum class SortKey { artist, title, year, format };

// The record numbers of the whole table (deleted records included) in order.
std::vector<size_t> sortedRecords(const AlbumTable& table, SortKey key);

// The records whose artist, title, label, catalogue number, genre, studio,
// producer or notes contain TEXT, ignoring case and accents; in artist order.
std::vector<size_t> findRecords(const AlbumTable& table, std::string_view text);

// Code page 437 text as it is compared: letters in lower case without their
// accents (so that typing "bjo" finds "Bj\x94rk"), everything else as it is.
std::string foldText(std::string_view cp437);

}  // namespace catalog
