// A host program's side of the screen loader's command channel: commands on
// standard output between FFh FFh and "/", the device status report to wait
// until they have run, the result area and the program's own block in the
// PC's memory (PCHOST_MEMORY, PCHOST_SEGMENT), menu choices typed back on
// standard input.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "catalog/client/key_input.h"

namespace pc::host {
class SharedMemory;
}

namespace catalog::client {

struct ResultArea {
  uint8_t number = 0;
  std::string text;
};

enum class Adapter { ega, cga, mono, unknown };

class LoaderClient {
 public:
  // The PC's memory and the program's block from the environment; nothing
  // when the program does not run on the PC.
  static std::unique_ptr<LoaderClient> fromEnvironment(KeyInput& keys, int outFd);
  ~LoaderClient();

  static constexpr size_t kCommandLimit = 63;
  static constexpr uint16_t kImageOffset = 0x100;

  // Queues a command (at most kCommandLimit characters) or plain text.
  void send(std::string_view command);
  void write(std::string_view text);
  // Writes out what is queued; false when standard output failed.
  bool flush();
  // Returns once everything sent so far has run; false when no answer came.
  bool settle(int timeoutMs = 10000);

  ResultArea result() const;
  void clearResult();

  // "ARE YOU THERE": the loader's name and version in the result area.
  bool present();
  Adapter videoCard();
  // Shows a screen that carries a menu and returns the answer typed back
  // (without its Enter); empty when the input ended.
  std::string menuChoice(std::string_view screenCommand);
  // Copies a squeezed image into the program's block and shows it with
  // "FROM"; `fill` names a page to fill instead of showing.
  bool placeImage(std::span<const uint8_t> image);
  std::string fromCommand() const;

  KeyInput& keys() { return keys_; }

 private:
  LoaderClient(KeyInput& keys, int outFd, std::unique_ptr<pc::host::SharedMemory> memory,
               uint16_t segment);

  KeyInput& keys_;
  int outFd_;
  std::unique_ptr<pc::host::SharedMemory> memory_;
  uint16_t segment_;
  std::string pending_;
};

}  // namespace catalog::client
