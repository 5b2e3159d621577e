/*
 * Turns file, directory and memory requests into int 21h calls and their carry flag into results.
 * DOS can only reach PC memory, so names and host data are first copied into a DosScratch area:
 * DosFiles puts names in the slots at its front and moves data through the space behind them. Most
 * file operations go through NameCall or RenameCall, which place the names, and then through
 * `call`, which raises the interrupt and builds the DosResult. A later call reuses the same slots
 * and transfer area, so their contents hold for one operation. The scratch must outlive the
 * DosFiles that refers to it.
 */
#include "quillo/files/dos_files.h"

#include <algorithm>
#include <vector>

#include "platform/command_line.h"
#include "platform/pc.h"
#include "quillo/files/dos_errors.h"
#include "quillo/machine.h"

namespace quillo {

namespace {

// The program prefix takes 256 bytes, which is 16 paragraphs.
constexpr uint16_t kPrefixParagraphs = 0x10;
// The size of the record that find-first writes to the disk transfer area.
constexpr uint16_t kFindDataBytes = 43;
constexpr uint16_t kFindAttributes = fileAttribute::directory;
constexpr uint16_t kStandardOutputScratch = 512;
constexpr size_t kCommandLineLimit = 0x8000;

uint16_t paragraphsFor(uint32_t bytes) {
  // Rounds up to whole paragraphs: 299 bytes give 314 / 16 = 19. The 32-bit parameter keeps the +
  // 15 from wrapping.
  return uint16_t((bytes + 15) / 16);
}

// The paragraphs of the memory block at `segment`, from its control block.
uint16_t blockParagraphs(uint16_t segment) {
  // DOS keeps a control block in the paragraph just below each memory block; its word at offset 3
  // is the block's size.
  return Machine().memory().word(uint16_t(segment - 1), 3);
}

// The current program's prefix segment (62h).
uint16_t programPrefix() {
  pc::Regs r;
  r.ax = 0x6200;
  Int21(r);
  return r.bx;
}

}  // namespace

std::optional<uint16_t> AllocateBlock(uint16_t paragraphs) {
  pc::Regs r;
  r.ax = 0x4800;
  r.bx = paragraphs;
  Int21(r);
  if (r.carry()) return std::nullopt;
  return r.ax;
}

void ReleaseBlock(uint16_t segment) {
  pc::Regs r;
  r.ax = 0x4900;
  r.es = segment;
  Int21(r);
}

uint16_t LargestFreeBlock() {
  pc::Regs r;
  r.ax = 0x4800;
  r.bx = 0xFFFF;  // never there: DOS answers with the largest block it has
  Int21(r);
  // Failure is the expected outcome here, with the size in BX. Should the request succeed, the
  // block is given back at once.
  if (r.carry()) return r.bx;
  ReleaseBlock(r.ax);
  return 0xFFFF;
}

uint16_t KeepProgramBlock(uint16_t paragraphs) {
  pc::Regs r;
  r.ax = 0x4A00;
  r.es = programPrefix();
  r.bx = paragraphs;
  Int21(r);
  return r.carry() ? r.ax : 0;
}

uint8_t currentDrive() {
  pc::Regs r;
  r.ax = 0x1900;
  Int21(r);
  return r.al();
}

std::optional<std::string> CommandTail() {
  // The buffer is made at full size for the reader to fill, then cut to the length it reports.
  std::string line(kCommandLineLimit, '\0');
  const pc::CommandLineText read = pc::readCommandLine(Machine().memory(), programPrefix(), line);
  if (read.status != pc::CommandLineRead::ok) return std::nullopt;
  line.resize(read.length);
  return line;
}

std::string ProgramPath() {
  const pc::Memory& memory = Machine().memory();
  // The prefix holds the environment's segment at offset 2Ch; 0 means there is none.
  const uint16_t environment = memory.word(programPrefix(), 0x2C);
  if (environment == 0) return {};
  // The strings, each ended by a zero byte, end with an empty one; a count
  // word and the program's name follow.
  constexpr uint16_t kLimit = 0x7FF0;
  // With "A=1", "B=2" and the closing empty string, `at` goes 0, 4, 8 and stops on the zero at 8.
  // The count word is then at 9 and the name at 11. kLimit ends the walk if no empty string turns
  // up.
  uint16_t at = 0;
  while (at < kLimit && memory.byte(environment, at) != 0) {
    while (at < kLimit && memory.byte(environment, at) != 0) ++at;
    ++at;
  }
  if (at >= kLimit || memory.word(environment, uint16_t(at + 1)) == 0) return {};
  std::string path;
  for (uint16_t i = uint16_t(at + 3); i < kLimit + 0x0F; ++i) {
    const char c = char(memory.byte(environment, i));
    if (c == '\0') break;
    path += c;
  }
  return path;
}

void WriteStandardOutput(std::string_view text) {
  // No names are needed here, so the whole scratch serves as the buffer, from its first byte.
  DosScratch scratch(kStandardOutputScratch, DosScratch::Source::dos);
  if (!scratch.Usable()) return;
  DosFiles dos(scratch);
  while (!text.empty()) {
    // The minimum is taken in size_t before narrowing, so a text longer than 65535 bytes still
    // gives a chunk of 512.
    auto n = uint16_t(std::min<size_t>(text.size(), scratch.bytes()));
    Machine().memory().write(scratch.Area().segment, scratch.Area().offset, text.data(), n);
    DosResult put = dos.write(1, scratch.Area(), n);
    // A write that succeeds but takes nothing would repeat forever, so it ends the output like an
    // error. The caller is not told of either.
    if (!put.ok() || put.value == 0) return;
    text.remove_prefix(std::min<size_t>(put.value, n));
  }
}

bool nameExists(std::string_view name) {
  if (name.empty() || name.find_first_of("*?") != std::string_view::npos) return false;
  // PutName would cut a longer name, and the test would then answer for a different one.
  if (name.size() >= DosFiles::nameSize) return false;
  DosScratch scratch(DosFiles::ScratchBytes(kFindDataBytes), DosScratch::Source::dos);
  if (!scratch.Usable()) return false;
  DosFiles dos(scratch);
  // The two tests complete each other: opening also reaches hidden files, which find-first passes
  // over with this attribute mask, and find-first sees directories, which do not open as files.
  return dos.opens(name) || dos.Found(name);
}

// When neither source has room, bytes_ stays 0 and Usable() is false; callers must ask before
// using the area.
DosScratch::DosScratch(uint16_t bytes, Source source) {
  uint16_t paragraphs = paragraphsFor(bytes);
  if (std::optional<uint16_t> segment = AllocateBlock(paragraphs)) {
    area_ = {*segment, 0};
    bytes_ = bytes;
    allocated_ = true;
    return;
  }
  if (source != Source::dosOrProgramBlock) return;
  const uint16_t prefix = programPrefix();
  // The block must hold the prefix and the scratch together. allocated_ stays false on this path,
  // so the destructor does not free the program's own memory.
  if (prefix != 0 && blockParagraphs(prefix) >= kPrefixParagraphs + paragraphs) {
    area_ = {uint16_t(prefix + kPrefixParagraphs), 0};
    bytes_ = bytes;
  }
}

DosScratch::~DosScratch() {
  pc::Pc::StopHold hold(Machine());
  if (allocated_) ReleaseBlock(area_.segment);
}

pc::FarPtr DosFiles::TransferArea() const {
  pc::FarPtr at = scratch_.Area();
  // The transfer area begins at byte 256 of the scratch, behind two slots of 128 bytes.
  return {at.segment, uint16_t(at.offset + namesBytes)};
}

uint16_t DosFiles::TransferSize() const {
  // A scratch too small for the name slots gives 0 here instead of a wrapped difference.
  return scratch_.bytes() > namesBytes ? uint16_t(scratch_.bytes() - namesBytes) : 0;
}

pc::FarPtr DosFiles::PutName(int slot, std::string_view text) {
  pc::FarPtr at = scratch_.Area();
  auto offset = uint16_t(at.offset + slot * nameSize);
  // Longer names are cut to 127 characters to leave room for the closing zero byte.
  size_t length = std::min<size_t>(text.size(), nameSize - 1);
  Machine().memory().write(at.segment, offset, text.data(), length);
  Machine().memory().setByte(at.segment, uint16_t(offset + length), 0);
  return {at.segment, offset};
}

// `r` is updated in place, so callers can read further answers, such as DX or CX, after the call.
DosResult DosFiles::call(pc::Regs& r) {
  Int21(r);
  // A carry with AX 0 is reported as error 1; otherwise ok() would take the failure for a success.
  if (r.carry()) return {r.ax, r.ax ? r.ax : uint16_t(1)};
  return {r.ax, 0};
}

DosResult DosFiles::open(std::string_view name, uint8_t access) {
  return NameCall(uint16_t(0x3D00 | access), name);
}

DosResult DosFiles::create(std::string_view name) {
  return NameCall(0x3C00, name);
}

DosResult DosFiles::createNew(std::string_view name) {
  return NameCall(0x5B00, name);
}

DosResult DosFiles::read(uint16_t handle, pc::FarPtr buffer, uint16_t count) {
  pc::Regs r;
  r.ax = 0x3F00;
  r.bx = handle, r.cx = count;
  r.ds = buffer.segment, r.dx = buffer.offset;
  return call(r);
}

DosResult DosFiles::write(uint16_t handle, pc::FarPtr buffer, uint16_t count) {
  pc::Regs r;
  r.ax = 0x4000;
  r.bx = handle, r.cx = count;
  r.ds = buffer.segment, r.dx = buffer.offset;
  return call(r);
}

// With 512 bytes of transfer space, 600 bytes are read as 512 and 88. On an error the count is
// lost, though earlier pieces are already in `into`.
DosResult DosFiles::read(uint16_t handle, std::span<uint8_t> into) {
  pc::FarPtr transfer = TransferArea();
  size_t done = 0;
  while (done < into.size()) {
    auto want = uint16_t(std::min<size_t>(into.size() - done, TransferSize()));
    DosResult got = read(handle, transfer, want);
    if (!got.ok()) return got;
    Machine().memory().read(transfer.segment, transfer.offset, into.data() + done, got.value);
    done += got.value;
    // A piece shorter than asked for means that no more data is there now, so the loop ends with
    // what it has.
    if (got.value < want) break;
  }
  return {uint16_t(done), 0};
}

DosResult DosFiles::write(uint16_t handle, std::span<const uint8_t> bytes) {
  pc::FarPtr transfer = TransferArea();
  size_t done = 0;
  while (done < bytes.size()) {
    auto count = uint16_t(std::min<size_t>(bytes.size() - done, TransferSize()));
    Machine().memory().write(transfer.segment, transfer.offset, bytes.data() + done, count);
    DosResult put = write(handle, transfer, count);
    if (!put.ok()) return put;
    // DOS reports a full disk as a successful write with a short count. It becomes an error here,
    // with the bytes that did go out as the value.
    if (put.value < count) return {uint16_t(done + put.value), kDiskFull};
    done += count;
  }
  return {uint16_t(done), 0};
}

DosResult DosFiles::seek(uint16_t handle, uint32_t offset) {
  pc::Regs r;
  r.ax = 0x4200;
  r.bx = handle;
  // CX takes the high half and DX the low half: 0x12345 gives CX = 1 and DX = 0x2345.
  r.cx = uint16_t(offset >> 16);
  r.dx = uint16_t(offset);
  return call(r);
}

DosResult DosFiles::close(uint16_t handle) {
  pc::Regs r;
  r.ax = 0x3E00;
  r.bx = handle;
  return call(r);
}

std::optional<uint32_t> DosFiles::size(uint16_t handle) {
  pc::Regs r;
  r.ax = 0x4202;  // to the end: DX:AX is the size
  r.bx = handle;
  if (!call(r).ok()) return std::nullopt;
  uint32_t bytes = (uint32_t(r.dx) << 16) | r.ax;
  // The query has moved the position to the end. If it cannot be set back, no size is returned,
  // since a following read would find nothing.
  if (!seek(handle, 0).ok()) return std::nullopt;
  return bytes;
}

DosResult DosFiles::remove(std::string_view name) {
  return NameCall(0x4100, name);
}

DosResult DosFiles::makeDirectory(std::string_view name) {
  return NameCall(0x3900, name);
}

DosResult DosFiles::removeDirectory(std::string_view name) {
  return NameCall(0x3A00, name);
}

DosResult DosFiles::NameCall(uint16_t ax, std::string_view name) {
  // For the two create calls CX is the new file's attribute word, so its 0 makes an ordinary file.
  pc::FarPtr at = PutName(0, name);
  pc::Regs r;
  r.ax = ax;
  r.ds = at.segment, r.dx = at.offset;
  return call(r);
}

DosResult DosFiles::RenameCall(uint16_t function, std::string_view from, std::string_view to) {
  // Both names must be in PC memory at the same time, hence a slot for each.
  pc::FarPtr source = PutName(0, from);
  pc::FarPtr target = PutName(1, to);
  pc::Regs r;
  r.ax = function;
  r.ds = source.segment, r.dx = source.offset;
  r.es = target.segment, r.di = target.offset;
  return call(r);
}

DosResult DosFiles::rename(std::string_view from, std::string_view to) {
  return RenameCall(0x5600, from, to);
}

DosResult DosFiles::RenameReplacing(std::string_view from, std::string_view to) {
  return RenameCall(0x5601, from, to);
}

DosResult DosFiles::addName(std::string_view from, std::string_view to) {
  return RenameCall(0x5602, from, to);
}

DosResult DosFiles::commit(uint16_t handle) {
  pc::Regs r;
  r.ax = 0x6800;
  r.bx = handle;
  DosResult answer = call(r);
  // Translated so that callers test one code for a full disk, whether it shows up in a write or
  // only here.
  if (answer.error == dosError::diskFull) answer.error = kDiskFull;
  return answer;
}

DosResult DosFiles::attributes(std::string_view name) {
  pc::FarPtr at = PutName(0, name);
  pc::Regs r;
  r.ax = 0x4300;
  r.ds = at.segment, r.dx = at.offset;
  DosResult answer = call(r);
  // DOS returns the attributes in CX, while `call` fills the value from AX.
  if (answer.ok()) answer.value = r.cx;
  return answer;
}

bool DosFiles::opens(std::string_view name) {
  DosResult opened = open(name);
  if (!opened.ok()) return false;
  // Closed at once, or each test would use up one of the program's file handles.
  close(opened.value);
  return true;
}

bool DosFiles::Found(std::string_view name) {
  // DOS writes the find record without knowing how much room there is, so a short area is refused
  // beforehand.
  if (TransferSize() < kFindDataBytes) return false;
  pc::FarPtr at = PutName(0, name);
  pc::Regs find;
  find.ax = 0x4E00;
  find.cx = kFindAttributes;
  find.ds = at.segment, find.dx = at.offset;
  WithTransferArea(TransferArea(), [&] { Int21(find); });
  return !find.carry();
}

std::optional<std::string> DosFiles::currentDirectory(uint8_t drive) {
  pc::FarPtr at = scratch_.Area();
  pc::Regs r;
  r.ax = 0x4700;
  // This call counts drives from 1 = A, with 0 for the current one, so 0 (A) is passed as 1.
  r.dx = uint16_t(drive + 1);
  r.ds = at.segment, r.si = at.offset;
  if (!call(r).ok()) return std::nullopt;
  // The answer was written over the first name slot, not into the transfer area, so a scratch of
  // namesBytes is enough for this call.
  return Machine().memory().asciiz(at.segment, at.offset, 64);
}

}  // namespace quillo
