/*
 * Keeps the albums in memory in step with the dBase file beneath them. open() makes the file if
 * need be, takes a lock, picks read-write or read-only, and load() fills albums_, where the index
 * of an album is its record number. A change passes through stored(), then through begin, write
 * and commit on file_, with single changes reaching memory only after the commit. Batches grow
 * memory and file together and cut memory back to batchStart_ on failure. pack() swaps in a new
 * file and loads again, and changed() gives each new state a version.
 */
#include "catalog/table/album_table.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <thread>

#include "catalog/table/table_file.h"

namespace catalog {

namespace {

// The album as the table gives it back: text cut to its field and trimmed,
// numbers that fit their fields.
Album stored(const Album& album) {
  // `field` is the field's place in albumFields, which gives its width.
  auto fit = [](const std::string& text, size_t field) {
    // The cut comes before the trim, as in the table file's own fitting: with a width of 5, "
    // Abba" is cut to "  Abb" and kept as "Abb". Memory thus holds what a later read of the record
    // would return.
    size_t width = size_t(albumFields[field].width);
    std::string s = text.substr(0, std::min(text.find('\0'), width));
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
  };
  // A value that is negative or has too many digits becomes 0, which is written as a blank field.
  // For a width of 4, most reaches 10000, so 9999 is kept and 10000 becomes 0.
  auto number = [](int value, size_t field) {
    int most = 1;
    for (int digit = 0; digit < albumFields[field].width; ++digit) most *= 10;
    return value < 0 || value >= most ? 0 : value;
  };
  Album a;
  a.artist = fit(album.artist, 0);
  a.title = fit(album.title, 1);
  a.label = fit(album.label, 2);
  a.catno = fit(album.catno, 3);
  a.year = number(album.year, 4);
  a.format = fit(album.format, 5);
  a.genre = fit(album.genre, 6);
  a.studio = fit(album.studio, 7);
  a.producer = fit(album.producer, 8);
  a.length = fit(album.length, 9);
  a.tracks = number(album.tracks, 10);
  a.rating = number(album.rating, 11);
  a.notes = fit(album.notes, 12);
  // An album without a date gets today's here; update() puts the old date back afterwards.
  a.added = fit(album.added.empty() ? todayYmd() : album.added, 13);
  a.deleted = album.deleted;
  return a;
}

// NAME.BAK beside NAME.DBF, in the case of the table's extension.
std::string backupPath(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                         ? path.substr(0, dot)
                         : path;
  bool lower = dot != std::string::npos && dot + 1 < path.size() &&
               std::islower(static_cast<unsigned char>(path[dot + 1]));
  return stem + (lower ? ".bak" : ".BAK");
}

// The scratch file lies in the same directory as PATH, since link() and rename() work only within
// one file system. The process id keeps two running catalogues from sharing a name.
std::string scratchPath(const std::string& path, const char* what) {
  return path + "." + what + std::to_string(::getpid());
}

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a new or renamed entry last through a crash, which syncing the file alone does not ensure.
// A failure is ignored.
void syncDirectory(const std::string& path) {
  int fd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// An exclusive lock on the table file, held while the catalogue has it open.
int lockTable(const std::string& path, bool& inUse) {
  // The lock belongs to the open descriptor, so the caller must keep the result open for as long
  // as the lock is needed. On -1, inUse tells a lock held elsewhere from any other failure.
  inUse = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    inUse = errno == EWOULDBLOCK;
    ::close(fd);
    return -1;
  }
  return fd;
}

// A second name for the table, made without taking the first away.
bool linkOrCopy(const std::string& from, const std::string& to) {
  ::unlink(to.c_str());
  // With a hard link both names share one file, so renaming a new table over FROM later leaves the
  // old data under TO. The copy below serves file systems that refuse links.
  if (::link(from.c_str(), to.c_str()) == 0) return true;
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  bool ok = out >= 0;
  char buffer[1 << 16];
  while (ok) {
    ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got == 0) break;
    // A read error or a short write ends the copy as failed, and the partial file is removed
    // below.
    ok = got > 0 && ::write(out, buffer, size_t(got)) == got;
  }
  ok = ok && ::fsync(out) == 0;
  if (out >= 0) ::close(out);
  ::close(in);
  if (!ok) ::unlink(to.c_str());
  return ok;
}

}  // namespace

AlbumTable::~AlbumTable() {
  // The file is closed while the lock is still held, so anything written on closing is covered by
  // it.
  file_.reset();
  if (lock_ >= 0) ::close(lock_);
}

