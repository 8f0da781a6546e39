// What the notes after a run share under both formats: a line as a note quotes it, taken
// while the copy passes it, and the note on how many more there were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "route_reading/route_lines.h"

namespace trackdice {

// Longer lines are shown cut short in a note, "..." after them.
inline constexpr std::size_t kNotedTextLength = 60;

struct noted_line {
  std::uint64_t number = 0;  // from 1
  std::string text;          // its first kNotedTextLength bytes, "..." after a longer one
  bool operator==(const noted_line&) const = default;
};

// The line as a note quotes it.
noted_line noted(const route_line& line);

// The note that follows the first lines quoted: how many more were left unchanged.
std::string more_left_note(std::size_t more);

}  // namespace trackdice
