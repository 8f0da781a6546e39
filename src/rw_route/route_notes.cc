#include "rw_route/route_notes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/console_lines.h"
#include "console/shown_text.h"
#include "io/text_lines.h"
#include "rw_route/line_scan.h"

namespace trackdice {
namespace {

// What each key's answer was, for the note that says it changes nothing; in kKeys order.
constexpr std::array<std::string_view, 3> kAnswers = {"the train type", "the acceleration",
                                                      "the lead"};

struct located_line {
  std::uint64_t number = 0;
  std::string text;
};

// The number and the first bytes of the line at each offset (ascending), counting the LFs
// in front of it.
std::vector<located_line> locate(byte_source& route, const std::vector<lookalike_line>& lines) {
  std::vector<located_line> located;
  std::array<char, 64 * 1024> block;
  std::uint64_t offset = 0;  // of block[0]
  std::uint64_t number = 1;
  bool in_line = false;  // taking the text of located.back()
  while (located.size() < lines.size() || in_line) {
    result<std::size_t> got = route.read(block.data(), block.size());
    if (!got.ok() || *got == 0) break;  // the notes are a help; they do without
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
      if (located.size() < lines.size()) {
        std::uint64_t wanted = lines[located.size()].offset - offset;
        if (wanted < *got) until = block.data() + wanted;
      }
      number += static_cast<std::uint64_t>(std::count(p, until, '\n'));
      p = until;
      if (p < end) {
        located.push_back({number, ""});
        in_line = true;
      }
    }
    offset += *got;
  }
  return located;
}

}  // namespace

void write_missing_key_notes(std::ostream& notes, const std::string& route_name,
                             const route_findings& found) {
  // What the route has instead, where it has something the line rules leave as it is.
  const std::array<std::string_view, 3> kept = {
      "",
      found.gravity_kept ? " (its AccelerationDueToGravity line in [Route] is the route's "
                           "gravity, which is left as it is)"
                         : "",
      found.run_interval ? " (its RunInterval line in [Route] is left as it is)" : "",
  };
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    if (found.replaced[k] || found.added[k]) continue;
    write_line(notes, "note: \"" + shown_text(route_name) + "\" has no line beginning with " +
                          std::string(kKeys[k]) + std::string(kept[k]) + ", so " +
                          std::string(kAnswers[k]) + " you chose changes nothing in random.rw.");
  }
}

void write_added_train_note(std::ostream& notes, const std::string& route_name,
                            const route_findings& found) {
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    if (found.added[k]) lines.push_back(std::string(kKeys[k]) + "=");
  }
  if (lines.empty()) return;
  std::string listed = lines[0];
  for (std::size_t i = 1; i < lines.size(); ++i) {
    listed += (i + 1 == lines.size() ? " and " : ", ") + lines[i];
  }
  write_line(notes,
             "note: \"" + shown_text(route_name) +
                 "\" had no train ahead: random.rw adds one, with " + listed + " in " +
                 (found.train_section_made ? "a new [Train] section." : "its [Train] section."));
}

void write_lookalike_notes(std::ostream& notes, const std::string& route_name, byte_source& route,
                           const route_findings& found) {
  const std::string quoted = "\"" + shown_text(route_name) + "\"";
  std::vector<located_line> located = locate(route, found.lookalikes);
  for (std::size_t i = 0; i < located.size(); ++i) {
    write_line(notes, "note: " + quoted + " line " + std::to_string(located[i].number) +
                          " was left unchanged, since it does not begin exactly with " +
                          std::string(kKeys[found.lookalikes[i].key]) + ": " +
                          shown_cut_text(located[i].text));
  }
  if (std::size_t more = found.lookalike_count - found.lookalikes.size(); more > 0) {
    write_line(notes, "note: " + std::to_string(more) +
                          (more == 1 ? " more such line was" : " more such lines were") +
                          " left unchanged.");
  }
}

}  // namespace trackdice
