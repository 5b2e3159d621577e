// Little-endian numbers in byte buffers: plain readers and writers over
// pointers, checked ones over spans, and a reader for untrusted files that
// reports running past the end instead of reading beyond it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pc::le {

// --- Over pointers: the caller vouches for the bytes being there ---
inline uint16_t read16(const uint8_t* p) {
  return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t read32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void write16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void write32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// --- Over spans: nothing (or false) when the number does not fit ---
inline bool fits(size_t size, size_t offset, size_t width) {
  return offset <= size && width <= size - offset;
}
inline std::optional<uint16_t> read16(std::span<const uint8_t> bytes, size_t offset) {
  if (!fits(bytes.size(), offset, 2)) return std::nullopt;
  return read16(bytes.data() + offset);
}
inline std::optional<uint32_t> read32(std::span<const uint8_t> bytes, size_t offset) {
  if (!fits(bytes.size(), offset, 4)) return std::nullopt;
  return read32(bytes.data() + offset);
}
inline bool write16(std::span<uint8_t> bytes, size_t offset, uint16_t v) {
  if (!fits(bytes.size(), offset, 2)) return false;
  write16(bytes.data() + offset, v);
  return true;
}
inline bool write32(std::span<uint8_t> bytes, size_t offset, uint32_t v) {
  if (!fits(bytes.size(), offset, 4)) return false;
  write32(bytes.data() + offset, v);
  return true;
}

// --- Growing a buffer, for file writers ---
inline void append8(std::vector<uint8_t>& out, uint8_t v) {
  out.push_back(v);
}
inline void append16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void append32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Reads numbers and byte runs one after the other. A read that would run past
// the end reads nothing, returns 0 (or an empty run), leaves the position
// where it was and marks the reader failed. The mark stays and every later
// read fails too, so a parser can read a whole record and check ok() once.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return !failed_; }
  bool failed() const { return failed_; }
  size_t position() const { return pos_; }
  size_t size() const { return bytes_.size(); }
  size_t remaining() const { return bytes_.size() - pos_; }
  bool atEnd() const { return pos_ == bytes_.size(); }

  uint8_t u8() {
    if (!take(1)) return 0;
    return bytes_[pos_ - 1];
  }
  uint16_t u16() {
    if (!take(2)) return 0;
    return read16(bytes_.data() + pos_ - 2);
  }
  uint32_t u32() {
    if (!take(4)) return 0;
    return read32(bytes_.data() + pos_ - 4);
  }
  std::span<const uint8_t> bytes(size_t n) {
    if (!take(n)) return {};
    return bytes_.subspan(pos_ - n, n);
  }
  std::string_view chars(size_t n) {
    auto run = bytes(n);
    return {reinterpret_cast<const char*>(run.data()), run.size()};
  }
  void skip(size_t n) { take(n); }
  // Moves to an absolute position; past the end fails and stays put.
  void seek(size_t pos) {
    if (pos > bytes_.size()) {
      failed_ = true;
      return;
    }
    pos_ = pos;
  }

 private:
  bool take(size_t n) {
    if (failed_ || !fits(bytes_.size(), pos_, n)) {
      failed_ = true;
      return false;
    }
    pos_ += n;
    return true;
  }

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace pc::le
