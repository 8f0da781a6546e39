// File names as the host's file system takes them. The tools keep every name in UTF-8 (the
// bytes of a Linux name as they are); on Windows a name goes to the wide (UTF-16) API, so
// that any name, Japanese ones included, works whatever the ANSI code page. The per-host
// files (native_name_posix.cc, native_name_windows.cc) are the only places that convert.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace trackdice {

// The path for a name. On Windows a name that is not valid UTF-8 is taken to be in the
// ANSI code page, as lists written on a Japanese system by older tools are (Shift-JIS).
std::filesystem::path native_path(std::string_view name);

// A path's name in UTF-8.
std::string name_of(const std::filesystem::path& path);

// The name of the file called file in the folder that holds name, said as name says its
// folder, byte for byte: "random.rw" beside "line.rw", "../lines/random.rw" beside
// "../lines/line.rw", a full path beside a full path. On Windows either slash ends a
// folder.
std::string name_beside(std::string_view name, std::string_view file);

// The extension of name's last part, its dot included; empty when it has none.
std::string extension_of(std::string_view name);

// fopen for a name.
std::FILE* open_native(const std::string& name, const char* mode);

}  // namespace trackdice
