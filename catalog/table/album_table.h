// The album table: a dBase III file (version 03h, code page 437) read and
// written through shapelib, held in memory while the catalogue runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/table/album.h"

namespace catalog {

class TableFile;

class AlbumTable {
 public:
  // Opens PATH, creating an empty table with the exact field layout when it
  // does not exist. A file that is not such a table is refused (the error text
  // says why, or names the first missing field) and never written. A table
  // locked by another catalog, or a file we may not write, opens read-only and
  // readOnlyReason() says why.
  static std::unique_ptr<AlbumTable> open(const std::string& path, std::string& error);
  ~AlbumTable();

  bool readOnly() const { return !readOnlyReason_.empty(); }
  const std::string& readOnlyReason() const { return readOnlyReason_; }
  size_t size() const { return albums_.size(); }  // records, deleted ones included
  const Album& at(size_t record) const { return albums_.at(record); }
  const std::string& path() const { return path_; }
  // Changes whenever the albums do; no two tables share a version.
  uint64_t version() const { return version_; }

  // Each change is written and flushed at once; on failure the table on disk
  // and in memory is as before, and the result is the message for the status
  // row. An album added without a date gets today's.
  std::optional<std::string> add(const Album& album, size_t* record = nullptr);
  std::optional<std::string> update(size_t record, const Album& album);
  std::optional<std::string> setDeleted(size_t record, bool deleted);
  // Clean up: writes the albums not marked deleted to a new table beside this
  // one and renames it over the old one when it is complete; the old table
  // stays as NAME.BAK.
  std::optional<std::string> pack();

  // Many albums at once (an import): beginBatch(), then addToBatch() for each,
  // then finishBatch(), which flushes once. When it fails, or when the batch is
  // abandoned, none of them is added. EXPECTED is how many may come.
  std::optional<std::string> beginBatch(size_t expected);
  void addToBatch(const Album& album);
  std::optional<std::string> finishBatch();
  void abandonBatch();
  std::optional<std::string> addAll(const std::vector<Album>& albums);

 private:
  AlbumTable() = default;
  void load();

  std::string path_;
  std::string readOnlyReason_;
  std::vector<Album> albums_;
  std::unique_ptr<TableFile> file_;
  void changed();

  int lock_ = -1;
  uint64_t version_ = 0;
  size_t batchStart_ = 0;
  bool inBatch_ = false;
};

}  // namespace catalog
