#include "csv_route/csv_notes.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/console_lines.h"
#include "console/shown_text.h"
#include "parameters/traffic_questions.h"
#include "route_copy/noted_lines.h"

namespace trackdice {
namespace {

constexpr std::array<std::string_view, 3> kWhy = {
    "its value is made by a directive ($Sub, $Chr, or a With that one makes)",
    "its value is made by a directive other than $Rnd",
    "its line is too long to look at",
};

}  // namespace

void write_csv_route_notes(std::ostream& notes, const std::string& route_name,
                           const csv_route_findings& found,
                           const std::array<bool, 3>& written_last) {
  const std::string quoted = "\"" + shown_text(route_name) + "\"";
  for (std::size_t k = 0; k < kCsvCommands.size(); ++k) {
    if (found.replaced[k] || found.left_keys[k] || written_last[k]) continue;
    if (k == static_cast<std::size_t>(csv_key::interval) && found.pretrain) continue;
    write_line(notes, "note: " + quoted + " has no " + std::string(kCsvCommands[k]) +
                          " command, so " + std::string(kAnswerNames[k]) +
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

void write_left_notes(std::ostream& notes, const std::string& route_name,
                      const csv_route_findings& found) {
  const std::string quoted = "\"" + shown_text(route_name) + "\"";
  for (const left_expression& left : found.left) {
    write_line(notes, "note: " + quoted + " line " + std::to_string(left.line) +
                          " was left unchanged, since " +
                          std::string(kWhy[static_cast<std::size_t>(left.reason)]) + ": " +
                          shown_cut_text(left.text));
  }
  if (std::size_t more = found.left_count - found.left.size(); more > 0) {
    write_line(notes, more_left_note(more));
  }
}

void write_csv_notes(std::ostream& notes, const run_summary& run, const csv_route_findings& found,
                     const std::array<bool, 3>& written_last) {
  const std::string& name = run.route_name;
  std::array<bool, 3> written{};
  // The commands written at the end give no acceleration: OpenBVE ignores it.
  for (std::size_t k = 0; k < written.size(); ++k) {
    written[k] = found.replaced[k] ||
                 (written_last[k] && k != static_cast<std::size_t>(csv_key::acceleration));
  }
  write_drawn_note(notes, run, written);
  if (takes_effect(run.plan)) {
    const bool scripted = !run.survey.pretrain.empty();
    write_csv_route_notes(notes, name, found,
                          scripted ? std::array{true, true, true} : written_last);
  }
  if (run.plan == train_plan::add) {
    write_line(notes, "note: " + quoted_name(name) +
                          " had no train ahead: random.csv ends with Train.Interval and "
                          "Train.Velocity lines that add one.");
  }
  if (run.plan == train_plan::add_speed) {
    write_line(notes, "note: " + quoted_name(name) +
                          " gave its train ahead no speed: random.csv ends with a "
                          "Train.Velocity line that sets it.");
  }
  write_shared_notes(notes, run);
  write_left_notes(notes, name, found);
}

}  // namespace trackdice
