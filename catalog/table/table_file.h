// The table file under shapelib: its handle, its lock and the file operations
// shapelib is given, which write through to the disk and remember a failure.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/table/album.h"

namespace catalog {

struct HookFile;

class TableFile {
 public:
  ~TableFile();

  // Opens an existing table; refuses (ERROR says why) what is not a dBase III
  // table with the album fields. WRITABLE asks for read and write access.
  static std::unique_ptr<TableFile> open(const std::string& path, bool writable,
                                         std::string& error);
  // Makes an empty table at PATH, which must not exist yet.
  static std::optional<std::string> create(const std::string& path);

  int records() const;
  Album read(int record) const;

  // A change: begin() notes what it may touch, the writes follow, commit()
  // flushes them to the disk. When commit() fails, the file is put back as it
  // was at begin() and the handle is opened again.
  void begin(int touchedRecord = -1);
  void write(int record, const Album& album);
  void markDeleted(int record, bool deleted);
  std::optional<std::string> commit();
  // Puts the file back as it was at begin().
  void abandon();

  // The records not marked deleted, byte for byte (extra fields too), into a
  // new table at NEWPATH with the same fields.
  std::optional<std::string> copyLiveTo(const std::string& newPath) const;

 private:
  TableFile() = default;
  bool reopenHandle(std::string& error);
  std::optional<std::string> rollBack(int error);

  std::string path_;
  bool writable_ = false;
  void* handle_ = nullptr;  // DBFHandle
  std::array<int, albumFields.size()> field_{};
  int headerLength_ = 0;
  int recordLength_ = 0;
  // What begin() saved.
  std::vector<unsigned char> savedHeader_;
  std::vector<unsigned char> savedRecord_;
  std::vector<unsigned char> savedTail_;
  int savedRecordNumber_ = -1;
  uint64_t savedSize_ = 0;
};

}  // namespace catalog
