// Writing a file so that its name holds the complete old or the complete new
// content at every instant: the bytes go into a scratch file next to the
// target, are flushed to the disk, and the scratch file is renamed over the
// target. A symbolic link is written through (its target is replaced and the
// link stays); an existing file keeps its permission bits (and, where
// allowed, its owner); a new file gets what the umask leaves of rw-rw-rw-.
// A target that is not a regular file (a terminal, /dev/null) is written in
// place. SIGHUP, SIGINT, SIGQUIT and SIGTERM are held back while the scratch
// file exists and end the run once it is renamed or removed; SIGKILL can
// leave a scratch file (".NAME.sqz-XXXXXX"), never a partial target.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace sqz {

// False, with a message naming the file, when it could not be written; the
// file is then as it was (or still absent), and no scratch file remains.
bool replaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

}  // namespace sqz
