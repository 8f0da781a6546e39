// A Linux name is its bytes: the tools take them as they are.
#include "io/native_name.h"

namespace trackdice {

std::filesystem::path native_path(std::string_view name) {
  return std::filesystem::path(name);
}

std::string name_of(const std::filesystem::path& path) {
  return path.string();
}

std::FILE* open_native(const std::string& name, const char* mode) {
  return std::fopen(name.c_str(), mode);
}

}  // namespace trackdice
