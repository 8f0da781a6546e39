#include "bve5_route/disk_map_files.h"

#include <filesystem>
#include <memory>

#include "io/file_stream.h"
#include "io/native_name.h"

namespace trackdice {

result<std::string> disk_map_files::read(const std::string& name) {
  std::unique_ptr<file_source> file = TRY(open_source(name));
  std::string bytes;
  char block[65536];
  while (true) {
    std::size_t count = TRY(file->read(block, sizeof block));
    if (count == 0) return bytes;
    bytes.append(block, count);
  }
}

std::vector<std::string> disk_map_files::entries(const std::string& folder) {
  auto known = listed_.find(folder);
  if (known != listed_.end()) return known->second;
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator entry(native_path(folder.empty() ? "." : folder), error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    names.push_back(name_of(entry->path().filename()));
  }
  listed_.emplace(folder, names);
  return names;
}

}  // namespace trackdice
