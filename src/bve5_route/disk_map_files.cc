#include "bve5_route/disk_map_files.h"

#include <filesystem>
#include <memory>

#include "io/file_stream.h"
#include "io/native_name.h"

namespace trackdice {

result<std::string> disk_map_files::read(const std::string& name) {
  std::unique_ptr<file_source> file = TRY(open_source(name));
  // Read straight into the string, grown as a file that changes meanwhile needs.
  std::error_code size_error;
  const std::uintmax_t expected = std::filesystem::file_size(native_path(name), size_error);
  std::string bytes(size_error ? 65536 : static_cast<std::size_t>(expected) + 1, '\0');
  std::size_t filled = 0;
  while (true) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    std::size_t count = TRY(file->read(bytes.data() + filled, bytes.size() - filled));
    if (count == 0) break;
    filled += count;
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace trackdice
