// File names as the host's file system takes them. The tools keep every name in UTF-8 (the
// bytes of a Linux name as they are); on Windows a name goes to the wide (UTF-16) API, so
// that any name, Japanese ones included, works whatever the ANSI code page. This is the
// only place that converts.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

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

// Creates a new file from pattern, whose last six characters are "XXXXXX" and become a
// unique name (mkstemp), open for writing in binary. On Windows the file is marked for
// deletion from the start, so that the system removes it when the process ends by any
// means before rename_open_file has kept it.
result<std::FILE*> create_unique(std::string& pattern);

// Renames the file from, open as fd, to to, replacing to. On Windows the rename goes
// through the open handle: its deletion mark is cleared just before and set again when the
// rename fails, so the file still goes when it is closed.
result<> rename_open_file(int fd, const std::string& from, const std::string& to);

#ifdef _WIN32
// The errno value (or tool_error::file_in_use) for a GetLastError code; EIO for one without
// an equal.
std::error_code errno_code_of_system_error(unsigned long error);
#endif

// An error of std::filesystem as an errno value (on Windows it may be the system's own
// code, whose text is not the C library's); EIO when there is none.
std::error_code errno_code_of(const std::error_code& error);

// UTF-8 from UTF-16 (Windows only; elsewhere empty).
std::string utf8_text(std::wstring_view text);

// UTF-16 from text in UTF-8, or in the ANSI code page where it is not UTF-8 (Windows only;
// elsewhere empty). For the console, which shows names as Explorer does.
std::wstring wide_text(std::string_view text);

}  // namespace trackdice
