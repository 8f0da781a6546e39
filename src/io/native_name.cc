#include "io/native_name.h"

#include "io/host.h"

namespace trackdice {
namespace {

// Where the name of the file itself begins in name, past its folder. On Windows a drive
// ends a folder too ("C:line.rw"). Names are UTF-8 here, so a slash byte is a slash.
std::size_t file_part(std::string_view name) {
  std::size_t last = name.find_last_of(kWindowsHost ? "/\\:" : "/");
  return last == std::string_view::npos ? 0 : last + 1;
}

}  // namespace

std::string name_beside(std::string_view name, std::string_view file) {
  return std::string(name.substr(0, file_part(name))) + std::string(file);
}

std::string extension_of(std::string_view name) {
  std::string_view file = name.substr(file_part(name));
  std::size_t dot = file.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(file.substr(dot));
}

}  // namespace trackdice
