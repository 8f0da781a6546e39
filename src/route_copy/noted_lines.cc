#include "route_copy/noted_lines.h"

#include <algorithm>

#include "io/text_lines.h"

namespace trackdice {

std::vector<noted_line> locate_lines(byte_source& route, const std::vector<std::uint64_t>& offsets,
                                     bool with_text) {
  std::vector<noted_line> located;
  std::array<char, 64 * 1024> block;
  std::uint64_t offset = 0;  // of block[0]
  std::uint64_t number = 1;
  bool in_line = false;  // taking the text of located.back()
  while (located.size() < offsets.size() || in_line) {
    result<std::size_t> got = route.read(block.data(), block.size());
    if (!got.ok() || *got == 0) break;
    const char* p = block.data();
    const char* end = p + *got;
    while (p < end) {
      if (in_line) {
        std::string& text = located.back().text;
        if (*p == '\n' || *p == '\r' || *p == kCtrlZ) {
          in_line = false;
        } else if (text.size() == kNotedTextLength) {
          text += "...";
          in_line = false;
        } else {
          text += *p++;
        }
        continue;
      }
      // On to the next line to locate, or through the block, counting line ends.
      const char* until = end;
      if (located.size() < offsets.size()) {
        std::uint64_t wanted = offsets[located.size()] - offset;
        if (wanted < *got) until = block.data() + wanted;
      }
      number += static_cast<std::uint64_t>(std::count(p, until, '\n'));
      p = until;
      if (p < end) {
        located.push_back({number, ""});
        in_line = with_text;
      }
    }
    offset += *got;
  }
  return located;
}

std::string more_left_note(std::size_t more) {
  return "note: " + std::to_string(more) +
         (more == 1 ? " more such line was" : " more such lines were") + " left unchanged.";
}

}  // namespace trackdice
