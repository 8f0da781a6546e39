/*
 * Follows a chain of symbolic links to where the content finally lives, failing with ELOOP after
 * 40 hops.
 */
#include "io/folder_links.h"

#include <cerrno>

#include "io/native_name.h"
#include "io/system_errors.h"

namespace trackdice {

namespace fs = std::filesystem;

result<fs::path> follow_links(fs::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    fs::file_status status = fs::symlink_status(path, error);
    // A missing path ends the chain too, so a dangling link yields its target.
    if (status.type() != fs::file_type::symlink) return {path};
    fs::path next = fs::read_symlink(path, error);
    if (error) return reported_error(error);
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return errno_code(ELOOP);
}

}  // namespace trackdice
