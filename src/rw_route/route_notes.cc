#include "rw_route/route_notes.h"

#include <array>
#include <string_view>

#include "console/shown_text.h"
#include "parameters/traffic_questions.h"

namespace trackdice {
namespace {

constexpr std::array<std::string_view, kTrainKeys> kKeys = kRwKeys;

}  // namespace

void add_missing_key_notes(std::vector<std::string>& notes, const std::string& route_name,
                           const route_survey& survey, const key_set& written) {
  // What the route has instead, where it has something the line rules leave as it is.
  const std::array<std::string_view, kTrainKeys> kept = {
      "",
      survey.gravity_kept ? " (its AccelerationDueToGravity line in [Route] is the route's "
                            "gravity, which is left as it is)"
                          : "",
      survey.run_interval_left ? " (its RunInterval line in [Route] is left as it is)" : "",
  };
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    if (written[k]) continue;
    notes.push_back("note: " + quoted_name(route_name) + " has no line beginning with " +
                    std::string(kKeys[k]) + std::string(kept[k]) + ", so " +
                    std::string(kAnswerNames[k]) + " you chose changes nothing in random.rw.");
  }
}

void add_added_train_note(std::vector<std::string>& notes, const std::string& route_name,
                          const copy_edits& copy) {
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    if (copy.added[k]) lines.push_back(std::string(kKeys[k]) + "=");
  }
  if (lines.empty()) return;
  std::string listed = lines[0];
  for (std::size_t i = 1; i < lines.size(); ++i) {
    listed += (i + 1 == lines.size() ? " and " : ", ") + lines[i];
  }
  notes.push_back("note: " + quoted_name(route_name) +
                  " had no train ahead: random.rw adds one, with " + listed + " in " +
                  (copy.train_section_made ? "a new [Train] section." : "its [Train] section."));
}

void add_rw_notes(std::vector<std::string>& notes, const run_summary& run, const copy_edits& copy,
                  const copy_done& done) {
  const std::string& name = run.route_name;
  key_set written{};
  for (std::size_t k = 0; k < written.size(); ++k) {
    written[k] = done.values_written[k] || copy.added[k] || copy.written_last[k];
  }
  add_drawn_note(notes, run, written);
  // A scripted train ahead takes none of the keys: the note before the questions said so.
  if (takes_effect(run.plan) && run.survey.pretrain.empty()) {
    add_missing_key_notes(notes, name, run.survey, written);
  }
  if (run.plan == train_plan::add_speed && copy.added[0]) {
    notes.push_back("note: " + quoted_name(name) +
                    " gave its train ahead no speed: random.rw adds Velocity= in " +
                    (copy.train_section_made ? "a new [Train] section." : "its [Train] section."));
  } else {
    add_added_train_note(notes, name, copy);
  }
  add_shared_notes(notes, run);
  add_left_notes(notes, run);
}

}  // namespace trackdice
