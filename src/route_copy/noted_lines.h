// What the notes after a run share under both formats: the answers' names, how a line is
// shown in a note, and the numbers of the lines they quote, read again from the route.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/byte_stream.h"
#include "route_copy/route_copy.h"

namespace trackdice {

// The answer that sets each key, as the notes name it; by train_key.
inline constexpr std::array<std::string_view, kTrainKeys> kAnswerNames = {
    "the train type", "the acceleration", "the lead"};

// Longer lines are shown cut short in a note, "..." after them.
inline constexpr std::size_t kNotedTextLength = 60;

struct noted_line {
  std::uint64_t number = 0;  // from 1
  std::string text;          // its first bytes, when asked for
};

// The number of the line at each offset (ascending), counting the LFs in front of it, read
// from route's current place, which is the text's start; with_text, each line's first
// kNotedTextLength bytes too. The notes are a help: a failed read ends the list short.
std::vector<noted_line> locate_lines(byte_source& route, const std::vector<std::uint64_t>& offsets,
                                     bool with_text);

// The note that follows the first lines quoted: how many more were left unchanged.
std::string more_left_note(std::size_t more);

}  // namespace trackdice
