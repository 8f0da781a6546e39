#include "route_copy/run_notes.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "console/shown_text.h"

namespace trackdice {
namespace {

std::string clock_time(std::int64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace

std::string quoted_name(const std::string& name) {
  return "\"" + shown_text(name) + "\"";
}

void add_shared_notes(std::vector<std::string>& out, const run_summary& plan) {
  const route_survey& survey = plan.survey;
  const std::string quoted = quoted_name(plan.route_name);
  const std::string output_file = plan.output_file;
  if (survey.trains_ahead + survey.trains_behind > 1 && takes_effect(plan.plan)) {
    std::string behind =
        survey.trains_behind == 0 ? "" : " and " + std::to_string(survey.trains_behind) + " behind";
    out.push_back("note: " + quoted + " ran " + std::to_string(survey.trains_ahead) +
                  (survey.trains_ahead == 1 ? " train" : " trains") + " ahead" + behind + "; " +
                  output_file + " runs one ahead, at the lead you chose.");
  }
  if (values_last(survey)) {
    out.push_back("note: " + quoted +
                  " sets its train ahead in files it takes in, or with directives: " + output_file +
                  " sets your values again at its end, so that they win.");
  }
  if (plan.plan == train_plan::refused_scripted) {
    out.push_back("note: " + quoted +
                  " got no train ahead from --add-train, since it would run beside "
                  "the one PreTrain scripts.");
  }
  if (!takes_effect(plan.plan)) {
    out.push_back("note: " + quoted +
                  " runs no train ahead, so none of your answers takes effect in " + output_file +
                  (plan.plan == train_plan::none_added
                       ? "; to be asked whether to add one, drop " + quoted +
                             " on trackdice.exe or run " + shown_text(plan.route_command) +
                             " (with --add-train, trackdice adds one without asking)."
                       : "."));
  }
  if (!survey.pretrain.empty() && !plan.moved.why_not.empty() &&
      pretrain_obstacle(survey).empty()) {
    // Told before the questions otherwise.
    out.push_back("note: " + quoted + "'s scripted train ahead (PreTrain) stays as it is, since " +
                  plan.moved.why_not + ".");
  }
  if (!survey.pretrain.empty() && plan.moved.why_not.empty()) {
    out.push_back("note: " + quoted + "'s scripted train ahead (PreTrain) now passes " +
                  std::to_string(std::lround(plan.moved.position)) + " m at " +
                  clock_time(plan.moved.time) + ", " +
                  std::to_string(std::lround(std::floor(plan.moved.due) -
                                             static_cast<double>(plan.moved.time))) +
                  " s before you are due there.");
  }
  if (survey.includes_left_unread) {
    out.push_back("note: " + quoted + " takes in files more than " + std::to_string(kIncludeDepth) +
                  " deep, or more than " + std::to_string(kIncludesRead) +
                  " in all; trackdice did not read those past that.");
  }
  for (const std::string& missing : survey.missing_includes) {
    out.push_back("note: " + quoted + " takes in \"" + shown_text(missing) +
                  "\" with $Include, which is not there; the simulator would say so too.");
  }
  if (survey.includes_cut_short > 0) {
    out.push_back("note: " + quoted + " takes in " + std::to_string(survey.includes_cut_short) +
                  " file(s) that could not be read to their end; trackdice read them as far "
                  "as it could.");
  }
  // The line convention ends a text at a Ctrl-Z, but the simulator reads on: text after one
  // is kept.
  if (survey.tail.read_on) {
    out.push_back("note: " + quoted + " has a Ctrl-Z byte, which old editors end a text with, " +
                  "and " + std::to_string(survey.tail.after) + " more bytes after it; " +
                  shown_text(plan.output_name) +
                  " keeps them all, the Ctrl-Z too, since the simulator reads past it.");
  }
}

// The interval OpenBVE runs below this as this, by default (its BVE-TS hacks).
constexpr std::int32_t kShortestRunLead = 120;

void add_drawn_note(std::vector<std::string>& out, const run_summary& run, const key_set& written) {
  // A scripted train's lead has a note of its own; a train ahead that does not run has no
  // values to tell.
  if (!run.survey.pretrain.empty() || !takes_effect(run.plan)) return;
  const traffic_parameters& values = run.values;
  std::vector<std::string> parts;
  if (written[static_cast<std::size_t>(train_key::velocity)]) {
    std::string speed = "top speed " + std::to_string(values.speed);
    if (run.survey.speed_unit == 1) {
      speed += " km/h";
    } else {
      speed += " in the route's unit (" +
               std::to_string(std::lround(values.speed * run.survey.speed_unit)) + " km/h)";
    }
    parts.push_back(speed);
  }
  if (written[static_cast<std::size_t>(train_key::acceleration)]) {
    parts.push_back("acceleration " +
                    value_texts_of(values)[static_cast<std::size_t>(train_key::acceleration)] +
                    " km/h/s (read by BVE, not OpenBVE)");
  }
  if (written[static_cast<std::size_t>(train_key::interval)]) {
    std::string lead = "lead " + std::to_string(values.interval) + " s";
    if (values.interval < kShortestRunLead) {
      lead += " (OpenBVE runs it as " + std::to_string(kShortestRunLead) + " s)";
    }
    parts.push_back(lead);
  }
  if (parts.empty()) return;
  std::string listed = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i) listed += ", " + parts[i];
  out.push_back("note: the train ahead in " + shown_text(run.output_name) + ": " + listed + ".");
}

void add_scripted_train_note(std::vector<std::string>& notes, const std::string& route_name,
                             const route_survey& survey) {
  if (survey.pretrain.empty()) return;
  const std::string quoted = quoted_name(route_name);
  if (std::string obstacle = pretrain_obstacle(survey); !obstacle.empty()) {
    notes.push_back("note: " + quoted +
                    " scripts its train ahead with PreTrain, whose timetable stays as it "
                    "is, since " +
                    obstacle + ".");
    return;
  }
  notes.push_back("note: " + quoted +
                  " scripts its train ahead with PreTrain: the lead you choose moves that "
                  "timetable; the train type and acceleration do not apply to it.");
}

namespace {

constexpr std::array<std::string_view, 4> kWhyLeft = {
    "",
    "its value is made by a directive ($Sub, $Chr, or a With that one makes)",
    "its value is made by a directive other than $Rnd",
    "its line is too long to look at",
};

}  // namespace

void add_left_notes(std::vector<std::string>& notes, const run_summary& run) {
  const route_survey& survey = run.survey;
  const std::string quoted = quoted_name(run.route_name);
  for (const left_place& left : survey.left) {
    const std::string line = quoted + " line " + std::to_string(left.line);
    const std::string key(kRwKeys[static_cast<std::size_t>(left.key)]);
    if (left.reason == left_reason::not_exact_key && left.after_at) {
      notes.push_back("note: " + line + " has " + key +
                      " after its first @, which was left unchanged, since only a line that "
                      "begins with " +
                      key + " is replaced: " + shown_cut_text(left.text));
    } else if (left.reason == left_reason::not_exact_key) {
      notes.push_back("note: " + line +
                      " was left unchanged, since it does not begin exactly with " + key + ": " +
                      shown_cut_text(left.text));
    } else {
      notes.push_back("note: " + line + " was left unchanged, since " +
                      std::string(kWhyLeft[static_cast<std::size_t>(left.reason)]) + ": " +
                      shown_cut_text(left.text));
    }
  }
  if (std::size_t more = survey.left_count - survey.left.size(); more > 0) {
    notes.push_back("note: " + std::to_string(more) +
                    (more == 1 ? " more such line was" : " more such lines were") +
                    " left unchanged.");
  }
}

}  // namespace trackdice
