// A scenario's files held in memory, by name: what the tests drive the reading with.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "bve5_route/map_files.h"

namespace trackdice {

class memory_map_files final : public map_files {
 public:
  explicit memory_map_files(std::map<std::string, std::string> files) : files_(std::move(files)) {}

  result<std::string> read(const std::string& name) override {
    auto found = files_.find(name);
    if (found == files_.end()) return errno_code(2);  // ENOENT
    return found->second;
  }

  std::vector<std::string> entries(const std::string& folder) override {
    std::vector<std::string> names;
    const std::string prefix = folder.empty() ? "" : folder + "/";
    for (const auto& [name, bytes] : files_) {
      if (!name.starts_with(prefix)) continue;
      std::string rest = name.substr(prefix.size());
      rest = rest.substr(0, rest.find('/'));
      if (names.empty() || names.back() != rest) names.push_back(rest);
    }
    return names;
  }

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace trackdice
