// The files of a scenario as the simulator finds them: a path resolved against a folder, each
// part as written or else one that differs from it only in case; and the names of the copies.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "bve5_route/map_text.h"
#include "io/found_file.h"

namespace trackdice {

// Where the files come from: the disk for a run (disk_map_files.h), memory in tests. They
// are found as every format's files are (io/found_file.h).
class map_files : public folder_entries {
 public:
  // The whole content of the file called name. Read again, a file that no longer holds
  // what it held at first is an error (tool_error::changed_while_asking): what was planned
  // from it cannot be applied.
  virtual result<std::string> read(const std::string& name) = 0;
  // The first file read that has changed since, if any: the scenario, its maps and its
  // lists are read before the questions, and the copies are made after them.
  virtual std::optional<std::string> changed_file() = 0;
};

// Text written in a file of encoding, in UTF-8 (Shift-JIS converted; bytes that are not
// Shift-JIS are kept as they are).
std::string host_text(std::string_view written, bve5_encoding encoding);

// A path as written in a file of encoding, as the host names it: '/' between its parts, in
// UTF-8 (Shift-JIS converted; bytes that are not Shift-JIS are kept as they are).
std::string host_path(std::string_view written, bve5_encoding encoding);

// NAME.TAG.random.EXT for NAME.EXT (NAME.TAG.random for a name without an extension): a
// scenario's copy of a file, beside it, named in text written in encoding (and the tag in
// it too). Without a tag, NAME.random.EXT.
std::string random_name(std::string_view name, bve5_encoding encoding, std::string_view tag = {});

// Whether the last part of name holds ".random.", or ends in ".random": the tool's own copy.
bool is_random_copy(std::string_view name);

}  // namespace trackdice
