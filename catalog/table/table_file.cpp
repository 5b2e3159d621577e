#include "catalog/table/table_file.h"

#include <fcntl.h>
#include <shapefil.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace catalog {

// One open file as shapelib sees it. Reads come from a read-ahead buffer, so
// that loading the table reads it in large pieces; writes go straight to the
// file, and a flush is a sync to the disk. After a failed write nothing more is
// written, so that shapelib's own clean-up cannot write half a change. The
// buffer is made when a read needs it, no larger than what the file holds
// from there (a small table costs a small buffer), and grows as the file does.
struct HookFile {
  static constexpr size_t kCacheMost = 1 << 18;
  static constexpr size_t kCacheLeast = 1 << 12;
  int fd = -1;
  uint64_t pos = 0;
  bool failed = false;
  int error = 0;
  bool unsynced = false;
  std::unique_ptr<char[]> cache;
  size_t cacheSize = 0;
  uint64_t cacheStart = 0;
  size_t cacheLength = 0;
};

namespace {

// shapelib makes the file's name from the one it is given (it puts ".dbf" in
// place of the extension and looks for a ".cpg" file beside it). The hooks open
// the path the catalogue was given instead, and never a code page file: the
// language driver byte in the header names the code page.
thread_local const std::string* hookPath = nullptr;
thread_local bool hookCreate = false;
thread_local std::string hookMessage;

bool isCodePageFile(const char* name) {
  size_t n = std::strlen(name);
  return n >= 4 && strcasecmp(name + n - 4, ".cpg") == 0;
}

SAFile hookOpen(const char* name, const char* access) {
  if (!hookPath || isCodePageFile(name)) return nullptr;
  bool write = std::strchr(access, 'w') != nullptr;
  bool update = write || std::strchr(access, '+') != nullptr;
  int flags = (update ? O_RDWR : O_RDONLY) | O_CLOEXEC;
  if (write) {
    if (!hookCreate) return nullptr;  // shapelib never truncates a table we opened
    flags |= O_CREAT | O_TRUNC;
  }
  int fd = ::open(hookPath->c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  auto* file = new HookFile;
  file->fd = fd;
  return reinterpret_cast<SAFile>(file);
}

HookFile* hookFile(SAFile file) {
  return reinterpret_cast<HookFile*>(file);
}

SAOffset hookRead(void* p, SAOffset size, SAOffset count, SAFile handle) {
  HookFile* f = hookFile(handle);
  size_t want = size * count;
  char* out = static_cast<char*>(p);
  size_t done = 0;
  while (done < want) {
    if (f->pos >= f->cacheStart && f->pos < f->cacheStart + f->cacheLength) {
      size_t from = f->pos - f->cacheStart;
      size_t n = std::min(want - done, f->cacheLength - from);
      std::memcpy(out + done, f->cache.get() + from, n);
      done += n;
      f->pos += n;
      continue;
    }
    if (f->cacheSize < HookFile::kCacheMost) {
      struct stat st;
      uint64_t held = ::fstat(f->fd, &st) == 0 && uint64_t(st.st_size) > f->pos
                          ? uint64_t(st.st_size) - f->pos
                          : 0;
      size_t size = size_t(std::clamp<uint64_t>(held, HookFile::kCacheLeast, HookFile::kCacheMost));
      if (size > f->cacheSize) {
        f->cache.reset(new char[size]);
        f->cacheSize = size;
        f->cacheLength = 0;
      }
    }
    ssize_t got = ::pread(f->fd, f->cache.get(), f->cacheSize, off_t(f->pos));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    f->cacheStart = f->pos;
    f->cacheLength = size_t(got);
  }
  return size ? done / size : 0;
}

bool syncFile(HookFile* f) {
  if (!f->unsynced) return true;
  if (::fdatasync(f->fd) != 0) {
    f->failed = true;
    f->error = errno;
    return false;
  }
  f->unsynced = false;
  return true;
}

SAOffset hookWrite(void* p, SAOffset size, SAOffset count, SAFile handle) {
  HookFile* f = hookFile(handle);
  if (f->failed) return 0;
  // The record count in the header is written after the records it counts
  // are on the disk, so that the header never counts records that are not.
  if (f->pos < 32 && !syncFile(f)) return 0;
  f->cacheLength = 0;
  const char* in = static_cast<const char*>(p);
  size_t want = size * count;
  size_t done = 0;
  while (done < want) {
    ssize_t put = ::pwrite(f->fd, in + done, want - done, off_t(f->pos + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      f->failed = true;
      f->error = put < 0 ? errno : ENOSPC;
      return 0;
    }
    done += size_t(put);
  }
  f->pos += want;
  f->unsynced = true;
  return count;
}

SAOffset hookSeek(SAFile handle, SAOffset offset, int whence) {
  HookFile* f = hookFile(handle);
  if (whence == SEEK_SET) {
    f->pos = offset;
  } else if (whence == SEEK_CUR) {
    f->pos += offset;
  } else {
    struct stat st;
    if (::fstat(f->fd, &st) != 0) return SAOffset(-1);
    f->pos = uint64_t(st.st_size) + offset;
  }
  return 0;
}

SAOffset hookTell(SAFile handle) {
  return hookFile(handle)->pos;
}

int hookFlush(SAFile handle) {
  HookFile* f = hookFile(handle);
  if (f->failed) return -1;
  return syncFile(f) ? 0 : -1;
}

int hookClose(SAFile handle) {
  HookFile* f = hookFile(handle);
  ::close(f->fd);
  delete f;
  return 0;
}

int hookRemove(const char*) {
  return 0;
}  // shapelib removes nothing of ours

void hookError(const char* message) {
  hookMessage = message;
}

double hookAtof(const char* text) {
  return std::strtod(text, nullptr);
}

SAHooks hooks() {
  SAHooks h;
  SASetupDefaultHooks(&h);
  h.FOpen = hookOpen;
  h.FRead = hookRead;
  h.FWrite = hookWrite;
  h.FSeek = hookSeek;
  h.FTell = hookTell;
  h.FFlush = hookFlush;
  h.FClose = hookClose;
  h.Remove = hookRemove;
  h.Error = hookError;
  h.Atof = hookAtof;
  return h;
}

DBFHandle dbf(void* handle) {
  return static_cast<DBFHandle>(handle);
}
HookFile* fileOf(void* handle) {
  return hookFile(dbf(handle)->fp);
}

void stampToday(DBFHandle h) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  DBFSetLastModifiedDate(h, local.tm_year, local.tm_mon + 1, local.tm_mday);
}

std::string systemError(int error) {
  return error == ENOSPC ? std::string("the disk is full") : std::string(std::strerror(error));
}

unsigned little(const unsigned char* p, int bytes) {
  unsigned v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// What the header's counts must agree with before shapelib is let near the
// file: the dBase III version byte, a header that holds at least one field and
// its end mark, and a file long enough for the records the header counts.
std::optional<std::string> checkHeader(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return systemError(errno);
  if (!S_ISREG(st.st_mode)) return "not a file";
  if (st.st_size == 0) return "the file is empty";
  unsigned char head[32];
  ssize_t got = ::pread(fd, head, sizeof head, 0);
  if (got < 0) return systemError(errno);
  if (got < 32) return "not a dBase table (shorter than its header)";
  if (head[0] != 0x03) {
    char text[80];
    std::snprintf(text, sizeof text, "not a dBase III table (version byte %02Xh)", head[0]);
    return std::string(text);
  }
  unsigned records = little(head + 4, 4);
  unsigned headerLength = little(head + 8, 2);
  unsigned recordLength = little(head + 10, 2);
  if (headerLength < 65 || recordLength < 2) return "bad header";
  if (uint64_t(st.st_size) < headerLength) return "truncated (the header is cut off)";
  std::vector<unsigned char> fields(headerLength - 32);
  if (::pread(fd, fields.data(), fields.size(), 32) != ssize_t(fields.size())) return "bad header";
  // Field descriptors end with 0Dh; their widths add up to the record length.
  unsigned width = 1;
  size_t at = 0;
  for (; at + 32 <= fields.size() && fields[at] != 0x0D; at += 32) width += fields[at + 16];
  if (at >= fields.size() || fields[at] != 0x0D || width != recordLength) return "bad header";
  uint64_t needed = uint64_t(headerLength) + uint64_t(records) * recordLength;
  if (uint64_t(st.st_size) < needed) {
    uint64_t held = (uint64_t(st.st_size) - headerLength) / recordLength;
    return "truncated (the header counts " + std::to_string(records) + " records, the file holds " +
           std::to_string(held) + ")";
  }
  return std::nullopt;
}

// Text as shapelib gives it back: cut to the field's width and at a NUL, without
// the blanks it trims on both sides.
std::string fitted(const std::string& text, int width) {
  std::string s = text.substr(0, std::min(text.find('\0'), size_t(width)));
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  size_t last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

}  // namespace

TableFile::~TableFile() {
  if (handle_) DBFClose(dbf(handle_));
}

bool TableFile::reopenHandle(std::string& error) {
  SAHooks h = hooks();
  hookPath = &path_;
  hookCreate = false;
  handle_ = DBFOpenLL(path_.c_str(), writable_ ? "rb+" : "rb", &h);
  hookPath = nullptr;
  if (!handle_) {
    error = hookMessage.empty() ? "cannot be opened" : hookMessage;
    return false;
  }
  DBFHandle d = dbf(handle_);
  headerLength_ = d->nHeaderLength;
  recordLength_ = d->nRecordLength;
  DBFSetWriteEndOfFileChar(d, 1);
  return true;
}

std::unique_ptr<TableFile> TableFile::open(const std::string& path, bool writable,
                                           std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = systemError(errno);
    return nullptr;
  }
  std::optional<std::string> bad = checkHeader(fd);
  ::close(fd);
  if (bad) {
    error = *bad;
    return nullptr;
  }
  std::unique_ptr<TableFile> file(new TableFile);
  file->path_ = path;
  file->writable_ = writable;
  if (!file->reopenHandle(error)) return nullptr;
  DBFHandle d = dbf(file->handle_);
  if (d->iLanguageDriver != 0x01 && d->iLanguageDriver != 0) {
    char text[80];
    std::snprintf(text, sizeof text, "the table is not in code page 437 (language driver %02Xh)",
                  unsigned(d->iLanguageDriver));
    error = text;
    return nullptr;
  }
  for (size_t i = 0; i < albumFields.size(); ++i) {
    const FieldLayout& field = albumFields[i];
    int index = DBFGetFieldIndex(d, field.name);
    if (index < 0) {
      error = std::string("no field ") + field.name;
      return nullptr;
    }
    int width = 0, decimals = 0;
    DBFGetFieldInfo(d, index, nullptr, &width, &decimals);
    char type = DBFGetNativeFieldType(d, index);
    if (type != field.type || width != field.width || decimals != 0) {
      error = std::string("field ") + field.name + " is " + type + " " + std::to_string(width) +
              ", not " + field.type + " " + std::to_string(field.width);
      return nullptr;
    }
    file->field_[i] = index;
  }
  return file;
}

namespace {

struct FieldDefinition {
  std::string name;
  char type;
  int width, decimals;
};

// An empty table with these fields, under our hooks.
std::optional<std::string> createTable(const std::string& path,
                                       const std::vector<FieldDefinition>& fields) {
  SAHooks h = hooks();
  hookPath = &path;
  hookCreate = true;
  // "LDID/1": the language driver byte for code page 437, and no .cpg file.
  DBFHandle d = DBFCreateLL(path.c_str(), "LDID/1", &h);
  hookCreate = false;
  hookPath = nullptr;
  if (!d) return std::string("cannot be created");
  bool ok = true;
  for (const FieldDefinition& f : fields)
    ok = ok && DBFAddNativeFieldType(d, f.name.c_str(), f.type, f.width, f.decimals) >= 0;
  stampToday(d);
  DBFUpdateHeader(d);
  HookFile* file = hookFile(d->fp);
  ok = ok && hookFlush(d->fp) == 0;
  int error = file->error;
  DBFClose(d);
  if (!ok) return error ? systemError(error) : std::string("cannot be created");
  return std::nullopt;
}

}  // namespace

std::optional<std::string> TableFile::create(const std::string& path) {
  std::vector<FieldDefinition> fields;
  for (const FieldLayout& field : albumFields)
    fields.push_back({field.name, field.type, field.width, 0});
  return createTable(path, fields);
}

int TableFile::records() const {
  return DBFGetRecordCount(dbf(handle_));
}

Album TableFile::read(int record) const {
  DBFHandle d = dbf(handle_);
  auto text = [&](int field) {
    return std::string(DBFReadStringAttribute(d, record, field_[field]));
  };
  auto number = [&](int field) { return DBFReadIntegerAttribute(d, record, field_[field]); };
  Album a;
  a.artist = text(0);
  a.title = text(1);
  a.label = text(2);
  a.catno = text(3);
  a.year = number(4);
  a.format = text(5);
  a.genre = text(6);
  a.studio = text(7);
  a.producer = text(8);
  a.length = text(9);
  a.tracks = number(10);
  a.rating = number(11);
  a.notes = text(12);
  a.added = text(13);
  a.deleted = DBFIsRecordDeleted(d, record);
  return a;
}

void TableFile::begin(int touchedRecord) {
  HookFile* f = fileOf(handle_);
  struct stat st;
  savedSize_ = ::fstat(f->fd, &st) == 0 ? uint64_t(st.st_size) : 0;
  savedHeader_.assign(32, 0);
  if (::pread(f->fd, savedHeader_.data(), 32, 0) != 32) savedHeader_.clear();
  // What lies after the records (the end mark), which an added record covers.
  uint64_t end = uint64_t(headerLength_) + uint64_t(records()) * recordLength_;
  savedTail_.assign(savedSize_ > end ? size_t(savedSize_ - end) : 0, 0);
  if (!savedTail_.empty() && ::pread(f->fd, savedTail_.data(), savedTail_.size(), off_t(end)) !=
                                 ssize_t(savedTail_.size()))
    savedTail_.clear();
  savedRecordNumber_ = touchedRecord;
  savedRecord_.clear();
  if (touchedRecord >= 0) {
    savedRecord_.assign(size_t(recordLength_), 0);
    off_t at = off_t(headerLength_) + off_t(touchedRecord) * recordLength_;
    if (::pread(f->fd, savedRecord_.data(), savedRecord_.size(), at) != ssize_t(recordLength_))
      savedRecord_.clear();
  }
}

void TableFile::write(int record, const Album& album) {
  DBFHandle d = dbf(handle_);
  auto text = [&](int field, const std::string& value) {
    DBFWriteStringAttribute(d, record, field_[field],
                            fitted(value, albumFields[field].width).c_str());
  };
  auto number = [&](int field, int value) {
    if (value <= 0)
      DBFWriteAttributeDirectly(d, record, field_[field], const_cast<char*>(""));
    else
      DBFWriteIntegerAttribute(d, record, field_[field], value);
  };
  text(0, album.artist);
  text(1, album.title);
  text(2, album.label);
  text(3, album.catno);
  number(4, album.year);
  text(5, album.format);
  text(6, album.genre);
  text(7, album.studio);
  text(8, album.producer);
  text(9, album.length);
  number(10, album.tracks);
  number(11, album.rating);
  text(12, album.notes);
  std::string added = fitted(album.added, 8);
  DBFWriteAttributeDirectly(d, record, field_[13], added.data());
  DBFMarkRecordDeleted(d, record, album.deleted);
}

void TableFile::markDeleted(int record, bool deleted) {
  DBFMarkRecordDeleted(dbf(handle_), record, deleted);
}

std::optional<std::string> TableFile::commit() {
  DBFHandle d = dbf(handle_);
  stampToday(d);
  DBFUpdateHeader(d);
  HookFile* f = fileOf(handle_);
  if (!f->failed) hookFlush(d->fp);
  if (!f->failed) return std::nullopt;
  return rollBack(f->error);
}

void TableFile::abandon() {
  rollBack(0);
}

std::optional<std::string> TableFile::rollBack(int error) {
  std::string message = "Not saved: " + systemError(error);
  // Nothing more goes through the handle, not even when it is closed.
  fileOf(handle_)->failed = true;
  DBFClose(dbf(handle_));
  handle_ = nullptr;
  bool restored = false;
  int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0) {
    restored = savedHeader_.size() == 32 && ::pwrite(fd, savedHeader_.data(), 32, 0) == 32;
    if (restored && !savedRecord_.empty()) {
      off_t at = off_t(headerLength_) + off_t(savedRecordNumber_) * recordLength_;
      restored = ::pwrite(fd, savedRecord_.data(), savedRecord_.size(), at) ==
                 ssize_t(savedRecord_.size());
    }
    off_t tail = off_t(savedSize_ - savedTail_.size());
    restored =
        restored && ::ftruncate(fd, off_t(savedSize_)) == 0 &&
        ::pwrite(fd, savedTail_.data(), savedTail_.size(), tail) == ssize_t(savedTail_.size()) &&
        ::fsync(fd) == 0;
    ::close(fd);
  }
  std::string reopenError;
  if (!reopenHandle(reopenError)) {
    // Keep reading what is there; the table stays unchanged in memory.
    writable_ = false;
    reopenHandle(reopenError);
  }
  if (!restored) message += " (the table could not be put back; check it)";
  return message;
}

std::optional<std::string> TableFile::copyLiveTo(const std::string& newPath) const {
  DBFHandle from = dbf(handle_);
  // The same fields in the same order, extra fields too.
  std::vector<FieldDefinition> fields;
  for (int i = 0; i < DBFGetFieldCount(from); ++i) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    DBFGetFieldInfo(from, i, name, &width, &decimals);
    fields.push_back({name, DBFGetNativeFieldType(from, i), width, decimals});
  }
  if (auto bad = createTable(newPath, fields)) return bad;
  std::string error;
  std::unique_ptr<TableFile> copy = open(newPath, true, error);
  if (!copy) return error;
  DBFHandle to = dbf(copy->handle_);
  if (copy->recordLength_ != recordLength_) return std::string("the new table differs");
  std::vector<char> tuple(static_cast<size_t>(recordLength_));
  int out = 0;
  for (int i = 0; i < records(); ++i) {
    if (DBFIsRecordDeleted(from, i)) continue;
    std::memcpy(tuple.data(), DBFReadTuple(from, i), tuple.size());
    DBFWriteTuple(to, out++, tuple.data());
  }
  stampToday(to);
  DBFUpdateHeader(to);
  HookFile* f = fileOf(copy->handle_);
  if (!f->failed) hookFlush(to->fp);
  if (f->failed) return systemError(f->error);
  return std::nullopt;
}

}  // namespace catalog
