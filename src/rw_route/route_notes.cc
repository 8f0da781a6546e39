/*
 * Builds the notes shown to the user after an RW copy is written. For each train_key whose value
 * reached no line of the copy, a note says why the choice changed nothing in random.rw. When the
 * copy wrote a train ahead in, a note says which keys it added and where. add_rw_notes joins the
 * three ways a key may be written into one key_set, which the drawn-values note and the
 * missing-key notes both read, and appends its notes in a fixed order: drawn values, missing keys,
 * added train or speed, shared, left.
 */
#include "rw_route/route_notes.h"

#include <array>
#include <string_view>

#include "base/messages.h"
#include "console/shown_text.h"
#include "parameters/traffic_questions.h"

namespace trackdice {
namespace {

// Indexed by train_key, like key_set, so one k picks the same key in written, added and
// kNoKeyNotes.
constexpr std::array<std::string_view, kTrainKeys> kKeys = kRwKeys;

// A key the route lacks, by train_key: {1} is the route, {2} the key.
constexpr std::array<std::string_view, kTrainKeys> kNoKeyNotes = {
    tr_later("note: {1} has no line beginning with {2}, so the train type you chose changes "
             "nothing in random.rw."),
    tr_later("note: {1} has no line beginning with {2}, so the acceleration you chose changes "
             "nothing in random.rw."),
    tr_later("note: {1} has no line beginning with {2}, so the lead you chose changes nothing "
             "in random.rw."),
};

}  // namespace

void add_missing_key_notes(std::vector<std::string>& notes, const std::string& route_name,
                           const route_survey& survey, const key_set& written) {
  const std::string quoted = quoted_name(route_name);
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    if (written[k]) continue;
    const std::string key(kKeys[k]);
    // What the route has instead, where it has something the line rules leave as it is.
    if (k == static_cast<std::size_t>(train_key::acceleration) && survey.gravity_kept) {
      notes.push_back(
          tr("note: {1} has no line beginning with {2} (its AccelerationDueToGravity "
             "line in [Route] is the route's gravity, which is left as it is), so the "
             "acceleration you chose changes nothing in random.rw.",
             {quoted, key}));
    } else if (k == static_cast<std::size_t>(train_key::interval) && survey.run_interval_left) {
      notes.push_back(
          tr("note: {1} has no line beginning with {2} (its RunInterval line in "
             "[Route] is left as it is), so the lead you chose changes nothing in "
             "random.rw.",
             {quoted, key}));
    } else {
      // No line that the rules keep explains the gap, so the plain per-key sentence is used, with
      // the route and key filled in now.
      notes.push_back(tr(kNoKeyNotes[k], {quoted, key}));
    }
  }
}

namespace {

// Keys of a format listed in a sentence: "A", "A and B", "A, B and C".
std::string listed_keys(const std::vector<std::string>& keys) {
  // Callers pass at least one key: add_added_train_note returns before calling this when its list
  // is empty.
  if (keys.size() == 1) return keys[0];
  if (keys.size() == 2) return tr("{1} and {2}", {keys[0], keys[1]});
  std::string listed = keys[0];
  // All keys but the last two are joined with commas here: four keys give "A, B", then "A, B, C
  // and D". Three keys skip the loop.
  for (std::size_t i = 1; i + 2 < keys.size(); ++i) listed = tr("{1}, {2}", {listed, keys[i]});
  return tr("{1}, {2} and {3}", {listed, keys[keys.size() - 2], keys.back()});
}

}  // namespace

void add_added_train_note(std::vector<std::string>& notes, const std::string& route_name,
                          const copy_edits& copy) {
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    // Each key is shown as the start of its line, as the user would find it in the copy.
    if (copy.added[k]) lines.push_back(std::string(kKeys[k]) + "=");
  }
  if (lines.empty()) return;
  const std::string quoted = quoted_name(route_name);
  notes.push_back(copy.train_section_made
                      ? tr("note: {1} had no train ahead: random.rw adds one, with {2} in a new "
                           "[Train] section.",
                           {quoted, listed_keys(lines)})
                      : tr("note: {1} had no train ahead: random.rw adds one, with {2} in its "
                           "[Train] section.",
                           {quoted, listed_keys(lines)}));
}

void add_rw_notes(std::vector<std::string>& notes, const run_summary& run, const copy_edits& copy,
                  const copy_done& done) {
  const std::string& name = run.route_name;
  key_set written{};
  for (std::size_t k = 0; k < written.size(); ++k) {
    // A key counts as written if it was rewritten in place, added, or written at the end. Only the
    // keys written none of these ways get a missing-key note.
    written[k] = done.values_written[k] || copy.added[k] || copy.written_last[k];
  }
  add_drawn_note(notes, run, written);
  // A scripted train ahead takes none of the keys: the note before the questions said so.
  if (takes_effect(run.plan) && run.survey.pretrain.empty()) {
    // Skipped when takes_effect is false: with no train ahead, the answers reach nothing, so a
    // missing key is no news.
    add_missing_key_notes(notes, name, run.survey, written);
  }
  // In the add_speed plan, the added key at index 0 (named in the note as Velocity=) gets this
  // sentence in place of the general added-train note, so it is not told twice.
  if (run.plan == train_plan::add_speed && copy.added[0]) {
    notes.push_back(copy.train_section_made
                        ? tr("note: {1} gave its train ahead no speed: random.rw adds Velocity= "
                             "in a new [Train] section.",
                             {quoted_name(name)})
                        : tr("note: {1} gave its train ahead no speed: random.rw adds Velocity= "
                             "in its [Train] section.",
                             {quoted_name(name)}));
  } else {
    add_added_train_note(notes, name, copy);
  }
  add_shared_notes(notes, run);
  add_left_notes(notes, run);
}

}  // namespace trackdice
