// File name operations of the file picker, on DOS names of the current drive
// and directory.
#pragma once
#include <string>
#include <string_view>

namespace quillo {

// The current directory with its drive: "C:\" at the root, else "C:\SUB\DIR".
std::string CurrentDirectory();
// Upper-cased; "\NAME" gets the current drive in front, a name without ":"
// the current directory and "\"; "X:\\" is reduced to "X:\".
std::string FullName(std::string_view name);
// FullName without the current directory and its "\" when that is a prefix.
std::string RelativeName(std::string_view name);
// Upper-cased, without the drive and everything up to the last "\".
std::string FileNamePart(std::string_view name);
// FullName cut after its last ":" or "\".
std::string DirectoryPart(std::string_view name);
// `text` when it has at most n characters, else "..." and its last n - 2.
std::string ShortenLeft(std::string_view text, size_t n);

}  // namespace quillo
