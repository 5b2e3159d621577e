// Putting a finished file in place of another so that the name never stands
// empty or half written, and keeping what the host knows the old file by:
// the spelling of its name, its permission bits and owner, and a symbolic
// link that leads to it. A second name for a file (a backup) made without
// taking the first away.
#pragma once
#include <string>

namespace pc::host {

// Puts `source` in place of `target` with one rename(2), so that `target`
// holds the old file or the new one at every instant. An existing target
// hands its permission bits (and owner, where that may be set) to the new
// file; a symbolic link is followed, so the link stays a link and the file it
// leads to is replaced (or made, when it does not exist yet). Where that file
// lies on another file system the new content is first copied next to it.
// 0 or an errno value (ELOOP for links that cannot be followed, EISDIR for a
// target that is no regular file).
int putInPlace(const std::string& source, const std::string& target);

// Gives the file `existing` the new name `added` (which must not exist): a
// hard link to the file (through a symbolic link to the file it leads to), or
// a complete copy with the same permission bits where the host cannot link.
// 0 or an errno value (EISDIR when `existing` is no regular file).
int addName(const std::string& existing, const std::string& added);

// Writes a file's data through to the disk. 0 or an errno value.
int commitFile(int fd);

}  // namespace pc::host
