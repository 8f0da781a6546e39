/*
 * Turns text and paths written in a scenario's encoding into the host's UTF-8 form, and builds and
 * recognises the names of random copies. The last part of a name is found by walking it one
 * character at a time through char_size. Only a one-byte character is then checked as a separator,
 * so a byte inside a multi-byte character is not mistaken for one.
 */
#include "bve5_route/map_files.h"

#include <algorithm>

#include "base/ascii.h"
#include "io/shift_jis_text.h"

namespace trackdice {
namespace {

// The last part of name: where it begins.
std::size_t last_part_start(std::string_view name, bve5_encoding encoding) {
  std::size_t start = 0;
  for (std::size_t at = 0; at < name.size();) {
    std::size_t size = char_size(name, at, encoding);
    // Either kind of slash separates; start ends one past the last slash, or stays 0 when there is
    // none.
    if (size == 1 && (name[at] == '/' || name[at] == '\\')) start = at + 1;
    at += size;
  }
  return start;
}

}  // namespace

std::string host_text(std::string_view written, bve5_encoding encoding) {
  // Text of ASCII bytes alone is the same in both encodings, so it is copied without conversion.
  const bool ascii = std::ranges::all_of(written, [](char c) { return (c & 0x80) == 0; });
  if (encoding == bve5_encoding::utf8 || ascii) return std::string(written);
  // When the conversion fails, the original bytes are kept.
  return utf8_from_shift_jis(written).value_or(std::string(written));
}

std::string host_path(std::string_view written, bve5_encoding encoding) {
  return host_text(forward_slashes(written, encoding), encoding);
}

std::string random_name(std::string_view name, bve5_encoding encoding, std::string_view tag) {
  const std::size_t start = last_part_start(name, encoding);
  std::size_t dot = name.rfind('.');
  // A dot at or before the start of the last part belongs to a folder or opens the name, so the
  // suffix goes at the end: "a.b/c" becomes "a.b/c.random", while "map.txt" with tag "x" becomes
  // "map.x.random.txt".
  if (dot == std::string_view::npos || dot <= start) dot = name.size();
  const std::string tagged = tag.empty() ? std::string() : "." + std::string(tag);
  return std::string(name.substr(0, dot)) + tagged + ".random" + std::string(name.substr(dot));
}

bool is_random_copy(std::string_view name) {
  std::string last = lower_ascii(name.substr(last_part_start(name, bve5_encoding::utf8)));
  // Lowercased first, so ".RANDOM." is recognised too.
  return last.find(".random.") != std::string::npos || last.ends_with(".random");
}

}  // namespace trackdice
