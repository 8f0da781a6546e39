// A scenario's files on the disk, by the io layer's names (Japanese ones too, on Windows).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bve5_route/map_files.h"

namespace trackdice {

class disk_map_files final : public map_files {
 public:
  result<std::string> read(const std::string& name) override;
  // Told by each file's size and time of change, and its content where it is read again.
  std::optional<std::string> changed_file() override;
  // Each folder is listed once a run.
  std::vector<std::string> entries(const std::string& folder) override {
    return folders_.entries(folder);
  }

 private:
  disk_folder_entries folders_;
  struct first_read {
    std::uint64_t hash = 0;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type changed;
  };
  std::unordered_map<std::string, first_read> read_;
};

}  // namespace trackdice
