/*
 * Runs the DOS calls for open, seek, read and close around one shared result code. File names pass
 * through the start of the work area and file data through the rest, because DOS needs both in PC
 * memory. A caller can therefore run a whole sequence of steps and call fileErrorCheck once at its
 * end, which reports the failure and clears the code for the next sequence.
 */
#include "loader/file_check.h"

#include <algorithm>
#include <array>

#include "loader/console.h"
#include "loader/machine.h"
#include "platform/text.h"

namespace mirtax {

namespace {

constexpr uint16_t kNameOffset = 0x0000;
constexpr uint16_t kNameBytes = 0x0100;
constexpr uint16_t kTransferOffset = kNameBytes;
// 0x1100 - 0x0100 leaves 0x1000, so one DOS read brings at most 4096 bytes.
constexpr uint16_t kTransferBytes = workAreaBytes - kNameBytes;

uint8_t result = fileResult::ok;

// Runs a DOS call; a failure becomes the pending result code.
bool dos(pc::Regs& r) {
  machine().interrupt(0x21, r);
  if (!r.carry()) return true;
  setFileResult(fileResultOf(r.ax));
  return false;
}

bool failedBefore() {
  return result != fileResult::ok;
}

void putName(std::string_view name) {
  pc::FarPtr area = workArea();
  // A name is cut to 255 characters so that its closing zero byte stays inside the name area.
  size_t n = std::min<size_t>(name.size(), kNameBytes - 1);
  for (size_t i = 0; i < n; ++i)
    machine().memory().setByte(area.segment, uint16_t(area.offset + kNameOffset + i),
                               uint8_t(name[i]));
  machine().memory().setByte(area.segment, uint16_t(area.offset + kNameOffset + n), 0);
}

// Seeks with 42h; false after a failure, else the new position is set.
bool dosSeek(LoaderFile file, uint8_t method, uint32_t offset, uint32_t& position) {
  pc::Regs r;
  r.setAh(0x42);
  r.setAl(method);
  r.bx = file.handle;
  r.cx = uint16_t(offset >> 16);
  r.dx = uint16_t(offset);
  if (!dos(r)) return false;
  position = (uint32_t(r.dx) << 16) | r.ax;
  return true;
}

}  // namespace

uint8_t pendingFileResult() {
  return result;
}

uint8_t takeFileResult() {
  uint8_t code = result;
  result = fileResult::ok;
  return code;
}

void setFileResult(uint8_t code) {
  // A later code cannot replace a pending one, and passing ok does not clear it; takeFileResult
  // does that.
  if (result == fileResult::ok) result = code;
}

uint8_t fileResultOf(uint16_t dosError) {
  switch (dosError) {
    case 0x02:  // file not found
    case 0x03:  // path not found
      return fileResult::notFound;
    case 0x04:
      return fileResult::tooManyFiles;
    case 0x06:  // the handle is no longer valid
      return fileResult::disappeared;
    default:
      // Other DOS errors keep their own number: error 5 is later shown as "DOS file error   5
      // occurred".
      return uint8_t(dosError);
  }
}

LoaderFile openForReading(std::string_view name) {
  if (failedBefore()) return {};
  putName(name);
  pc::Regs r;
  r.ax = 0x3D00;
  r.ds = workArea().segment;
  r.dx = uint16_t(workArea().offset + kNameOffset);
  if (!dos(r)) return {};
  return {r.ax};
}

void seekTo(LoaderFile file, uint32_t offset) {
  if (failedBefore()) return;
  if (file.handle == 0) {
    setFileResult(fileResult::disappeared);
    return;
  }
  uint32_t size = 0, ignored = 0;
  // Method 2 with offset 0 returns the file's size. The comparison is needed because DOS itself
  // accepts a position past the end; an offset equal to the size is allowed.
  if (!dosSeek(file, 2, 0, size)) return;
  if (offset > size) {
    setFileResult(fileResult::seekBeyondEnd);
    return;
  }
  dosSeek(file, 0, offset, ignored);
}

size_t readBytes(LoaderFile file, uint8_t* into, size_t count, bool exact) {
  if (failedBefore()) return 0;
  if (file.handle == 0) {
    setFileResult(fileResult::disappeared);
    return 0;
  }
  pc::FarPtr area = workArea();
  size_t done = 0;
  while (done < count) {
    uint16_t chunk = uint16_t(std::min<size_t>(count - done, kTransferBytes));
    pc::Regs r;
    r.setAh(0x3F);
    r.bx = file.handle;
    r.cx = chunk;
    r.ds = area.segment;
    r.dx = uint16_t(area.offset + kTransferOffset);
    if (!dos(r)) return done;
    // The minimum keeps the copy within the caller's buffer whatever count comes back in AX.
    uint16_t got = std::min(r.ax, chunk);
    machine().memory().read(area.segment, uint16_t(area.offset + kTransferOffset), into + done,
                            got);
    done += got;
    // A short chunk means the end of the file. A count of 5000 is read as 4096 and then 904 bytes.
    if (got < chunk) break;
  }
  if (exact && done < count) setFileResult(fileResult::unexpectedEnd);
  return done;
}

void closeFile(LoaderFile& file) {
  if (file.handle == 0) return;
  pc::Regs r;
  r.setAh(0x3E);
  r.bx = file.handle;
  // Cleared before the call, so a close that fails is not tried again.
  file.handle = 0;
  if (failedBefore()) {
    machine().interrupt(0x21, r);  // keep the first failure
    return;
  }
  dos(r);
}

bool fileErrorCheck(std::string_view fileName) {
  moveCursor(1, 1);
  // Taking the code also lets the next file steps run again.
  uint8_t code = takeFileResult();
  if (code == fileResult::ok) return false;
  pc::Line message;
  switch (code) {
    case fileResult::notFound:
      message.assign(fileName);
      message.append(" Not found");
      break;
    case fileResult::seekBeyondEnd:
    case fileResult::unexpectedEnd:
      message.assign(fileName);
      message.append(" Corrupted. Unexpected EOF");
      break;
    case fileResult::tooManyFiles:
      message.assign("Too many files open. Adjust CONFIG.SYS");
      break;
    case fileResult::disappeared:
      message.assign(fileName);
      message.append(" disappeared");
      break;
    default: {
      message.assign("DOS file error ");
      std::array<char, 3> digits{' ', ' ', ' '};
      unsigned value = code;
      // Digits fill from the right and unused places stay blank, so 5 becomes "  5".
      for (size_t i = digits.size(); i-- > 0 && value != 0; value /= 10)
        digits[i] = char('0' + value % 10);
      message.append(std::string_view(digits.data(), digits.size()));
      message.append(" occurred");
    }
  }
  writeLine(message);
  return true;
}

}  // namespace mirtax
