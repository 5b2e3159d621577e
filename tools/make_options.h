// The command line of "sqz make": the source, the output and the image's
// header fields.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/ansi_reader.h"
#include "tools/image_format.h"

namespace sqz {

// Blinking off, so that attribute bit 7 gives bright backgrounds: what art
// whose SAUCE record asks for iCE colours gets unless --mode-control is given.
constexpr uint8_t kIceColoursModeControl = 0x09;

struct MakeOptions {
  ImageSettings settings;
  std::optional<std::string> text, attributeMap;  // --text and --attrs
  uint8_t defaultAttribute = 0x07;                // --attr
  bool modeControlGiven = false;                  // --mode-control, over the SAUCE flag
  ArtEncoding encoding = ArtEncoding::Detect;     // --cp437 or --utf8
  std::vector<std::string> files;                 // IN.ANS OUT.SQZ, or OUT.SQZ with --text
};

// False, with a message, for an unknown option, a bad value or the wrong
// number of files.
bool parseMakeOptions(std::span<const std::string> args, MakeOptions& options, std::string& error);

}  // namespace sqz
