// A scenario's files on the disk, by the io layer's names (Japanese ones too, on Windows).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "bve5_route/map_files.h"

namespace trackdice {

class disk_map_files final : public map_files {
 public:
  result<std::string> read(const std::string& name) override;
  // Each folder is listed once a run.
  std::vector<std::string> entries(const std::string& folder) override {
    return folders_.entries(folder);
  }

 private:
  disk_folder_entries folders_;
};

}  // namespace trackdice
