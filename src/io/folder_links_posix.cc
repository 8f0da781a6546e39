#include <algorithm>

#include "io/folder_links.h"
#include "io/native_name.h"
#include "io/system_errors.h"

namespace trackdice {
namespace {

namespace fs = std::filesystem;

// Whether file lies in folder or in a folder inside it, both whole names without links.
bool lies_within(const fs::path& folder, const fs::path& file) {
  fs::path file_folder = file.parent_path();
  return std::mismatch(folder.begin(), folder.end(), file_folder.begin(), file_folder.end())
             .first == folder.end();
}

}  // namespace

result<std::optional<std::string>> link_out_of_folder(const std::string& name) {
  fs::path path = native_path(name);
  std::error_code error;
  if (fs::symlink_status(path, error).type() != fs::file_type::symlink) {
    return {std::optional<std::string>()};
  }
  fs::path target = TRY(follow_links(path));
  // Both names with every link and ".." resolved, so that a link into its own folder by a
  // roundabout name is still one into its own folder, and one by way of a folder inside it
  // that is itself a link out is not.
  fs::path folder = fs::weakly_canonical(fs::absolute(path, error).parent_path(), error);
  if (error) return reported_error(error);
  fs::path whole_target = fs::weakly_canonical(fs::absolute(target, error), error);
  if (error) return reported_error(error);
  if (lies_within(folder, whole_target)) return {std::optional<std::string>()};
  return {std::optional<std::string>(name_of(whole_target))};
}

}  // namespace trackdice
