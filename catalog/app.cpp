// The main menu and the steps it offers besides Browse and the form.
#include "catalog/app.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "catalog/prompts.h"
#include "catalog/table/album_csv.h"
#include "catalog/table/album_list.h"
#include "platform/host/process_environment.h"

namespace catalog {

namespace {

// Counts the marked records by adding each deleted flag as 0 or 1. The total still includes them:
// 12 records with 2 marked read "12 albums, 2 marked deleted".
void mainStatus(Session& s, const std::string& message = {}) {
  size_t marked = 0;
  for (size_t r = 0; r < s.table.size(); ++r) marked += s.table.at(r).deleted;
  std::string line =
      std::filesystem::path(s.table.path()).filename().string() + ": " + albumCount(s.table.size());
  if (marked) line += ", " + std::to_string(marked) + " marked deleted";
  if (s.table.readOnly()) line += "   Read-only: " + s.table.readOnlyReason();
  if (!message.empty()) line += "   " + message;
  s.screen.status(line);
}

bool fileExists(const std::string& path) {
  // With an error code passed, exists() answers false on a failure instead of throwing, so a path
  // that cannot be examined counts as absent.
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

// A file name asked for; when the file exists, replacing it is asked too.
std::optional<std::string> askNewFile(Session& s, const std::string& question,
                                      const std::string& suggestion) {
  auto name = askLine(s.screen, question, suggestion);
  // Nothing comes back for a cancelled question, an empty name or a refused replacement alike, so
  // callers simply stop without a message.
  if (!name || name->empty()) return std::nullopt;
  if (fileExists(*name) && !askYesNo(s.screen, {*name + " exists.", "Replace it?"}))
    return std::nullopt;
  return name;
}

// The printer the PC gives its children: its device in PCHOST_PRN, ready
// when the PC's printer has a file to print into (PCHOST_PRINTER).
std::optional<std::string> readyPrinter() {
  auto device = pc::host::environmentVariable("PCHOST_PRN");
  auto printer = pc::host::environmentVariable("PCHOST_PRINTER");
  // Both variables must be set and not empty. The second is just a sign of readiness; the text
  // goes to the device named by the first.
  if (!device || device->empty() || !printer || printer->empty()) return std::nullopt;
  return device;
}

bool writeText(const std::string& path, const std::string& text, bool append) {
  // Binary mode writes the line ends just as the text holds them. If the open fails, the stream
  // stays in its failed state, the output does nothing and the result is false.
  std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  out << text;
  // Flushed before the test, because an error that first shows when the destructor closes the file
  // could no longer be returned.
  out.flush();
  return bool(out);
}

}  // namespace

std::string albumCount(size_t n) {
  return std::to_string(n) + (n == 1 ? " album" : " albums");
}

std::string listDate(const std::string& ymd) {
  // The cuts fall after characters 4 and 6. Text of another length, the empty one included, comes
  // back unchanged.
  if (ymd.size() != 8) return ymd;
  return ymd.substr(0, 4) + "-" + ymd.substr(4, 2) + "-" + ymd.substr(6, 2);
}

void findAlbums(Session& s) {
  auto text = askLine(s.screen, "Find albums with this text:");
  if (!text || text->empty()) return;
  std::vector<size_t> hits = findRecords(s.table, *text);
  if (hits.empty()) {
    tell(s.screen, {"No album holds \"" + *text + "\"."});
    return;
  }
  // Passing true keeps the list to these hits when it is sorted again. Browse calls this step too,
  // so lists can nest, and leaving one returns to the list below it.
  browse(s, std::move(hits), true, "Found \"" + *text + "\"");
}

void printList(Session& s) {
  s.screen.cursorVisible(false);
  s.screen.loader().send("SET MENU TO C");
  std::string choice = s.screen.menu("PRINTBAR", 1);
  SortKey key;
  if (choice == "A")
    key = SortKey::artist;
  else if (choice == "T")
    key = SortKey::title;
  else if (choice == "Y")
    key = SortKey::year;
  else if (choice == "F")
    key = SortKey::format;
  else
    return;  // Esc
  // Built once, before the target is known, so the printer and the text file get the same list.
  std::string list = albumList(s.table, key, listDate(s.today));
  if (auto printer = readyPrinter()) {
    // Appends, so what the device already holds stays. A failed write falls through to the offer
    // of a text file, as if no printer were ready.
    if (writeText(*printer, list, true)) {
      tell(s.screen, {"The list went to the printer."});
      return;
    }
  }
  if (!askYesNo(s.screen, {"Printer not ready", "Write the list to a text file instead?"})) return;
  auto file = askNewFile(s, "Write the list to the file:", "ALBUMS.TXT");
  if (!file) return;
  if (writeText(*file, list, false))
    tell(s.screen, {"The list is in " + *file + "."});
  else
    tell(s.screen, {"Cannot write " + *file + "."});
}

void importAlbums(Session& s) {
  auto file = askLine(s.screen, "Import albums from the CSV file:");
  if (!file || file->empty()) return;
  ImportReport report = importCsv(s.table, *file, s.today);
  if (!report.error.empty()) {
    tell(s.screen, {"Nothing imported:", report.error});
    return;
  }
  std::vector<std::string> lines = {albumCount(size_t(report.added)) + " added."};
  if (report.skipped.empty()) {
    lines.push_back("No row was skipped.");
  } else {
    std::string skipped = "Skipped lines:";
    for (const auto& [line, reason] : report.skipped) {
      std::string item = " " + std::to_string(line) + " (" + reason + ")";
      // Tested before the item is added, so the line stays within 56 characters, or 60 with the
      // dots. The heading takes 14; three items of 14 fill it to exactly 56, and a fourth becomes
      // " ...".
      if (skipped.size() + item.size() > 56) {
        skipped += " ...";
        break;
      }
      skipped += item;
    }
    lines.push_back(skipped);
  }
  std::string notes;
  if (report.unmappable) notes = std::to_string(report.unmappable) + " characters became \"?\".";
  if (report.truncated) notes += " " + std::to_string(report.truncated) + " fields were cut.";
  lines.push_back(notes);
  tell(s.screen, lines);
}

void exportAlbums(Session& s) {
  auto file = askNewFile(s, "Export the albums to the CSV file:", "ALBUMS.CSV");
  if (!file) return;
  if (auto failure = exportCsv(s.table, *file))
    tell(s.screen, {"Nothing exported:", *failure});
  else
    tell(s.screen, {"The albums are in " + *file + "."});
}

void cleanUp(Session& s) {
  // Counted before pack(), since the number is needed in the question and again in the closing
  // message, when the marked records are gone.
  size_t marked = 0;
  for (size_t r = 0; r < s.table.size(); ++r) marked += s.table.at(r).deleted;
  if (marked == 0) {
    tell(s.screen, {"No album is marked deleted."});
    return;
  }
  if (!askYesNo(s.screen, {"Remove the " + albumCount(marked) + " marked deleted?",
                           "The table as it is now stays as a .BAK file."}))
    return;
  if (auto failure = s.table.pack())
    tell(s.screen, {"Nothing removed:", *failure});
  else
    tell(s.screen, {albumCount(marked) + " removed."});
}

void runMainMenu(Session& s) {
  int item = 1;
  for (;;) {
    // Set up again on each pass, as the step just run may have drawn over the screen or changed
    // the counts.
    s.screen.cursorVisible(false);
    s.screen.loader().send("SET MENU TO C");
    // The menu's window leaves the status row and the bottom row alone, so
    // the status row is written before the menu runs inside the command.
    s.screen.loader().send(s.screen.look() == Look::mono ? "CLEAR 24,0,24,79,0"
                                                         : "CLEAR 24,0,24,79,1");
    mainStatus(s);
    std::string choice = s.screen.menu("MAINMENU", item);
    if (choice.empty() || choice == "Q") return;
    static const std::string order = "BAFPIECHQ";
    // The letter's place in the string is its item number less one, so the menu reopens on the
    // step last used: "I" is at 4 and gives item 5. An unknown letter leaves the item as it was.
    if (size_t at = order.find(choice); at != std::string::npos) item = int(at) + 1;
    if (choice == "B")
      browse(s, {}, false, "Albums");
    else if (choice == "A")
      editAlbum(s, -1);
    else if (choice == "F")
      findAlbums(s);
    else if (choice == "P")
      printList(s);
    else if (choice == "I")
      importAlbums(s);
    else if (choice == "E")
      exportAlbums(s);
    else if (choice == "C")
      cleanUp(s);
    else if (choice == "H")
      showHelp(s.screen);
  }
}

}  // namespace catalog
