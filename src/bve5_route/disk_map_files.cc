/*
 * Reads a scenario's files from disk and remembers, for each name, the hash, size and change time
 * seen at its first read. A later read of the same name compares hashes and fails with
 * changed_while_asking when the content differs. changed_file checks every remembered file by size
 * and change time without reading it again.
 */
#include "bve5_route/disk_map_files.h"

#include <filesystem>
#include <memory>

#include "io/content_hash.h"
#include "io/file_stream.h"
#include "io/native_name.h"

namespace trackdice {

result<std::string> disk_map_files::read(const std::string& name) {
  std::unique_ptr<file_source> file = TRY(open_source(name));
  // Read straight into the string, grown as a file that changes meanwhile needs.
  std::error_code size_error;
  const std::uintmax_t expected = std::filesystem::file_size(native_path(name), size_error);
  // Starts one byte above the reported size, so a file that has not grown ends with a zero-count
  // read into spare room; when the size is unknown, the buffer starts at 65536 bytes.
  std::string bytes(size_error ? 65536 : static_cast<std::size_t>(expected) + 1, '\0');
  std::size_t filled = 0;
  while (true) {
    // Doubles when full, so a file longer than reported keeps growing: a full buffer of 65536
    // bytes becomes 131072.
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    std::size_t count = TRY(file->read(bytes.data() + filled, bytes.size() - filled));
    // A read of zero bytes is taken as the end of the file.
    if (count == 0) break;
    filled += count;
  }
  bytes.resize(filled);
  const std::uint64_t hash = hash_of(bytes);
  // try_emplace keeps the record of the first read; the change time is stored only then, and if
  // that lookup fails the stored time is the minimum value.
  auto [known, first] = read_.try_emplace(name, first_read{hash, filled, {}});
  if (first) {
    std::error_code time_error;
    known->second.changed = std::filesystem::last_write_time(native_path(name), time_error);
  } else if (known->second.hash != hash) {
    return make_error_code(tool_error::changed_while_asking);
  }
  return bytes;
}

std::optional<std::string> disk_map_files::changed_file() {
  for (const auto& [name, first] : read_) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(native_path(name), error);
    const auto changed = std::filesystem::last_write_time(native_path(name), error);
    // A different size or change time, or an error from the last lookup, names the file; when
    // several files changed, which one comes first follows the map's unspecified order.
    if (error || size != first.size || changed != first.changed) return name;
  }
  return std::nullopt;
}

}  // namespace trackdice
