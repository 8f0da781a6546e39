#include "csv_route/csv_notes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/console_lines.h"
#include "console/shown_text.h"

namespace trackdice {
namespace {

// What each command's answer was, for the note that says it changes nothing; by csv_key.
constexpr std::array<std::string_view, 3> kAnswers = {"the train type", "the acceleration",
                                                      "the lead"};

constexpr std::array<std::string_view, 3> kWhy = {
    "its value is made by a directive ($Sub, $Chr, or a With that one makes)",
    "its value is made by a directive other than $Rnd",
    "it is too long to look at",
};

// The line number of each offset (ascending), counting the LFs in front of it.
std::vector<std::uint64_t> line_numbers(byte_source& route,
                                        const std::vector<left_expression>& left) {
  std::vector<std::uint64_t> numbers;
  std::array<char, 64 * 1024> block;
  std::uint64_t offset = 0;  // of block[0]
  std::uint64_t number = 1;
  while (numbers.size() < left.size()) {
    result<std::size_t> got = route.read(block.data(), block.size());
    if (!got.ok() || *got == 0) break;  // the notes are a help; they do without
    const char* p = block.data();
    const char* end = p + *got;
    while (numbers.size() < left.size()) {
      std::uint64_t wanted = left[numbers.size()].offset - offset;
      const char* until = wanted < *got ? block.data() + wanted : end;
      number += static_cast<std::uint64_t>(std::count(p, until, '\n'));
      p = until;
      if (p == end) break;
      numbers.push_back(number);
    }
    offset += *got;
  }
  return numbers;
}

}  // namespace

void write_csv_route_notes(std::ostream& notes, const std::string& route_name,
                           const csv_route_findings& found,
                           const std::array<bool, 3>& written_last) {
  const std::string quoted = "\"" + shown_text(route_name) + "\"";
  for (std::size_t k = 0; k < kCsvCommands.size(); ++k) {
    if (found.replaced[k] || found.left_keys[k] || written_last[k]) continue;
    if (k == static_cast<std::size_t>(csv_key::interval) && found.pretrain) continue;
    write_line(notes, "note: " + quoted + " has no " + std::string(kCsvCommands[k]) +
                          " command, so " + std::string(kAnswers[k]) +
                          " you chose changes nothing in random.csv.");
  }
  if (found.run_interval_spelled_out) {
    write_line(notes, "note: " + quoted +
                          " sets its interval with .RunInterval under With Route, which "
                          "OpenBVE no longer reads: random.csv writes it whole, as "
                          "Route.RunInterval, so that its train ahead runs.");
  }
  if (found.conditions) {
    write_line(notes, "note: " + quoted +
                          " chooses some of its commands with $If, so random.csv may not apply "
                          "every value you chose.");
  }
}

void write_left_notes(std::ostream& notes, const std::string& route_name, byte_source& route,
                      const csv_route_findings& found) {
  const std::string quoted = "\"" + shown_text(route_name) + "\"";
  std::vector<std::uint64_t> numbers = line_numbers(route, found.left);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const left_expression& left = found.left[i];
    write_line(notes, "note: " + quoted + " line " + std::to_string(numbers[i]) +
                          " was left unchanged, since " +
                          std::string(kWhy[static_cast<std::size_t>(left.reason)]) + ": " +
                          shown_cut_text(left.text));
  }
  if (std::size_t more = found.left_count - found.left.size(); more > 0) {
    write_line(notes, "note: " + std::to_string(more) +
                          (more == 1 ? " more such line was" : " more such lines were") +
                          " left unchanged.");
  }
}

}  // namespace trackdice
