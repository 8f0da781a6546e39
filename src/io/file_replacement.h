// A file replaced whole or not at all. The new content goes to a temporary file of its own
// beside the file it replaces and takes its place only once it is complete and on disk, so
// that a run that fails, is cancelled or is stopped leaves the earlier file as it was, a
// power cut leaves the old file or the new one, and two runs at once each put a whole file
// in place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/file_stream.h"

namespace trackdice {

// The temporary files' names begin so, and hold no ".rw", so a stray one left by a run
// killed outright is neither mistaken for a route nor listed as one.
inline constexpr const char* kUnfinishedPrefix = "trackdice-unfinished-";

// An unfinished file that no run is writing: a run killed outright (SIGKILL, a power cut)
// left it, and nothing removes it.
struct left_file {
  std::string name;  // in the folder asked about
  std::uintmax_t size = 0;
  bool operator==(const left_file&) const = default;
};

// The unfinished files in folder (empty for the current one) that no run is writing, in
// the order of their names. A file another run still writes, even one stopped for a while,
// is never among them: a run holds its unfinished file so that the others can tell (a
// lock on POSIX, its handle's write access on Windows). Nothing is removed; listing is all.
result<std::vector<left_file>> left_unfinished_files(const std::string& folder);

// Whether name looks replaceable, asked of the system's access checks alone: nothing is
// opened or created, so a check made long before the replacement leaves no trace. Fails as
// begin would for a directory, a read-only file or a directory that cannot take a new file.
result<> check_replaceable(const std::string& name);

class file_replacement {
 public:
  // Starts replacing name. Fails when it cannot be replaced: it is a directory, it is
  // read-only, or its directory cannot take a new file. A symbolic link is kept and the
  // file it points to replaced, or created when the link dangles. A device or a pipe is
  // written in place, never replaced.
  static result<std::unique_ptr<file_replacement>> begin(const std::string& name);

  // Removes the unfinished file unless commit put it in place.
  ~file_replacement();
  file_replacement(const file_replacement&) = delete;
  file_replacement& operator=(const file_replacement&) = delete;

  byte_sink& sink() { return *sink_; }

  // Flushes the new content to disk and puts it in the place of the old.
  result<> commit();

 private:
  file_replacement(std::unique_ptr<file_sink> sink, std::string unfinished, std::string target);

  std::unique_ptr<file_sink> sink_;
  std::string unfinished_;  // empty when writing in place
  std::string target_;
};

}  // namespace trackdice
