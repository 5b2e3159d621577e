/*
 * Collects a set of files in a scratch directory beside the target folder and then moves them into
 * place. The calls go open, write for each file, commit; after an error the destructor cleans up.
 * Two members carry the state between calls: written_ lists the files to be found in the scratch
 * directory, and scratchMade_ says whether that directory is there to remove.
 */
#include "quillo/web/site_folder.h"

#include <span>

#include "quillo/files/dos_errors.h"
#include "quillo/files/file_names.h"

namespace quillo::web {

namespace {

constexpr uint16_t kTransferSize = 32 * 1024;
constexpr int kScratchAttempts = 10;

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

// The class declares memory_ before dos_, so the buffer exists before dos_ is built on it and
// outlives it at destruction.
SiteFolder::SiteFolder(std::string folder)
    : memory_(DosFiles::ScratchBytes(kTransferSize), DosScratch::Source::dosOrProgramBlock),
      dos_(memory_),
      folder_(std::move(folder)) {}

SiteFolder::~SiteFolder() {
  discard();
}

std::string SiteFolder::inScratch(std::string_view name) const {
  return scratch_ + "\\" + std::string(name);
}

std::string SiteFolder::inFolder(std::string_view name) const {
  return folder_ + "\\" + std::string(name);
}

std::string SiteFolder::open() {
  if (!dos_.Usable() || dos_.TransferSize() == 0) return "Not enough memory";
  for (int attempt = 0; attempt < kScratchAttempts; ++attempt) {
    std::string name = WithExtension(folder_, "$W" + std::to_string(attempt));
    DosResult made = dos_.makeDirectory(name);
    if (made.ok()) {
      // Set only after the directory was made here, so discard cannot remove one left by another
      // run.
      scratch_ = name;
      scratchMade_ = true;
      return {};
    }
    // DOS answers so for an existing name: the next one may be free.
    if (made.error != dosError::accessDenied) return "Unable to create folder beside " + folder_;
  }
  return "Unable to create folder beside " + folder_ + ": " + WithExtension(folder_, "$W0") +
         " to $W" + std::to_string(kScratchAttempts - 1) +
         " all exist (left by stopped runs?); remove them";
}

std::string SiteFolder::write(std::string_view name, std::string_view bytes) {
  const std::string path = inScratch(name);
  DosResult created = dos_.createNew(path);
  if (!created.ok()) return "Unable to create file " + path;
  // Noted before the bytes go in, so discard also removes a half-written file; a name that could
  // not be created is not listed.
  written_.emplace_back(name);
  DosResult put = dos_.write(created.value, Bytes(bytes));
  // Closed even after a failed write, so the handle is given back.
  DosResult closed = dos_.close(created.value);
  if (!put.ok()) return (put.error == kDiskFull ? "Disk full writing " : "Error writing ") + path;
  if (!closed.ok()) return "Error writing " + path;
  return {};
}

std::string SiteFolder::commit() {
  DosResult folder = dos_.attributes(folder_);
  if (!folder.ok()) {
    // A new folder: the scratch folder becomes it in one step.
    if (!dos_.rename(scratch_, folder_).ok()) return "Unable to create folder " + folder_;
    // The scratch name is gone after the rename, so the destructor must find nothing to delete.
    scratchMade_ = false;
    written_.clear();
    return {};
  }
  if (!(folder.value & fileAttribute::directory)) {
    return folder_ + " is not a folder";
  }
  // Nothing moves until every file can take its place.
  for (const std::string& name : written_) {
    // A missing name is fine; a directory or read-only file of that name stops the commit.
    DosResult existing = dos_.attributes(inFolder(name));
    if (existing.ok() && (existing.value & (fileAttribute::directory | fileAttribute::readOnly)))
      return "Unable to replace " + inFolder(name);
  }
  for (const std::string& name : written_)
    if (!dos_.RenameReplacing(inScratch(name), inFolder(name)).ok())
      return "Unable to replace " + inFolder(name);
  written_.clear();
  discard();
  return {};
}

void SiteFolder::discard() {
  // Files go first, since DOS removes only an empty directory.
  for (const std::string& name : written_) dos_.remove(inScratch(name));
  written_.clear();
  if (scratchMade_) dos_.removeDirectory(scratch_);
  scratchMade_ = false;
}

}  // namespace quillo::web
