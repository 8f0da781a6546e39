#include "io/directory.h"

#include <filesystem>

#include "io/native_name.h"

namespace trackdice {

io_result<std::vector<std::string>> list_regular_files() {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::directory_iterator entries(".", error);
  if (error) return fail_with(errno_of(error));
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : entries) {
    std::error_code ignored;  // a file gone since the listing is not one
    if (entry.is_regular_file(ignored)) names.push_back(name_of(entry.path().filename()));
  }
  return {names};
}

}  // namespace trackdice
