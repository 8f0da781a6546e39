// A file named in a route, a scenario or a map, found as the simulator finds it: each part of
// the path as written, else one the folder holds that differs from it only in case (a pack
// made on Windows, driven on Linux). One rule for every format's included files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trackdice {

// The names a folder holds: the disk's for a run (disk_folder_entries), memory's in tests.
class folder_entries {
 public:
  virtual ~folder_entries() = default;
  // The names folder holds ("" is the current folder); none when it cannot be listed.
  virtual std::vector<std::string> entries(const std::string& folder) = 0;
};

// The disk's folders, each listed once a run.
class disk_folder_entries final : public folder_entries {
 public:
  std::vector<std::string> entries(const std::string& folder) override;

 private:
  std::unordered_map<std::string, std::vector<std::string>> listed_;
};

// The folder of name, without its last '/' or '\'; "" for a name without one.
std::string folder_of(std::string_view name);

// part in folder.
std::string joined_path(std::string_view folder, std::string_view part);

// The file path (with '/' between its parts) names from folder, as the simulator finds it:
// each part as written, else the first one the folder holds that differs only in ASCII case;
// "." stays where it is and ".." goes up. Empty when a part is in neither form.
std::optional<std::string> find_file(folder_entries& folders, std::string_view folder,
                                     std::string_view path);

}  // namespace trackdice
