/*
 * Searches a directory through DOS and turns what it finds into fixed-width lines for a list.
 * DirectoryList runs FindEntries twice, once for the files that match the pattern and once for the
 * subdirectories beside them, and formats each entry as a line. The lines share one column layout,
 * and IsDirectoryEntry relies on it to tell the two kinds apart from the text alone.
 */
#include "quillo/pickers/directory_list.h"

#include <cstdio>

#include "quillo/files/dos_files.h"
#include "quillo/files/file_names.h"
#include "quillo/machine.h"
#include "quillo/strings.h"

namespace quillo {
namespace {

constexpr uint16_t kNameBytes = 128, kFindDataBytes = 43;
constexpr uint8_t kDirectoryAttribute = 0x10;
constexpr std::string_view kSubDirectory = "< sub-dir >";
constexpr size_t kNameColumns = 14;

// A name with blanks before its dot, so that the base name takes 8 columns.
std::string AlignedName(std::string_view name) {
  // "a.txt" gets seven blanks after the "a", so its dot lands where that of an eight-letter name
  // does; names without a dot or starting with one stay as they are.
  size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot >= 8) return std::string(name);
  return std::string(name.substr(0, dot)) + std::string(8 - dot, ' ') +
         std::string(name.substr(dot));
}

// A text already longer than `width` is not cut.
std::string Padded(std::string text, size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

}  // namespace

std::vector<FoundEntry> FindEntries(std::string_view pattern, uint8_t attributes, size_t limit) {
  std::vector<FoundEntry> found;
  DosScratch scratch(kNameBytes + kFindDataBytes, DosScratch::Source::dosOrProgramBlock);
  // The name area must also hold the closing zero, so 127 characters is the longest pattern
  // searched for; a longer one gives an empty list.
  if (!scratch.Usable() || pattern.size() >= kNameBytes) return found;
  pc::Memory& memory = Machine().memory();
  const pc::FarPtr name = scratch.Area();
  const pc::FarPtr data{name.segment, uint16_t(name.offset + kNameBytes)};
  for (size_t i = 0; i < pattern.size(); ++i)
    memory.setByte(name.segment, uint16_t(name.offset + i), uint8_t(pattern[i]));
  memory.setByte(name.segment, uint16_t(name.offset + pattern.size()), 0);

  // Find first (4Eh) leaves its search state in the transfer area beside the entry, and find next
  // (4Fh) continues from it, so `data` must stay the transfer area for the whole loop.
  WithTransferArea(data, [&] {
    pc::Regs find;
    find.ax = 0x4E00;
    find.cx = attributes;
    find.ds = name.segment, find.dx = name.offset;
    Int21(find);
    while (!find.carry() && found.size() < limit) {
      FoundEntry e;
      e.attributes = memory.byte(data.segment, uint16_t(data.offset + 0x15));
      e.time = memory.word(data.segment, uint16_t(data.offset + 0x16));
      e.date = memory.word(data.segment, uint16_t(data.offset + 0x18));
      e.size = memory.word(data.segment, uint16_t(data.offset + 0x1A)) |
               uint32_t(memory.word(data.segment, uint16_t(data.offset + 0x1C))) << 16;
      for (uint16_t i = 0; i < 13; ++i) {
        uint8_t c = memory.byte(data.segment, uint16_t(data.offset + 0x1E + i));
        if (c == 0) break;
        e.name += char(c);
      }
      found.push_back(std::move(e));
      find = pc::Regs{};
      find.ax = 0x4F00;
      Int21(find);
    }
  });
  return found;
}

ListEntry FileListEntry(const FoundEntry& file) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string name = AlignedName(LowerCase(file.name).view());
  const int day = file.date & 31, month = (file.date >> 5) & 15, year = 1980 + (file.date >> 9);
  const int hour = file.time >> 11, minute = (file.time >> 5) & 63;
  char size[16], when[32];
  std::snprintf(size, sizeof size, "%7lu", static_cast<unsigned long>(file.size));
  std::snprintf(when, sizeof when, "%2d %s%5d%5d:%02d", day,
                month >= 1 && month <= 12 ? kMonths[month - 1] : "???", year, hour, minute);
  return ListEntry(
      Padded(" " + Padded(name, kNameColumns) + Padded(size, 11) + when, kListEntryWidth));
}

ListEntry DirectoryListEntry(std::string_view name) {
  std::string shown = name == ".." ? std::string("..\\") : AlignedName(name) + "\\";
  return ListEntry(
      Padded(" " + Padded(shown, kNameColumns) + std::string(kSubDirectory), kListEntryWidth));
}

bool IsDirectoryEntry(const ListEntry& entry) {
  // The marker starts after the leading blank and the 14 name columns; a file's line has its size
  // there, so it cannot match.
  return entry.view().substr(1 + kNameColumns, kSubDirectory.size()) == kSubDirectory;
}

std::vector<ListEntry> DirectoryList(std::string_view pattern) {
  // Files sort first, then subdirectories, then "..": each group is sorted on
  // its own, which orders them as marking the directories' first characters
  // would, without changing any name.
  std::vector<ListEntry> files, directories;
  bool parent = false;
  for (const FoundEntry& f : FindEntries(FullName(pattern), 0, kMaxListedFiles))
    files.push_back(FileListEntry(f));
  // Subdirectories are listed whatever the pattern: "*.HLP" in C:\SUB searches "C:\SUB\*.*" here.
  const std::string all = DirectoryPart(pattern) + "*.*";
  for (const FoundEntry& d : FindEntries(all, kDirectoryAttribute, kMaxListedFiles)) {
    // ".." is counted although it is added last, so the finished list stays within
    // kMaxListedFiles.
    if (files.size() + directories.size() + (parent ? 1 : 0) >= kMaxListedFiles) break;
    // A search with the directory attribute returns ordinary files as well, so they are dropped
    // here.
    if (!(d.attributes & kDirectoryAttribute) || d.name == ".") continue;
    if (d.name == "..")
      parent = true;
    else
      directories.push_back(DirectoryListEntry(d.name));
  }
  // SortEntries takes the first and last index, and an empty list has no last one.
  if (!files.empty()) SortEntries(files, 0, int(files.size()) - 1);
  if (!directories.empty()) SortEntries(directories, 0, int(directories.size()) - 1);
  files.insert(files.end(), directories.begin(), directories.end());
  if (parent) files.push_back(DirectoryListEntry(".."));
  return files;
}

}  // namespace quillo
