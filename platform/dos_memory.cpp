/*
 * Manages the chain of memory control blocks that lies inside the emulated memory itself, so
 * programs can read it and also overwrite it. No copy of the chain is kept: each operation walks
 * it again from the first block. Allocating, releasing and resizing therefore check the chain
 * before they change it. Blocks are split when too large, and free neighbours are joined again.
 */
#include "platform/dos_memory.h"

#include <algorithm>

#include "platform/dos.h"
#include "platform/memory.h"

namespace pc {

MemoryArena::MemoryArena(Memory& memory, uint16_t first, uint16_t top)
    : memory_(memory), first_(first), top_(top) {}

void MemoryArena::reset() {
  // The size leaves out the control block's own paragraph: from 1000h to A000h it is 8FFFh.
  write(first_, mcb::last, 0, uint16_t(top_ - first_ - 1));
  setName(uint16_t(first_ + 1), "");
}

uint8_t MemoryArena::signatureAt(uint16_t m) const {
  return memory_.byte(m, mcb::signature);
}
uint16_t MemoryArena::ownerAt(uint16_t m) const {
  return memory_.word(m, mcb::owner);
}
uint16_t MemoryArena::sizeAt(uint16_t m) const {
  return memory_.word(m, mcb::size);
}

void MemoryArena::write(uint16_t m, uint8_t signature, uint16_t owner, uint16_t size) {
  memory_.setByte(m, mcb::signature, signature);
  memory_.setWord(m, mcb::owner, owner);
  memory_.setWord(m, mcb::size, size);
}

std::optional<uint16_t> MemoryArena::next(uint16_t m) const {
  if (signatureAt(m) != mcb::middle) return std::nullopt;
  // Added in 32 bits, so that a damaged size cannot wrap round to a lower segment and send a walk
  // into a loop.
  uint32_t n = uint32_t(m) + 1 + sizeAt(m);
  if (n >= top_) return std::nullopt;
  return uint16_t(n);
}

// Each step moves up by at least one paragraph, so the walk ends even on damaged sizes. A middle
// block must end below the top, the last one exactly at it.
bool MemoryArena::intact() const {
  uint32_t m = first_;
  while (m < top_) {
    uint8_t sig = signatureAt(uint16_t(m));
    uint32_t end = m + 1 + sizeAt(uint16_t(m));
    if (sig == mcb::last) return end == top_;
    if (sig != mcb::middle || end >= top_) return false;
    m = end;
  }
  return false;
}

MemoryArena::Found MemoryArena::find(uint16_t segment) const {
  if (!intact()) return {0, doserr::mcbDestroyed};
  for (std::optional<uint16_t> m = first_; m; m = next(*m))
    if (uint16_t(*m + 1) == segment) return {*m, 0};
  return {0, doserr::invalidBlock};
}

void MemoryArena::absorbFollowingFree(uint16_t m) {
  while (ownerAt(m) == 0) {
    std::optional<uint16_t> n = next(m);
    if (!n || ownerAt(*n) != 0) return;
    // The joined block takes the signature of the one it swallows, so it becomes the last when
    // that was the last. Its size gains the swallowed control block too: 10 and 5 give 16.
    write(m, signatureAt(*n), 0, uint16_t(sizeAt(m) + 1 + sizeAt(*n)));
  }
}

void MemoryArena::mergeAllFree() {
  for (std::optional<uint16_t> m = first_; m; m = next(*m)) absorbFollowingFree(*m);
}

std::optional<uint16_t> MemoryArena::allocate(uint16_t paragraphs, uint16_t owner) {
  if (!intact()) return std::nullopt;
  mergeAllFree();
  for (std::optional<uint16_t> m = first_; m; m = next(*m)) {
    if (ownerAt(*m) != 0 || sizeAt(*m) < paragraphs) continue;
    uint16_t size = sizeAt(*m);
    if (size > paragraphs) {
      // The remainder is written first because it needs the old signature, which the next line
      // replaces. Taking 40 from 100 paragraphs leaves 59, as one goes to the new control block;
      // taking 99 leaves a free block of size 0.
      write(uint16_t(*m + 1 + paragraphs), signatureAt(*m), 0, uint16_t(size - paragraphs - 1));
      write(*m, mcb::middle, owner, paragraphs);
    } else {
      write(*m, signatureAt(*m), owner, size);
    }
    setName(uint16_t(*m + 1), "");
    return uint16_t(*m + 1);
  }
  return std::nullopt;
}

uint16_t MemoryArena::release(uint16_t segment) {
  Found found = find(segment);
  if (found.error) return found.error;
  if (ownerAt(found.mcb) == 0) return doserr::invalidBlock;  // already free
  write(found.mcb, signatureAt(found.mcb), 0, sizeAt(found.mcb));
  mergeAllFree();
  return 0;
}

uint16_t MemoryArena::resize(uint16_t segment, uint16_t paragraphs, uint16_t* largest) {
  Found found = find(segment);
  if (found.error) return found.error;
  uint16_t m = found.mcb;
  if (ownerAt(m) == 0) return doserr::invalidBlock;
  uint32_t available = sizeAt(m);
  for (std::optional<uint16_t> n = next(m); n && ownerAt(*n) == 0; n = next(*n))
    available += 1 + sizeAt(*n);
  // Nothing has been written so far, so a refused resize leaves the chain as it was. A block of 10
  // followed by free blocks of 5 and 3 could grow to 20.
  if (available < paragraphs) {
    if (largest) *largest = uint16_t(std::min<uint32_t>(available, 0xFFFF));
    return doserr::notEnoughMemory;
  }
  uint16_t owner = ownerAt(m);
  // Take in the free blocks behind, then give back what is not needed.
  for (std::optional<uint16_t> n = next(m); sizeAt(m) < paragraphs && n && ownerAt(*n) == 0;
       n = next(m))
    write(m, signatureAt(*n), owner, uint16_t(sizeAt(m) + 1 + sizeAt(*n)));
  uint16_t size = sizeAt(m);
  if (size > paragraphs) {
    uint16_t rest = uint16_t(m + 1 + paragraphs);
    write(rest, signatureAt(m), 0, uint16_t(size - paragraphs - 1));
    write(m, mcb::middle, owner, paragraphs);
    // After shrinking, the remainder may lie directly before a block that was already free.
    absorbFollowingFree(rest);
  }
  return 0;
}

uint16_t MemoryArena::largestFree() const {
  if (!intact()) return 0;
  uint32_t best = 0, run = 0;
  bool inRun = false;
  for (std::optional<uint16_t> m = first_; m; m = next(*m)) {
    if (ownerAt(*m) != 0) {
      inRun = false;
      continue;
    }
    // Neighbouring free blocks count as one, since allocate joins them before it searches.
    run = inRun ? run + 1 + sizeAt(*m) : sizeAt(*m);
    inRun = true;
    best = std::max(best, run);
  }
  return uint16_t(std::min<uint32_t>(best, 0xFFFF));
}

void MemoryArena::releaseOwnedBy(uint16_t owner) {
  if (owner == 0 || !intact()) return;
  for (std::optional<uint16_t> m = first_; m; m = next(*m))
    if (ownerAt(*m) == owner) write(*m, signatureAt(*m), 0, sizeAt(*m));
  mergeAllFree();
}

// Reads the paragraph before the segment without walking the chain, so the segment must be that of
// a real block.
uint16_t MemoryArena::ownerOf(uint16_t segment) const {
  return ownerAt(uint16_t(segment - 1));
}

void MemoryArena::setOwner(uint16_t segment, uint16_t owner) {
  memory_.setWord(uint16_t(segment - 1), mcb::owner, owner);
}

uint16_t MemoryArena::sizeOf(uint16_t segment) const {
  return sizeAt(uint16_t(segment - 1));
}

void MemoryArena::setName(uint16_t segment, std::string_view name) {
  uint16_t m = uint16_t(segment - 1);
  // Shorter names are filled up with zeros, which also clears an earlier name; longer ones are cut
  // at eight.
  for (uint16_t i = 0; i < 8; ++i)
    memory_.setByte(m, uint16_t(mcb::name + i), i < name.size() ? uint8_t(name[i]) : 0);
}

}  // namespace pc
