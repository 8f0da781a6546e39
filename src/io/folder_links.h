// Links that lead out of their folder. A route pack is text its author chose; an output
// name in it that is a link to a file elsewhere (~/.bashrc, say) would have that file
// overwritten with the route. So the tools write through a link only into its own folder
// or a folder inside it, which is the pack's own too.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"

namespace trackdice {

// Where name finally leads when it is a link (a symbolic link; on Windows also a junction)
// whose target lies outside name's own folder: that target, as a full name. Empty when
// name is no link, does not exist, or leads to a file in the same folder or in a folder
// inside it, existing or not.
result<std::optional<std::string>> link_out_of_folder(const std::string& name);

// The file that path's content lives in, through any symbolic links, whether it exists or
// not: a link that points nowhere yet names the file to create.
result<std::filesystem::path> follow_links(std::filesystem::path path);

}  // namespace trackdice
