// DOS memory blocks: the memory control block chain from layout::firstBlock
// to layout::memoryTop. Each block is preceded by a one-paragraph control
// block: "M" (or "Z" for the last) at 0, the owner's prefix at 1 (0 for a
// free block), the size in paragraphs at 3 and the owner's name at 8.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

class Memory;

namespace mcb {
constexpr uint16_t signature = 0, owner = 1, size = 3, name = 8;
constexpr uint8_t middle = 'M', last = 'Z';
}  // namespace mcb

class MemoryArena {
 public:
  MemoryArena(Memory& memory, uint16_t first, uint16_t top);

  // One free block from first to top.
  void reset();

  // Segments are those of the blocks (one paragraph after their control block).
  // First fit; nothing when no free block is large enough.
  std::optional<uint16_t> allocate(uint16_t paragraphs, uint16_t owner);
  uint16_t release(uint16_t segment);  // DOS error or 0
  // DOS error or 0; on notEnoughMemory `largest` is the most the block could have.
  uint16_t resize(uint16_t segment, uint16_t paragraphs, uint16_t* largest = nullptr);
  uint16_t largestFree() const;
  // Frees every block of an owner.
  void releaseOwnedBy(uint16_t owner);

  uint16_t ownerOf(uint16_t segment) const;
  void setOwner(uint16_t segment, uint16_t owner);
  uint16_t sizeOf(uint16_t segment) const;
  void setName(uint16_t segment, std::string_view name);
  // Every control block has its signature and the last one ends at the top.
  bool intact() const;

 private:
  // The control block of `segment` when it is on the chain; the error number
  // (invalidBlock, mcbDestroyed) otherwise.
  struct Found {
    uint16_t mcb = 0;
    uint16_t error = 0;
  };
  Found find(uint16_t segment) const;
  // Joins a free block with the free blocks that follow it.
  void absorbFollowingFree(uint16_t mcb);
  void mergeAllFree();

  uint8_t signatureAt(uint16_t mcb) const;
  uint16_t ownerAt(uint16_t mcb) const;
  uint16_t sizeAt(uint16_t mcb) const;
  void write(uint16_t mcb, uint8_t signature, uint16_t owner, uint16_t size);
  // The control block after `mcb`, or nothing after the last.
  std::optional<uint16_t> next(uint16_t mcb) const;

  Memory& memory_;
  uint16_t first_, top_;
};

}  // namespace pc