std::unique_ptr<AlbumTable> AlbumTable::open(const std::string& path, std::string& error) {
  error.clear();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      error = path + ": " + std::strerror(errno);
      return nullptr;
    }
    // A new table is made whole under a scratch name and then given its name,
    // which fails rather than replace a table that appeared meanwhile.
    std::string scratch = scratchPath(path, "new");
    if (auto bad = TableFile::create(scratch)) {
      ::unlink(scratch.c_str());
      error = path + ": " + *bad;
      return nullptr;
    }
    int made = ::link(scratch.c_str(), path.c_str());
    int linkError = errno;
    ::unlink(scratch.c_str());
    // EEXIST means another process made the table between stat() and link(); that table is then
    // opened like any existing one.
    if (made != 0 && linkError != EEXIST) {
      error = path + ": " + std::strerror(linkError);
      return nullptr;
    }
    syncDirectory(path);
  }
  std::unique_ptr<AlbumTable> table(new AlbumTable);
  table->path_ = path;
  bool inUse = false;
  bool writable = ::access(path.c_str(), W_OK) == 0;
  if (writable) table->lock_ = lockTable(path, inUse);
  if (inUse)
    table->readOnlyReason_ = "Table in use by another catalog: read-only";
  else if (!writable || table->lock_ < 0)
    table->readOnlyReason_ = "Table is read-only";
  // readOnlyReason_ must be settled by now, because it decides whether the file is opened for
  // writing.
  table->file_ = TableFile::open(path, !table->readOnly(), error);
  if (!table->file_) {
    error = path + ": " + error;
    return nullptr;
  }
  table->load();
  return table;
}

void AlbumTable::changed() {
  // One counter serves all tables and starts handing out at 1, so 0 is never the version of a
  // loaded table.
  static std::atomic<uint64_t> versions{0};
  version_ = ++versions;
}

// A large table is read in parts at once, each through a handle of its own.
void AlbumTable::load() {
  int n = file_->records();
  albums_.clear();
  albums_.resize(size_t(n));
  // hardware_concurrency() may return 0, which the clamp turns into 1.
  int parts = n < 20000 ? 1 : int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  auto readPart = [&](int part, const TableFile& file) {
    // Parts meet without gap or overlap: 20002 records in 4 parts end at 5000, 10001, 15001 and
    // 20002. The product is taken in 64 bits so that it cannot overflow. Each thread fills its own
    // slots of a vector already at full size, so no lock is needed.
    int last = int(int64_t(n) * (part + 1) / parts);
    for (int r = int(int64_t(n) * part / parts); r < last; ++r) albums_[size_t(r)] = file.read(r);
  };
  std::vector<std::thread> threads;
  // Ints rather than bools, as vector<bool> packs its elements into shared bytes that threads
  // could not write independently.
  std::vector<int> ownHandle(size_t(parts), 1);
  for (int part = 1; part < parts; ++part) {
    threads.emplace_back([&, part] {
      std::string error;
      std::unique_ptr<TableFile> reader = TableFile::open(path_, false, error);
      if (!reader) {
        ownHandle[size_t(part)] = 0;
        return;
      }
      readPart(part, *reader);
    });
  }
  readPart(0, *file_);
  for (std::thread& t : threads) t.join();
  // Parts whose thread got no handle are read through file_, which is free again only after part 0
  // is done and the threads are joined.
  for (int part = 1; part < parts; ++part)
    if (!ownHandle[size_t(part)]) readPart(part, *file_);
  changed();
}

std::optional<std::string> AlbumTable::add(const Album& album, size_t* record) {
  if (readOnly()) return readOnlyReason_;
  Album a = stored(album);
  int n = file_->records();
  // begin() saves what commit() needs to put the file back, so it must come before the write.
  // Record number n, one past the last, appends.
  file_->begin();
  file_->write(n, a);
  if (auto bad = file_->commit()) return bad;
  albums_.push_back(std::move(a));
  changed();
  if (record) *record = size_t(n);
  return std::nullopt;
}

std::optional<std::string> AlbumTable::beginBatch(size_t expected) {
  if (readOnly()) return readOnlyReason_;
  batchStart_ = albums_.size();
  albums_.reserve(batchStart_ + expected);
  inBatch_ = true;
  file_->begin();
  return std::nullopt;
}

void AlbumTable::addToBatch(const Album& album) {
  if (!inBatch_) return;
  // The album's index in albums_ becomes its record number. Write errors are not seen here; they
  // surface in finishBatch().
  albums_.push_back(stored(album));
  file_->write(int(albums_.size() - 1), albums_.back());
}

