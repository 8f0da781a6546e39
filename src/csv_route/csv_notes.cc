/*
 * Appends the notes printed after a run on a CSV route, in a fixed order: the values drawn, the
 * commands the route lacks, the spelled-out run interval, conditional commands, the lines the plan
 * appends, then the notes shared with other syntaxes and those on lines left unchanged. The
 * route-specific notes appear only when the plan takes effect, and the appended-line notes only on
 * add and add_speed.
 */
#include "csv_route/csv_notes.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/messages.h"
#include "parameters/traffic_questions.h"

namespace trackdice {
namespace {

// A command the route lacks, by train_key: {1} is the route, {2} the command.
constexpr std::array<std::string_view, kTrainKeys> kNoCommandNotes = {
    tr_later("note: {1} has no {2} command, so the train type you chose changes nothing in "
             "random.csv."),
    tr_later("note: {1} has no {2} command, so the acceleration you chose changes nothing in "
             "random.csv."),
    tr_later("note: {1} has no {2} command, so the lead you chose changes nothing in "
             "random.csv."),
};

}  // namespace

void add_csv_notes(std::vector<std::string>& notes, const run_summary& run, const copy_edits& copy,
                   const copy_done& done) {
  const std::string quoted = quoted_name(run.route_name);
  const route_survey& survey = run.survey;
  // A key counts as written if the copy replaced it, the plan added it, or it is among the lines
  // written last, so an interval that is only appended at the end still counts.
  key_set written{};
  for (std::size_t k = 0; k < written.size(); ++k) {
    written[k] = done.values_written[k] || copy.added[k] || copy.written_last[k];
  }
  add_drawn_note(notes, run, written);
  if (takes_effect(run.plan)) {
    // A scripted train ahead takes none of the commands: the note before the questions said
    // so. A train ahead added takes no acceleration, which OpenBVE ignores.
    const bool scripted = !survey.pretrain.empty();
    // The loop's condition ends it at once when the route scripts its train ahead. A key that a
    // directive makes (keys_made) is not reported missing either.
    for (std::size_t k = 0; k < kCsvCommands.size() && !scripted; ++k) {
      if (written[k] || survey.keys_made[k]) continue;
      if (k == static_cast<std::size_t>(train_key::acceleration) && run.plan == train_plan::add) {
        continue;
      }
      notes.push_back(tr(kNoCommandNotes[k], {quoted, kCsvCommands[k]}));
    }
    const bool spelled_out = std::ranges::any_of(
        survey.sites, [](const value_site& site) { return site.form == site_form::run_interval; });
    // This note needs both a .RunInterval site and an interval the copy itself wrote; an interval
    // set only at the end gets no such note.
    if (spelled_out && done.values_written[static_cast<std::size_t>(train_key::interval)]) {
      notes.push_back(
          tr("note: {1} sets its interval with .RunInterval under With Route, which "
             "OpenBVE no longer reads: random.csv writes it whole, as "
             "Route.RunInterval, so that its train ahead runs.",
             {quoted}));
    }
    if (survey.conditions) {
      notes.push_back(
          tr("note: {1} chooses some of its commands with $If, so random.csv may "
             "not apply every value you chose.",
             {quoted}));
    }
  }
  if (run.plan == train_plan::add) {
    notes.push_back(
        tr("note: {1} had no train ahead: random.csv ends with Train.Interval and "
           "Train.Velocity lines that add one.",
           {quoted}));
  }
  if (run.plan == train_plan::add_speed) {
    notes.push_back(
        tr("note: {1} gave its train ahead no speed: random.csv ends with a "
           "Train.Velocity line that sets it.",
           {quoted}));
  }
  add_shared_notes(notes, run);
  add_left_notes(notes, run);
}

}  // namespace trackdice
