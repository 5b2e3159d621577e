/*
 * Opens, reads and closes the help file through DOS, where each function sets up its own scratch
 * memory and file access for the one call, so only the handle is kept between calls.
 */
#include "quillo/viewer/help_file_io.h"

#include "quillo/compiler/helpfile.h"
#include "quillo/files/dos_files.h"

namespace quillo::viewer {

namespace {

// Room for a whole page in one transfer.
constexpr uint16_t kTransfer = hlp::viewerPageBuffer + hlp::pageEndSize;

}  // namespace

bool OpenHelpHandle(std::string_view name, uint16_t& handle) {
  DosScratch scratch(DosFiles::ScratchBytes(0), DosScratch::Source::dosOrProgramBlock);
  DosFiles files(scratch);
  if (!files.Usable()) return false;
  DosResult opened = files.open(name);
  if (!opened.ok()) return false;
  handle = opened.value;
  return true;
}

void CloseHelpHandle(uint16_t handle) {
  DosScratch scratch(DosFiles::ScratchBytes(0), DosScratch::Source::dosOrProgramBlock);
  DosFiles files(scratch);
  if (files.Usable()) files.close(handle);
}

bool ReadAt(uint16_t handle, uint32_t offset, std::span<uint8_t> into) {
  DosScratch scratch(DosFiles::ScratchBytes(kTransfer), DosScratch::Source::dosOrProgramBlock);
  DosFiles files(scratch);
  if (!files.Usable() || files.TransferSize() == 0) return false;
  if (!files.seek(handle, offset).ok()) return false;
  DosResult got = files.read(handle, into);
  // A read that reaches the end of the file can succeed with fewer bytes, so the count is compared
  // as well as the status.
  return got.ok() && got.value == into.size();
}

}  // namespace quillo::viewer
