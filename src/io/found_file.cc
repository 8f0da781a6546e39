/*
 * Finds a file named in a pack one path part at a time, each part matched exactly or else in
 * another ASCII case against what its folder holds. find_file asks a folder_entries for each
 * folder's names; disk_folder_entries reads each folder from disk once and answers from its cache
 * after.
 */
#include "io/found_file.h"

#include <filesystem>
#include <system_error>

#include "base/ascii.h"
#include "io/native_name.h"

namespace trackdice {
namespace {

bool same_but_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// A folder that cannot be listed is cached as empty, so no part is found in it and it is not tried
// again.
std::vector<std::string> disk_folder_entries::entries(const std::string& folder) {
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

std::string folder_of(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? std::string_view() : name.substr(0, slash));
}

std::string joined_path(std::string_view folder, std::string_view part) {
  if (folder.empty()) return std::string(part);
  if (folder.ends_with('/')) return std::string(folder) + std::string(part);
  return std::string(folder) + "/" + std::string(part);
}

std::optional<std::string> find_file(folder_entries& folders, std::string_view folder,
                                     std::string_view path) {
  std::string found(folder);
  // A leading '/' makes the path absolute and drops folder.
  if (path.starts_with('/')) found = "/";
  std::size_t at = 0;
  // The <= keeps the last part, after the final '/'; at = end + 1 then moves past the end to stop.
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    // Both '..' and a drive such as "C:" as the first part are joined without looking, as no
    // folder lists them.
    if (part == ".." || (found.empty() && part.size() == 2 && part[1] == ':')) {
      found = joined_path(found, part);
      continue;
    }
    const std::vector<std::string> held = folders.entries(found);
    const std::string* match = nullptr;
    for (const std::string& name : held) {
      if (name == part) {
        match = &name;
        break;
      }
    }
    for (std::size_t i = 0; match == nullptr && i < held.size(); ++i) {
      if (same_but_case(held[i], part)) match = &held[i];
    }
    if (match == nullptr) return std::nullopt;
    found = joined_path(found, *match);
  }
  return found;
}

}  // namespace trackdice
