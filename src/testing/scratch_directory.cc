#include "testing/scratch_directory.h"

#include <stdlib.h>

#include <string>

namespace fs = std::filesystem;

namespace trackdice {

scratch_directory::scratch_directory() {
  std::string pattern = (fs::temp_directory_path() / "trackdice-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path = pattern;
}

scratch_directory::~scratch_directory() {
  if (path.empty()) return;
  std::error_code ignored;
  // Links and unwritable folders made by a test must not stop the clean-up.
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path, ignored);
}

}  // namespace trackdice
