#include "rw_route/route_notes.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/console_lines.h"
#include "console/shown_text.h"
#include "parameters/traffic_questions.h"
#include "route_copy/noted_lines.h"

namespace trackdice {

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
                          std::string(kAnswerNames[k]) +
                          " you chose changes nothing in random.rw.");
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

void write_lookalike_notes(std::ostream& notes, const std::string& route_name,
                           const route_findings& found) {
  const std::string quoted = "\"" + shown_text(route_name) + "\"";
  for (const lookalike_line& lookalike : found.lookalikes) {
    write_line(notes, "note: " + quoted + " line " + std::to_string(lookalike.line.number) +
                          " was left unchanged, since it does not begin exactly with " +
                          std::string(kKeys[lookalike.key]) + ": " +
                          shown_cut_text(lookalike.line.text));
  }
  if (std::size_t more = found.lookalike_count - found.lookalikes.size(); more > 0) {
    write_line(notes, more_left_note(more));
  }
}

void write_rw_notes(std::ostream& notes, const run_summary& run, const route_findings& found) {
  const std::string& name = run.route_name;
  key_set written{};
  for (std::size_t k = 0; k < written.size(); ++k) {
    written[k] = found.replaced[k] || found.added[k];
  }
  if (values_last(run.survey)) {
    written[static_cast<std::size_t>(train_key::velocity)] = true;
    written[static_cast<std::size_t>(train_key::interval)] = true;
  }
  write_drawn_note(notes, run, written);
  // Keys written at the end are not missing, and a scripted train ahead takes none: the
  // note before the questions said so.
  if (takes_effect(run.plan) && run.survey.pretrain.empty()) {
    route_findings shown = found;
    if (values_last(run.survey)) shown.replaced[0] = shown.replaced[2] = true;
    write_missing_key_notes(notes, name, shown);
  }
  if (run.plan == train_plan::add_speed && found.added[0]) {
    write_line(notes,
               "note: " + quoted_name(name) +
                   " gave its train ahead no speed: random.rw adds Velocity= in " +
                   (found.train_section_made ? "a new [Train] section." : "its [Train] section."));
  } else {
    write_added_train_note(notes, name, found);
  }
  write_shared_notes(notes, run);
  write_lookalike_notes(notes, name, found);
}

}  // namespace trackdice
