// A change to a route's text that a copy makes at a known place: the bytes at offset,
// length of them, give way to text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace trackdice {

struct text_edit {
  std::uint64_t offset = 0;
  std::size_t length = 0;
  std::string text;

  bool operator==(const text_edit&) const = default;
};

}  // namespace trackdice
