/*
 * Builds the user-facing notes about a run, each one a tr template whose numbered placeholders are
 * filled from a run_summary or route_survey and appended to the caller's vector. add_shared_notes,
 * add_drawn_note and add_left_notes read what the look found and the plan decided;
 * add_scripted_train_note reads only the survey and belongs before the questions. Within each
 * function the order of the push_back calls is the order in which the notes appear. Every route
 * name passes through quoted_name, and other route-supplied text through shown_text or
 * shown_cut_text.
 */
#include "route_copy/run_notes.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "base/messages.h"
#include "console/shown_text.h"

namespace trackdice {
namespace {

// Hours do not wrap at 24: 3725 seconds gives "01:02:05" and 90000 gives "25:00:00".
std::string clock_time(std::int64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace

// The name goes through shown_text first, and only then are the double quotes put around it.
std::string quoted_name(const std::string& name) {
  return "\"" + shown_text(name) + "\"";
}

void add_shared_notes(std::vector<std::string>& out, const run_summary& plan) {
  const route_survey& survey = plan.survey;
  const std::string quoted = quoted_name(plan.route_name);
  const std::string output_file = plan.output_file;
  // Told only when the route counts more than one train, ahead and behind together, and the plan
  // takes effect.
  if (survey.trains_ahead + survey.trains_behind > 1 && takes_effect(plan.plan)) {
    // Whole sentences for each count a translation words apart: without trains behind, more
    // than one runs ahead.
    const std::string ahead = std::to_string(survey.trains_ahead);
    const std::string behind = std::to_string(survey.trains_behind);
    // With none behind, the sum above being over one means at least two run ahead, hence the
    // plural.
    if (survey.trains_behind == 0) {
      out.push_back(tr("note: {1} ran {2} trains ahead; {3} runs one ahead, at the lead you chose.",
                       {quoted, ahead, output_file}));
    } else if (survey.trains_ahead == 1) {
      out.push_back(
          tr("note: {1} ran {2} train ahead and {3} behind; {4} runs one ahead, at the "
             "lead you chose.",
             {quoted, ahead, behind, output_file}));
    } else {
      out.push_back(
          tr("note: {1} ran {2} trains ahead and {3} behind; {4} runs one ahead, at "
             "the lead you chose.",
             {quoted, ahead, behind, output_file}));
    }
  }
  if (values_last(survey)) {
    out.push_back(
        tr("note: {1} sets its train ahead in files it takes in, or with directives: "
           "{2} sets your values again at its end, so that they win.",
           {quoted, output_file}));
  }
  if (plan.plan == train_plan::refused_scripted) {
    out.push_back(
        tr("note: {1} got no train ahead from --add-train, since it would run beside "
           "the one PreTrain scripts.",
           {quoted}));
  }
  if (!takes_effect(plan.plan)) {
    // Only none_added gets the hint on how to be asked, quoting route_command as the user types
    // it; other plans that do not take effect get the short form.
    if (plan.plan == train_plan::none_added) {
      out.push_back(
          tr("note: {1} runs no train ahead, so none of your answers takes effect in "
             "{2}; to be asked whether to add one, drop {1} on trackdice.exe or run {3} "
             "(with --add-train, trackdice adds one without asking).",
             {quoted, output_file, shown_text(plan.route_command)}));
    } else {
      out.push_back(
          tr("note: {1} runs no train ahead, so none of your answers takes effect in "
             "{2}.",
             {quoted, output_file}));
    }
  }
  // A non-empty pretrain_obstacle was already told by add_scripted_train_note, so this covers only
  // a move refused for some other reason.
  if (!survey.pretrain.empty() && !plan.moved.why_not.empty() &&
      pretrain_obstacle(survey).empty()) {
    // Told before the questions otherwise.
    out.push_back(tr("note: {1}'s scripted train ahead (PreTrain) stays as it is, since {2}.",
                     {quoted, tr(plan.moved.why_not)}));
  }
  // An empty why_not means the move happened. Position is rounded to the metre, and the lead is
  // floor(due) minus time: due 3725.8 and time 3600 give 125 s.
  if (!survey.pretrain.empty() && plan.moved.why_not.empty()) {
    out.push_back(
        tr("note: {1}'s scripted train ahead (PreTrain) now passes {2} m at {3}, {4} s "
           "before you are due there.",
           {quoted, std::to_string(std::lround(plan.moved.position)), clock_time(plan.moved.time),
            std::to_string(
                std::lround(std::floor(plan.moved.due) - static_cast<double>(plan.moved.time)))}));
  }
  // The limits quoted are the constants kIncludeDepth and kIncludesRead, so the note always
  // matches them.
  if (survey.includes_left_unread) {
    out.push_back(
        tr("note: {1} takes in files more than {2} deep, or more than {3} in all; "
           "trackdice did not read those past that.",
           {quoted, std::to_string(kIncludeDepth), std::to_string(kIncludesRead)}));
  }
  // One note for each missing file, in the survey's order.
  for (const std::string& missing : survey.missing_includes) {
    out.push_back(
        tr("note: {1} takes in \"{2}\" with $Include, which is not there; the "
           "simulator would say so too.",
           {quoted, shown_text(missing)}));
  }
  if (survey.includes_cut_short > 0) {
    out.push_back(
        tr("note: {1} takes in {2} file(s) that could not be read to their end; "
           "trackdice read them as far as it could.",
           {quoted, std::to_string(survey.includes_cut_short)}));
  }
  // The line convention ends a text at a Ctrl-Z, but the simulator reads on: text after one
  // is kept.
  if (survey.tail.read_on) {
    out.push_back(
        tr("note: {1} has a Ctrl-Z byte, which old editors end a text with, and {2} "
           "more bytes after it; {3} keeps them all, the Ctrl-Z too, since the "
           "simulator reads past it.",
           {quoted, std::to_string(survey.tail.after), shown_text(plan.output_name)}));
  }
}

// The interval OpenBVE runs below this as this, by default (its BVE-TS hacks).
constexpr std::int32_t kShortestRunLead = 120;

// Builds one part for each value the copy actually wrote, so a key the copy did not write is never
// claimed.
void add_drawn_note(std::vector<std::string>& out, const run_summary& run, const key_set& written) {
  // A scripted train's lead has a note of its own; a train ahead that does not run has no
  // values to tell.
  if (!run.survey.pretrain.empty() || !takes_effect(run.plan)) return;
  const traffic_parameters& values = run.values;
  std::vector<std::string> parts;
  if (written[static_cast<std::size_t>(train_key::velocity)]) {
    const std::string speed = std::to_string(values.speed);
    parts.push_back(
        run.survey.speed_unit == 1
            ? tr("top speed {1} km/h", {speed})
            : tr("top speed {1} in the route's unit ({2} km/h)",
                 {speed, std::to_string(std::lround(values.speed * run.survey.speed_unit))}));
  }
  if (written[static_cast<std::size_t>(train_key::acceleration)]) {
    // Uses the same text the copy wrote, so 11 reads as 1.1.
    parts.push_back(
        tr("acceleration {1} km/h/s (read by BVE, not OpenBVE)",
           {value_texts_of(values)[static_cast<std::size_t>(train_key::acceleration)]}));
  }
  if (written[static_cast<std::size_t>(train_key::interval)]) {
    const std::string lead = std::to_string(values.interval);
    parts.push_back(
        values.interval < kShortestRunLead
            ? tr("lead {1} s (OpenBVE runs it as {2} s)", {lead, std::to_string(kShortestRunLead)})
            : tr("lead {1} s", {lead}));
  }
  if (parts.empty()) return;
  // The values are named one by one, so that a language joins them its own way.
  std::string listed = parts[0];
  // The join folds from the left: for three parts a, b and c it is tr("{1}, {2}") applied to (tr
  // of a, b) and c.
  for (std::size_t i = 1; i < parts.size(); ++i) listed = tr("{1}, {2}", {listed, parts[i]});
  out.push_back(tr("note: the train ahead in {1}: {2}.", {shown_text(run.output_name), listed}));
}

void add_scripted_train_note(std::vector<std::string>& notes, const std::string& route_name,
                             const route_survey& survey) {
  if (survey.pretrain.empty()) return;
  const std::string quoted = quoted_name(route_name);
  // An obstacle means the lead will not move the timetable, so only that reason is told and the
  // lead note is skipped.
  if (std::string obstacle = pretrain_obstacle(survey); !obstacle.empty()) {
    notes.push_back(
        tr("note: {1} scripts its train ahead with PreTrain, whose timetable stays as "
           "it is, since {2}.",
           {quoted, tr(obstacle)}));
    return;
  }
  notes.push_back(
      tr("note: {1} scripts its train ahead with PreTrain: the lead you choose moves "
         "that timetable; the train type and acceleration do not apply to it.",
         {quoted}));
}

namespace {

// Reason texts, indexed by the numeric value of left_reason and passed through tr when
// add_left_notes uses them.
constexpr std::array<std::string_view, 4> kWhyLeft = {
    "",
    tr_later("its value is made by a directive ($Sub, $Chr, or a With that one makes)"),
    tr_later("its value is made by a directive other than $Rnd"),
    tr_later("its line is too long to look at"),
};

}  // namespace

void add_left_notes(std::vector<std::string>& notes, const run_summary& run) {
  const route_survey& survey = run.survey;
  const std::string quoted = quoted_name(run.route_name);
  // Only the places kept in survey.left are quoted one by one, each with its line number, key name
  // and shortened text.
  for (const left_place& left : survey.left) {
    const std::string line = std::to_string(left.line);
    const std::string key(kRwKeys[static_cast<std::size_t>(left.key)]);
    const std::string text = shown_cut_text(left.text);
    // A not_exact_key place gets one of two wordings, depending on whether the key was found after
    // the first @; every other reason takes its text from kWhyLeft.
    if (left.reason == left_reason::not_exact_key && left.after_at) {
      notes.push_back(
          tr("note: {1} line {2} has {3} after its first @, which was left "
             "unchanged, since only a line that begins with {3} is replaced: {4}",
             {quoted, line, key, text}));
    } else if (left.reason == left_reason::not_exact_key) {
      notes.push_back(
          tr("note: {1} line {2} was left unchanged, since it does not begin exactly "
             "with {3}: {4}",
             {quoted, line, key, text}));
    } else {
      notes.push_back(
          tr("note: {1} line {2} was left unchanged, since {3}: {4}",
             {quoted, line, tr(kWhyLeft[static_cast<std::size_t>(left.reason)]), text}));
    }
  }
  // left_count counts every place left, the listed ones included: with 7 left and 5 listed, the
  // note reads "2 more such lines".
  if (std::size_t more = survey.left_count - survey.left.size(); more > 0) {
    notes.push_back(
        more == 1 ? tr("note: {1} more such line was left unchanged.", {std::to_string(more)})
                  : tr("note: {1} more such lines were left unchanged.", {std::to_string(more)}));
  }
}

}  // namespace trackdice
