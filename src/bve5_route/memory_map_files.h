// A scenario's files held in memory, by name: what the tests drive the reading with.
#pragma once

#include <map>
#include <optional>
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
    auto [first, added] = first_read_.try_emplace(name, found->second);
    if (!added && first->second != found->second) {
      return make_error_code(tool_error::changed_while_asking);
    }
    return found->second;
  }

  std::optional<std::string> changed_file() override {
    for (const auto& [name, bytes] : first_read_) {
      auto now = files_.find(name);
      if (now == files_.end() || now->second != bytes) return name;
    }
    return std::nullopt;
  }

  // A file changed, as a user's edit changes it between the look and the copy.
  void change(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }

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
  std::map<std::string, std::string> first_read_;
};

}  // namespace trackdice
