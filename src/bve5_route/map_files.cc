#include "bve5_route/map_files.h"

#include <algorithm>

#include "base/ascii.h"
#include "io/shift_jis_text.h"

namespace trackdice {
namespace {

bool same_but_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// The last part of name: where it begins.
std::size_t last_part_start(std::string_view name, bve5_encoding encoding) {
  std::size_t start = 0;
  for (std::size_t at = 0; at < name.size();) {
    std::size_t size = char_size(name, at, encoding);
    if (size == 1 && (name[at] == '/' || name[at] == '\\')) start = at + 1;
    at += size;
  }
  return start;
}

}  // namespace

std::string folder_of(std::string_view name) {
  std::size_t start = last_part_start(name, bve5_encoding::utf8);
  return std::string(name.substr(0, start == 0 ? 0 : start - 1));
}

std::string joined_path(std::string_view folder, std::string_view part) {
  if (folder.empty()) return std::string(part);
  if (folder.ends_with('/')) return std::string(folder) + std::string(part);
  return std::string(folder) + "/" + std::string(part);
}

std::optional<std::string> find_file(map_files& files, std::string_view folder,
                                     std::string_view path) {
  std::string found(folder);
  if (path.starts_with('/')) found = "/";
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == ".." || (found.empty() && part.size() == 2 && part[1] == ':')) {
      found = joined_path(found, part);
      continue;
    }
    std::vector<std::string> held = files.entries(found);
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

std::string host_text(std::string_view written, bve5_encoding encoding) {
  const bool ascii = std::ranges::all_of(written, [](char c) { return (c & 0x80) == 0; });
  if (encoding == bve5_encoding::utf8 || ascii) return std::string(written);
  return utf8_from_shift_jis(written).value_or(std::string(written));
}

std::string host_path(std::string_view written, bve5_encoding encoding) {
  return host_text(forward_slashes(written, encoding), encoding);
}

std::string random_name(std::string_view name, bve5_encoding encoding) {
  const std::size_t start = last_part_start(name, encoding);
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot <= start) dot = name.size();
  return std::string(name.substr(0, dot)) + ".random" + std::string(name.substr(dot));
}

bool is_random_copy(std::string_view name) {
  std::string last = lower_ascii(name.substr(last_part_start(name, bve5_encoding::utf8)));
  return last.find(".random.") != std::string::npos || last.ends_with(".random");
}

}  // namespace trackdice
