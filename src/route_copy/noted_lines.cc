/*
 * Shortens route lines for notes, keeping their number, and words the count of lines left out.
 */
#include "route_copy/noted_lines.h"

namespace trackdice {

noted_line noted(const route_line& line) {
  // A longer line is cut to kNotedTextLength and marked with three dots.
  if (line.text.size() <= kNotedTextLength) return {line.number, std::string(line.text)};
  return {line.number, std::string(line.text.substr(0, kNotedTextLength)) + "..."};
}

std::string more_left_note(std::size_t more) {
  return "note: " + std::to_string(more) +
         (more == 1 ? " more such line was" : " more such lines were") + " left unchanged.";
}

}  // namespace trackdice
