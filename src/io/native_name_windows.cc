// A Windows name goes to the wide API in UTF-16.
#include "io/native_name.h"

#include "io/wide_text_windows.h"

namespace trackdice {

std::filesystem::path native_path(std::string_view name) {
  return std::filesystem::path(wide_text(name));
}

std::string name_of(const std::filesystem::path& path) {
  return utf8_text(path.native());
}

std::FILE* open_native(const std::string& name, const char* mode) {
  return _wfopen(wide_text(name).c_str(), wide_text(mode).c_str());
}

}  // namespace trackdice
