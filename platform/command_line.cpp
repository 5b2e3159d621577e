/*
 * Copies the text after a program's name from PC memory into the caller's buffer. readCommandLine
 * reads the prefix tail first, and any length byte but 127 makes that the answer. With 127,
 * findCmdline searches the environment block, and its value counts only if it agrees with the
 * tail. A short buffer gets the beginning of the text, with the full length reported beside it.
 */
#include "platform/command_line.h"

namespace pc {

namespace {

constexpr uint16_t kTailLength = 0x80, kTail = 0x81, kEnvironmentAt = 0x2C;
constexpr size_t kTailCapacity = 126;
constexpr uint32_t kEnvironmentLimit = 0x8000;
constexpr char kCmdline[] = "CMDLINE=";

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// A byte of the environment block, as a flat offset.
struct Environment {
  const Memory& memory;
  uint16_t segment;
  char at(uint32_t offset) const {
    // Offset 0x123 in segment 0x2000 is read at 2012:0003.
    return char(memory.byte(uint16_t(segment + (offset >> 4)), uint16_t(offset & 0x0F)));
  }
};

// Where the value of CMDLINE begins, when the block has it.
bool findCmdline(const Environment& env, uint32_t& value) {
  uint32_t at = 0;
  while (at < kEnvironmentLimit && env.at(at) != '\0') {
    uint32_t k = 0;
    while (kCmdline[k] && at + k < kEnvironmentLimit && env.at(at + k) == kCmdline[k]) ++k;
    if (!kCmdline[k]) {
      value = at + k;
      return true;
    }
    while (at < kEnvironmentLimit && env.at(at) != '\0') ++at;
    // Steps over the terminating NUL; another NUL right there is an empty string, which ends the
    // block.
    ++at;
  }
  return false;
}

}  // namespace

CommandLineText readCommandLine(const Memory& memory, uint16_t psp, std::span<char> out) {
  CommandLineText text;
  char tail[kTailCapacity + 1];
  const uint8_t mark = memory.byte(psp, kTailLength);
  size_t tailLength = mark < kTailCapacity ? mark : kTailCapacity;
  for (size_t i = 0; i < tailLength; ++i) {
    tail[i] = char(memory.byte(psp, uint16_t(kTail + i)));
    // Lowering the bound ends the loop and leaves the carriage return out of the text.
    if (tail[i] == '\r') tailLength = i;
  }
  if (mark != kLongTailMark) {
    text.full = tailLength;
    text.length = tailLength < out.size() ? tailLength : out.size();
    for (size_t i = 0; i < text.length; ++i) out[i] = tail[i];
    if (text.length < text.full) text.status = CommandLineRead::tooLong;
    return text;
  }

  const Environment env{memory, memory.word(psp, kEnvironmentAt)};
  uint32_t at = 0;
  if (env.segment == 0 || !findCmdline(env, at)) {
    text.status = CommandLineRead::missing;
    return text;
  }
  while (at < kEnvironmentLimit && env.at(at) != '\0' && !isBlank(env.at(at))) ++at;  // the name
  uint32_t end = at;
  while (end < kEnvironmentLimit && env.at(end) != '\0') ++end;
  // The variable must go with this tail: its text begins with the tail's.
  uint32_t from = at;
  size_t skip = 0;
  while (from < end && isBlank(env.at(from))) ++from;
  while (skip < tailLength && isBlank(tail[skip])) ++skip;
  // Leading blanks are skipped for this comparison only, so a tail of nothing but blanks agrees
  // with any value.
  for (size_t i = skip; i < tailLength; ++i) {
    if (from + (i - skip) >= end || env.at(from + uint32_t(i - skip)) != tail[i]) {
      text.status = CommandLineRead::missing;
      return text;
    }
  }
  // Counted from the end of the name, blanks included: "PROG /A" gives " /A", length 3.
  text.full = end - at;
  text.length = text.full < out.size() ? text.full : out.size();
  for (size_t i = 0; i < text.length; ++i) out[i] = env.at(at + uint32_t(i));
  if (text.length < text.full) text.status = CommandLineRead::tooLong;
  return text;
}

}  // namespace pc