std::optional<std::string> AlbumTable::finishBatch() {
  if (!inBatch_) return "No albums to add";
  inBatch_ = false;
  changed();
  if (auto bad = file_->commit()) {
    albums_.resize(batchStart_);
    return bad;
  }
  return std::nullopt;
}

void AlbumTable::abandonBatch() {
  if (!inBatch_) return;
  inBatch_ = false;
  // Drops the batch from memory, and abandon() then restores the file to its state at
  // beginBatch().
  albums_.resize(batchStart_);
  changed();
  file_->abandon();
}

std::optional<std::string> AlbumTable::addAll(const std::vector<Album>& albums) {
  if (auto bad = beginBatch(albums.size())) return bad;
  for (const Album& album : albums) addToBatch(album);
  return finishBatch();
}

std::optional<std::string> AlbumTable::update(size_t record, const Album& album) {
  if (readOnly()) return readOnlyReason_;
  if (record >= albums_.size()) return "No such album";
  Album a = stored(album);
  // stored() has filled an empty date with today's; an edit without a date keeps the one the
  // record had.
  if (album.added.empty()) a.added = albums_[record].added;
  file_->begin(int(record));
  file_->write(int(record), a);
  if (auto bad = file_->commit()) return bad;
  albums_[record] = std::move(a);
  changed();
  return std::nullopt;
}

std::optional<std::string> AlbumTable::setDeleted(size_t record, bool deleted) {
  if (readOnly()) return readOnlyReason_;
  if (record >= albums_.size()) return "No such album";
  // Only the mark changes. The record keeps its number and can be unmarked until pack() leaves it
  // out.
  file_->begin(int(record));
  file_->markDeleted(int(record), deleted);
  if (auto bad = file_->commit()) return bad;
  albums_[record].deleted = deleted;
  changed();
  return std::nullopt;
}

// Until the rename over path_, every failure leaves the table itself untouched. Afterwards record
// numbers have moved: with record 1 of 0, 1, 2 deleted, the old record 2 becomes 1, so numbers
// held by callers no longer apply.
std::optional<std::string> AlbumTable::pack() {
  if (readOnly()) return readOnlyReason_;
  std::string scratch = scratchPath(path_, "pack");
  ::unlink(scratch.c_str());
  if (auto bad = file_->copyLiveTo(scratch)) {
    ::unlink(scratch.c_str());
    return "Not cleaned up: " + *bad;
  }
  // The new table keeps the old one's permissions and is locked before it
  // takes the name, so that no other catalog finds it unlocked.
  struct stat st;
  if (::stat(path_.c_str(), &st) == 0) ::chmod(scratch.c_str(), st.st_mode & 07777);
  bool inUse = false;
  // The lock follows the file, not its name, and so stays in force through the rename.
  int newLock = lockTable(scratch, inUse);
  std::string backup = backupPath(path_);
  std::string backupScratch = scratchPath(backup, "new");
  // The backup is built under a scratch name first, so an earlier backup is replaced only once the
  // new one is complete.
  if (newLock < 0 || !linkOrCopy(path_, backupScratch) ||
      ::rename(backupScratch.c_str(), backup.c_str()) != 0) {
    // Saved at once, because the close and unlink calls may overwrite errno.
    int error = errno;
    if (newLock >= 0) ::close(newLock);
    ::unlink(backupScratch.c_str());
    ::unlink(scratch.c_str());
    return std::string("Not cleaned up: no backup (") + std::strerror(error) + ")";
  }
  if (::rename(scratch.c_str(), path_.c_str()) != 0) {
    int error = errno;
    ::close(newLock);
    ::unlink(scratch.c_str());
    return std::string("Not cleaned up: ") + std::strerror(error);
  }
  syncDirectory(path_);
  // The old handle still refers to the file now known as the backup; it is closed before that
  // file's lock is released.
  file_.reset();
  ::close(lock_);
  lock_ = newLock;
  std::string error;
  file_ = TableFile::open(path_, true, error);
  if (!file_) {
    // The packed table was checked when it was written; this is not expected.
    albums_.clear();
    changed();
    // file_ is null from here on. Setting the reason makes readOnly() true, so add(), update(),
    // setDeleted(), beginBatch() and pack() return before they use it.
    readOnlyReason_ = "Table cannot be read after clean up: " + error;
    return readOnlyReason_;
  }
  load();
  return std::nullopt;
}

// The date is in local time, as eight digits such as 20240305, so comparing the texts also
// compares the dates.
std::string todayYmd() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &local);
  return text;
}

}  // namespace catalog
