#include "io/folder_links.h"
#include "io/native_name.h"
#include "io/system_errors.h"

namespace trackdice {

namespace fs = std::filesystem;

result<std::optional<std::string>> link_out_of_folder(const std::string& name) {
  fs::path path = native_path(name);
  std::error_code error;
  if (fs::symlink_status(path, error).type() != fs::file_type::symlink) {
    return {std::optional<std::string>()};
  }
  fs::path target = TRY(follow_links(path));
  // Both folders with every link and ".." resolved, so that a link into its own folder by
  // a roundabout name is still one into its own folder.
  fs::path folder = fs::weakly_canonical(fs::absolute(path, error).parent_path(), error);
  if (error) return reported_error(error);
  fs::path whole_target = fs::weakly_canonical(fs::absolute(target, error), error);
  if (error) return reported_error(error);
  if (whole_target.parent_path() == folder) return {std::optional<std::string>()};
  return {std::optional<std::string>(name_of(whole_target))};
}

}  // namespace trackdice
