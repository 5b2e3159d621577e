// Reading a file into the text as a block and writing the block to a file,
// through DOS. The prompts, the overwrite question and the messages are the
// commands' (CmdReadBlock and CmdWriteBlock, further down editor_block_files.cpp).
#pragma once
#include <cstdint>
#include <string_view>

#include "quillo/editor/editor_blocks.h"
#include "quillo/files/dos_files.h"

namespace quillo {

// Room that reading a block leaves free in the text.
constexpr uint16_t kReadBlockReserve = 500;

enum class ReadBlockOutcome { inserted, notFound, readError, outOfSpace };

// Reads the file `name` into the text at `at`, `freeRoom` bytes being free
// before the capacity: a gap of freeRoom - 500 bytes is opened and read into;
// the inserted text ends before the first Ctrl-Z, and a file of LF lines or
// in UTF-8 is inserted as CR LF code page 437 text. A file that fills the gap,
// a read error, or less than 500 bytes free leave the text as it was.
// `inserted` is the number of bytes inserted at `at`.
ReadBlockOutcome ReadBlockFile(DosFiles& files, const TextChanges& text, std::string_view name,
                               uint16_t at, uint16_t freeRoom, uint16_t& inserted);

enum class WriteBlockOutcome { written, cannotCreate, diskFull };

// Creates `name` and writes bytes [begin, end) of the text and one Ctrl-Z
// (the byte at `end` stands in for it during the write). A write one byte
// short counts as Complete; an error or a larger shortfall deletes the file.
WriteBlockOutcome WriteBlockFile(DosFiles& files, uint8_t* text, std::string_view name,
                                 uint16_t begin, uint16_t end);

}  // namespace quillo
