// The catalogue's session: the table, the screen, and the steps the main menu
// offers.
#pragma once
#include <string>
#include <vector>

#include "catalog/screen.h"
#include "catalog/table/album_order.h"
#include "catalog/table/album_table.h"

namespace catalog {

struct Session {
  Screen& screen;
  AlbumTable& table;
  std::string today;  // YYYYMMDD
};

// Runs the main menu until Quit (or the end of input).
void runMainMenu(Session& session);

// Browse over RECORDS (the whole table when `found` is false, else the hits
// of a search for `title`).
void browse(Session& session, std::vector<size_t> records, bool found, const std::string& title);
// The form for a new album (record < 0) or the album at RECORD; true when it
// was saved.
bool editAlbum(Session& session, long record);

void findAlbums(Session& session);
void printList(Session& session);
void importAlbums(Session& session);
void exportAlbums(Session& session);
void cleanUp(Session& session);

// "1 album", "3 albums".
std::string albumCount(size_t n);

// A YYYYMMDD date as the printed list shows it.
std::string listDate(const std::string& ymd);

}  // namespace catalog
