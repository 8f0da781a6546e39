#include "io/directory.h"

#include <filesystem>

#include "io/native_name.h"
#include "io/system_errors.h"

namespace trackdice {

result<std::vector<std::string>> list_regular_files() {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::directory_iterator entries(".", error);
  std::vector<std::string> names;
  // Each step reports its failure as a value: a range-for would throw it.
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    std::error_code ignored;  // a file gone since the listing is not one
    if (entries->is_regular_file(ignored)) names.push_back(name_of(entries->path().filename()));
  }
  if (error) return reported_error(error);
  return {names};
}

}  // namespace trackdice
