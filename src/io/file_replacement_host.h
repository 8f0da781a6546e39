// The host's half of file_replacement, one file per host (file_replacement_posix.cc,
// file_replacement_windows.cc): the checks that foretell whether a file can be replaced,
// and the unfinished file's life: its creation, its removal, whatever stops the run, unless
// it is put in place, and the rename that puts it there.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/result.h"
#include "io/file_stream.h"

namespace trackdice {

// Whether the process may write file, an existing regular file. A read-only one is refused,
// as the simulator's users set a file so to keep it.
result<> check_file_writable(const std::filesystem::path& file);

// Whether the process may create a file in directory (empty for the current one).
result<> check_directory_writable(const std::filesystem::path& directory);

// Creates the unfinished file from pattern, whose last six characters are "XXXXXX" and
// become a unique name, open for writing in binary, with the permissions a file that
// replaces replaced (existing or not) is to have. From then on a run that is stopped, by
// Ctrl-C or the closing window or a signal, leaves no unfinished file behind.
result<std::FILE*> create_unfinished(std::string& pattern, const std::string& replaced);

// Whether a run may still be writing the unfinished file file: one holds it (its lock, its
// handle), or it cannot be told. A run holds its own unfinished file from create_unfinished
// on.
bool being_written(const std::filesystem::path& file);

// Removes the unfinished file name, whose sink is closed, when it is not put in place.
void remove_unfinished(const std::string& name);

// Puts the unfinished file, open as sink and flushed to disk, in the place of target, and
// sees that the rename reaches the disk too. On failure the file stays unfinished.
result<> put_in_place(file_sink& sink, const std::string& unfinished, const std::string& target);

}  // namespace trackdice
