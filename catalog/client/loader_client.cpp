/*
 * Queues screen loader commands and text in one buffer and writes them out together, so they
 * arrive in the order queued. Answers return by two ways: through shared memory, read after
 * settle() has seen the reply to a position request queued behind the commands, or as typed keys
 * for a menu. A query therefore clears the result area, sends, settles and then reads.
 */
#include "catalog/client/loader_client.h"

#include <cstdio>
#include <cstring>

#include "catalog/client/keys.h"
#include "platform/host/process_environment.h"
#include "platform/host/shared_memory.h"
#include "platform/host/tty.h"

namespace catalog::client {

namespace {

constexpr size_t kMemoryBytes = 0x100000;
// 40h * 16 + F0h = 4F0h as an offset into the shared memory.
constexpr size_t kResultArea = 0x4F0;  // 0040h:00F0h
constexpr size_t kResultBytes = 16;
constexpr size_t kBlockBytes = 0x10000;
constexpr int kWriteTimeoutMs = 30000;

}  // namespace

std::unique_ptr<LoaderClient> LoaderClient::fromEnvironment(KeyInput& keys, int outFd) {
  auto path = pc::host::environmentVariable("PCHOST_MEMORY");
  if (!path || path->empty()) return nullptr;
  std::unique_ptr<pc::host::SharedMemory> memory;
  try {
    memory = std::make_unique<pc::host::SharedMemory>(*path, kMemoryBytes);
  } catch (...) {
    return nullptr;
  }
  if (!memory->data()) return nullptr;
  uint16_t segment = 0;
  // Read as hexadecimal. Without the variable the segment stays 0, which placeImage() refuses.
  if (auto text = pc::host::environmentVariable("PCHOST_SEGMENT"))
    segment = uint16_t(std::strtoul(text->c_str(), nullptr, 16));
  return std::unique_ptr<LoaderClient>(new LoaderClient(keys, outFd, std::move(memory), segment));
}

LoaderClient::LoaderClient(KeyInput& keys, int outFd,
                           std::unique_ptr<pc::host::SharedMemory> memory, uint16_t segment)
    : keys_(keys), outFd_(outFd), memory_(std::move(memory)), segment_(segment) {}

LoaderClient::~LoaderClient() {
  flush();
}

void LoaderClient::send(std::string_view command) {
  // "VIDEO CARD" goes out as 13 bytes: two of FFh, the ten letters and "/". The limit applies to
  // the command without this frame.
  pending_ += "\xff\xff";
  pending_ += command.substr(0, kCommandLimit);
  pending_ += '/';
}

void LoaderClient::write(std::string_view text) {
  pending_ += text;
}

bool LoaderClient::flush() {
  if (pending_.empty()) return true;
  bool ok = pc::tty::writeAll(outFd_, pending_, kWriteTimeoutMs);
  // Emptied even after a failed write, so nothing is sent twice.
  pending_.clear();
  return ok;
}

bool LoaderClient::settle(int timeoutMs) {
  write("\x1b[6n");
  if (!flush()) return false;
  return keys_.waitForPositionReport(timeoutMs);
}

ResultArea LoaderClient::result() const {
  const uint8_t* area = memory_->data() + kResultArea;
  ResultArea answer;
  answer.number = area[0];
  // Byte 0 is the number, byte 1 the text length. The length is capped at 14, what remains of the
  // 16 bytes.
  size_t length = area[1] <= kResultBytes - 2 ? area[1] : kResultBytes - 2;
  answer.text.assign(reinterpret_cast<const char*>(area + 2), length);
  return answer;
}

void LoaderClient::clearResult() {
  std::memset(memory_->data() + kResultArea, 0, kResultBytes);
}

bool LoaderClient::present() {
  // Cleared first, or an earlier answer could pass for a new one.
  clearResult();
  send("ARE YOU THERE");
  if (!settle()) return false;
  return result().text.rfind("MIRTAX", 0) == 0;
}

Adapter LoaderClient::videoCard() {
  clearResult();
  send("VIDEO CARD");
  if (!settle()) return Adapter::unknown;
  // Byte 0 is the first letter of the kind: M, C or E.
  switch (result().number) {
    case 'M':
      return Adapter::mono;
    case 'C':
      return Adapter::cga;
    case 'E':
      return Adapter::ega;
    default:
      return Adapter::unknown;
  }
}

std::string LoaderClient::menuChoice(std::string_view screenCommand) {
  send(screenCommand);
  flush();
  std::string answer;
  for (;;) {
    uint16_t key = keys_.readKey();
    // When the input ends, letters already collected are dropped, so a half-typed answer is not
    // taken as a choice.
    if (key == 0) return "";
    if (keys::isChar(key, keys::kEnter)) return answer;
    if (!keys::extended(key)) answer += char(keys::character(key));
  }
}

bool LoaderClient::placeImage(std::span<const uint8_t> image) {
  // An image may have at most 10000h - 100h = 65280 bytes, so it ends within the block.
  if (segment_ == 0 || image.size() > kBlockBytes - kImageOffset) return false;
  uint8_t* block = memory_->data() + size_t(segment_) * 16 + kImageOffset;
  // The whole 64 KB block must fit in the megabyte, so F000h is the highest segment accepted.
  if (size_t(segment_) * 16 + kBlockBytes > kMemoryBytes) return false;
  std::memcpy(block, image.data(), image.size());
  return true;
}

std::string LoaderClient::fromCommand() const {
  char text[32];
  // Segment 2000h gives "FROM $2000,256": the segment in hexadecimal, the offset in decimal.
  std::snprintf(text, sizeof text, "FROM $%04X,%u", unsigned(segment_), unsigned(kImageOffset));
  return text;
}

}  // namespace catalog::client
