// DOS file names as the workbench builds, shows and derives them: full names
// from typed ones, their parts, names relative to the current directory and
// shortened for a window, and the names derived from a file's name (help
// file, backup, scratch names).
//
// Three ways to a full name, each with its own users:
// - ExpandFileName (editor, compiler): upper case, the name ends at a blank
//   or another character that cannot be in a name, "." and ".." resolved,
//   the default extension added;
// - FullName (file picker, recent files): upper case, the name as typed
//   otherwise;
// - fullPath (command line): the letters keep their case, "/" is "\", "."
//   and ".." resolved.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace quillo {

// --- The current place ------------------------------------------------------

// Where names are relative to: the current drive (0 = A) and its current
// directory ("SUB\DIR", empty at the root).
struct DosPlace {
  uint8_t drive = 2;
  std::string directory;
};

// The current directory with its drive: "C:\" at the root, else "C:\SUB\DIR".
std::string CurrentDirectory();

// --- Full names ---------------------------------------------------------------

// The current directory of a drive (0 = A) as DOS gives it ("SUB\DIR", empty
// at the root), or nothing when it cannot be had.
using DirectoryLookup = std::function<std::optional<std::string>(uint8_t drive)>;

// ExpandFileName given the current drive (0 = A) and a way to ask for a
// drive's current directory; a drive without one counts as at its root.
pc::FileName expandFileName(std::string_view name, std::string_view defaultExtension,
                            uint8_t currentDrive, const DirectoryLookup& directoryOf);
// The full upper-case path of a typed name for callers without an editor
// record (the editor's own form is in editor.h); DOS memory for the calls is
// taken for the moment and given back (with none free, the drive's root
// stands in for its current directory).
pc::FileName ExpandFileName(std::string_view name, std::string_view defaultExtension);

// Upper-cased; "\NAME" gets the current drive in front, a name without ":"
// the current directory and "\"; "X:\\" is reduced to "X:\".
std::string FullName(std::string_view name);

// The full DOS path of a name: drive, current directory of that drive and the
// name, with "/" turned into "\" and "." and ".." folded away. The letters
// the user typed keep their case.
pc::FileName fullPath(std::string_view name);

// --- Parts ------------------------------------------------------------------

// Upper-cased, without the drive and everything up to the last "\".
std::string FileNamePart(std::string_view name);
// FullName cut after its last ":" or "\".
std::string DirectoryPart(std::string_view name);
// The name with its extension replaced by `extension` (the dot stays), or
// with "." and `extension` appended when the last component has no dot; the
// search for the dot stops at the last "\" or ":".
std::string WithExtension(std::string_view name, std::string_view extension);
// Whether the last component names a DOS character device (PRN, NUL, ...),
// which DOS finds whatever extension follows.
bool NamesDevice(std::string_view name);

// --- Names for showing --------------------------------------------------------

// How RelativeName compares the directory part.
enum class DirectoryCase {
  exact,    // the file picker: its names are upper case already
  ignored,  // the compiler: a name from the command line keeps its letters
};

// `fullName` without "X:\DIR\" of `here` when it starts with that and is
// longer; any other name as it is.
std::string RelativeName(std::string_view fullName, const DosPlace& here, DirectoryCase rule);
// FullName of `name`, relative to the current directory (compared exactly).
std::string RelativeName(std::string_view name);

// Two ways to shorten from the left, kept apart because their windows count
// differently:
// `text` when it has at most n characters, else "..." and its last n - 2
// (n + 1 characters in all: the file picker's and the editing shell's boxes).
std::string ShortenLeft(std::string_view text, size_t n);
// The name itself when it has at most `width` characters, else "..." and
// its last width - 3 characters (never wider than `width`: the compiler).
std::string ShortenedName(std::string_view name, size_t width);

// --- Derived names --------------------------------------------------------

// The help file of a source: the last "." among the last four characters,
// when it comes after the last "\", starts the extension, which is replaced
// by ".HLP"; without one ".HLP" is appended.
pc::FileName HelpFileNameFor(std::string_view sourceName);

// A name for the help file while it is being written, in its directory:
// the help file's name with the extension ".$" and two digits.
pc::FileName ScratchNameFor(std::string_view helpFileName, int attempt);

// The scratch names next to `name` that a write puts its bytes in before
// the file takes the name, in the order they are tried; `name` itself is
// never among them.
std::vector<std::string> ScratchNames(std::string_view name);

}  // namespace quillo
