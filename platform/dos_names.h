// DOS file names: which host names are valid 8.3 names as they stand, the
// eleven-character form of names and patterns that file control blocks and
// searches use, and wildcard matching on that form.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// Eight name characters and three extension characters, blank padded, in
// capitals; "?" stands for any character (or a blank) in a pattern.
using FcbName = std::array<char, 11>;

// The DOS name of a host name: the name in capitals when it is a valid 8.3
// name (one to eight characters, optionally a dot and one to three more, all
// letters, digits or one of ! # $ % & ' ( ) - @ ^ _ ` { } ~); nothing
// otherwise. Names with other characters, blanks, bytes from 80h up or a
// second dot cannot be written as DOS names; they are shown under short
// names (dos_short_names.h).
std::optional<std::string> dosNameOf(std::string_view hostName);

// The eleven-character form of a name or pattern: up to eight characters
// before the first dot and three after it; "*" fills the rest of its part
// with "?". "." and ".." keep their dots in the name part.
FcbName fcbNameOf(std::string_view name);
bool fcbMatches(const FcbName& pattern, const FcbName& name);
bool hasWildcards(std::string_view name);

// The host spelling of a new name made from an existing host name `model`
// (a backup of it, a scratch file next to it): a part (name or extension)
// that is the model's part in other case takes the model's spelling, any
// other part the model's case, upper when the model's part is all capitals.
// "NOTE.HLS" gives "note.bak" the spelling "NOTE.BAK", "Note.hls" gives
// "note.$$1" the spelling "Note.$$1".
std::string spelledLike(std::string_view name, std::string_view model);

}  // namespace pc
