#include "app/route_formats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

#include "base/ascii.h"
#include "catalogue/file_names.h"
#include "console/console_lines.h"
#include "console/shown_text.h"
#include "csv_route/csv_notes.h"
#include "csv_route/csv_rewriter.h"
#include "io/native_name.h"
#include "io/text_lines.h"
#include "route_copy/route_text.h"
#include "rw_route/route_notes.h"
#include "rw_route/route_rewriter.h"

namespace trackdice {
namespace {

// Hands the route's text, read again from its start through the file the run opened, to
// notes that quote its lines.
template <typename write_with_text>
void reread_for_notes(file_source& route, text_encoding encoding, const write_with_text& write) {
  if (!route.rewind().ok()) return;  // the notes are a help; they do without
  route_text_source text(route, encoding);
  write(text);
}

// A file a route takes in, read as text in its own encoding.
struct included_text final : byte_source {
  std::unique_ptr<file_source> file;
  std::unique_ptr<route_text_source> text;
  result<std::size_t> read(char* data, std::size_t size) override { return text->read(data, size); }
};

// Opens an included file as the simulator finds it: beside the file that names it, with
// either slash between folders.
result<std::unique_ptr<byte_source>> open_included(const std::string& from,
                                                   const std::string& written,
                                                   std::string& found_as) {
  std::string name = written;
  if (!kWindowsHost) std::ranges::replace(name, '\\', '/');
  found_as = name_beside(from, name);
  result<std::unique_ptr<file_source>> file = open_source(found_as);
  if (!file.ok()) return file.error();
  result<text_encoding> encoding = check_route_encoding(**file);
  if (!encoding.ok()) return encoding.error();
  if (result<> rewound = file.value()->rewind(); !rewound.ok()) return rewound.error();
  auto included = std::make_unique<included_text>();
  included->file = std::move(*file);
  included->text = std::make_unique<route_text_source>(*included->file, *encoding);
  return std::unique_ptr<byte_source>(std::move(included));
}

// What every format's copy works on: the route, in its encoding, and the output.
struct text_copy {
  byte_source& route;
  byte_sink& output;  // written in the route's encoding
  std::string route_name;
  text_encoding encoding;
};

// What the look before the questions decides for the copy.
struct copy_plan {
  traffic_parameters values;
  train_plan plan = train_plan::keep;
  route_survey survey;
  pretrain_move moved;
};

std::string quoted_name(const std::string& name) {
  return "\"" + shown_text(name) + "\"";
}

// Whether the train ahead's values are written again at the end of the output, where
// nothing after them can set them: they are set outside the lines the copy rewrites, in
// included files or by directives, which may otherwise have the last word.
bool values_last(const route_survey& survey) {
  return survey.interval && (survey.interval_included || survey.speed_included ||
                             survey.interval_made || survey.speed_made);
}

std::string clock_time(std::int64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

// Why the lead cannot move the train ahead that the route scripts; empty when it can.
std::string pretrain_obstacle(const route_survey& survey) {
  if (survey.timetable_too_long) return "its timetable is longer than trackdice keeps";
  for (const pretrain_point& point : survey.pretrain) {
    if (!point.in_route) return "some of its times are set in a file it takes in";
    if (point.drawn) {
      return "some of its times are drawn by a directive, with which the route already varies "
             "them at every load";
    }
    if (!point.readable) return "some of its times are not times the simulator reads";
  }
  if (!due_time_at(survey.stations, survey.pretrain.front().position)) {
    return "its first point does not lie between two stations that have times";
  }
  return {};
}

// Whether the answers reach a train ahead: not where the route runs none and gets none.
bool takes_effect(train_plan plan) {
  return plan != train_plan::declined && plan != train_plan::none_runs;
}

// The notes both formats share: trains ahead and behind, values written last, the
// scripted train ahead, and the files the route takes in that are not there.
void write_shared_notes(std::ostream& out, const std::string& name, const char* output_file,
                        const copy_plan& plan) {
  const route_survey& survey = plan.survey;
  const std::string quoted = quoted_name(name);
  if (survey.trains_ahead + survey.trains_behind > 1 && takes_effect(plan.plan)) {
    std::string behind =
        survey.trains_behind == 0 ? "" : " and " + std::to_string(survey.trains_behind) + " behind";
    write_line(out, "note: " + quoted + " ran " + std::to_string(survey.trains_ahead) +
                        (survey.trains_ahead == 1 ? " train" : " trains") + " ahead" + behind +
                        "; " + output_file + " runs one ahead, at the lead you chose.");
  }
  if (values_last(plan.survey)) {
    write_line(out, "note: " + quoted +
                        " sets its train ahead in files it takes in, or with directives: " +
                        output_file + " sets your values again at its end, so that they win.");
  }
  if (plan.plan == train_plan::refused_scripted) {
    write_line(out, "note: " + quoted +
                        " got no train ahead from --add-train, since it would run beside "
                        "the one PreTrain scripts.");
  }
  if (!takes_effect(plan.plan)) {
    write_line(
        out,
        "note: " + quoted + " runs no train ahead, so none of your answers takes effect in " +
            output_file +
            (plan.plan == train_plan::none_runs ? "; with --add-train, trackdice adds one." : "."));
  }
  if (!survey.pretrain.empty() && plan.moved.why_not.empty()) {
    write_line(out, "note: " + quoted + "'s scripted train ahead (PreTrain) now passes " +
                        std::to_string(std::lround(plan.moved.position)) + " m at " +
                        clock_time(plan.moved.time) + ", " +
                        std::to_string(std::lround(std::floor(plan.moved.due) -
                                                   static_cast<double>(plan.moved.time))) +
                        " s before you are due there.");
  }
  if (survey.includes_left_unread) {
    write_line(out, "note: " + quoted + " takes in files more than " +
                        std::to_string(kIncludeDepth) + " deep, or more than " +
                        std::to_string(kIncludesRead) +
                        " in all; trackdice did not read those past that.");
  }
  for (const std::string& missing : survey.missing_includes) {
    write_line(out, "note: " + quoted + " takes in \"" + shown_text(missing) +
                        "\" with $Include, which is not there; the simulator would say so too.");
  }
}

// The train ahead's keys that go in at the end of the output, each with its value.
std::string rw_values_last(const copy_plan& plan) {
  return "[Train]" + std::string(kLineEnd) + "Interval=" + std::to_string(plan.values.interval) +
         std::string(kLineEnd) + "Velocity=" + std::to_string(plan.values.speed) +
         std::string(kLineEnd);
}

// The CSV commands written at the end, interval first; an added train's acceleration is
// not among them (OpenBVE ignores it).
std::string csv_values_last(const copy_plan& plan, const std::array<bool, 3>& last) {
  std::string lines;
  if (last[static_cast<std::size_t>(csv_key::interval)]) {
    lines += "Train.Interval " + std::to_string(plan.values.interval) + std::string(kLineEnd);
  }
  if (last[static_cast<std::size_t>(csv_key::velocity)]) {
    lines += "Train.Velocity " + std::to_string(plan.values.speed) + std::string(kLineEnd);
  }
  return lines;
}

result<copy_notes, copy_failure> copy_rw(const text_copy& copy, const copy_plan& plan) {
  route_edits edits;
  edits.description_ends = plan.survey.description_ended;
  edits.description_end = plan.survey.description_end;
  edits.edits = plan.moved.edits;
  route_findings found =
      TRY(rewrite_rw_route(copy.route, copy.encoding, copy.output, plan.values,
                           rw_train_addition(plan.survey, plan.plan), edits,
                           values_last(plan.survey) ? rw_values_last(plan) : std::string()));
  return copy_notes([name = copy.route_name, encoding = copy.encoding, plan,
                     found = std::move(found)](std::ostream& out, file_source& route) {
    // Keys written at the end are not missing, and a scripted train ahead takes none: the
    // note before the questions said so.
    if (takes_effect(plan.plan) && plan.survey.pretrain.empty()) {
      route_findings shown = found;
      if (values_last(plan.survey)) shown.replaced[0] = shown.replaced[2] = true;
      write_missing_key_notes(out, name, shown);
    }
    if (plan.plan == train_plan::add_speed && found.added[0]) {
      write_line(
          out, "note: " + quoted_name(name) +
                   " gave its train ahead no speed: random.rw adds Velocity= in " +
                   (found.train_section_made ? "a new [Train] section." : "its [Train] section."));
    } else {
      write_added_train_note(out, name, found);
    }
    write_shared_notes(out, name, kRwOutputFile, plan);
    if (found.lookalikes.empty()) return;
    reread_for_notes(route, encoding,
                     [&](byte_source& again) { write_lookalike_notes(out, name, again, found); });
  });
}

result<copy_notes, copy_failure> copy_csv(const text_copy& copy, const copy_plan& plan) {
  // The keys written at the end, by csv_key: a train ahead added, a speed given, or the
  // values written again.
  const bool add = plan.plan == train_plan::add;
  const bool written_again = values_last(plan.survey);
  const std::array<bool, 3> last = {add || written_again || plan.plan == train_plan::add_speed, add,
                                    add || written_again};
  csv_route_findings found =
      TRY(rewrite_csv_route(copy.route, copy.encoding, copy.output, plan.values, plan.moved.edits,
                            csv_values_last(plan, last)));
  return copy_notes([name = copy.route_name, encoding = copy.encoding, plan, add, last,
                     found = std::move(found)](std::ostream& out, file_source& route) {
    if (takes_effect(plan.plan)) {
      const bool scripted = !plan.survey.pretrain.empty();
      write_csv_route_notes(out, name, found, scripted ? std::array{true, true, true} : last);
    }
    if (add) {
      write_line(out, "note: " + quoted_name(name) +
                          " had no train ahead: random.csv ends with Train.Interval and "
                          "Train.Velocity lines that add one.");
    }
    if (plan.plan == train_plan::add_speed) {
      write_line(out, "note: " + quoted_name(name) +
                          " gave its train ahead no speed: random.csv ends with a "
                          "Train.Velocity line that sets it.");
    }
    write_shared_notes(out, name, kCsvOutputFile, plan);
    if (found.left.empty()) return;
    reread_for_notes(route, encoding,
                     [&](byte_source& again) { write_left_notes(out, name, again, found); });
  });
}

struct format_entry {
  std::string_view extension;  // in lower case
  route_format format;
  const char* output_file;
  route_syntax syntax;
  result<copy_notes, copy_failure> (*copy)(const text_copy& copy, const copy_plan& plan);
};

// In the order of route_format.
constexpr std::array<format_entry, 2> kFormats = {{
    {".rw", route_format::rw, kRwOutputFile, route_syntax::rw, copy_rw},
    {".csv", route_format::csv, kCsvOutputFile, route_syntax::csv, copy_csv},
}};

static_assert(kFormats[static_cast<std::size_t>(route_format::csv)].format == route_format::csv);

const format_entry& entry_of(route_format format) {
  return kFormats[static_cast<std::size_t>(format)];
}

}  // namespace

std::optional<route_format> route_format_of(std::string_view name) {
  std::string extension = extension_of(name);
  std::ranges::transform(extension, extension.begin(), ascii_lower);
  for (const format_entry& known : kFormats) {
    if (extension == known.extension) return known.format;
  }
  return std::nullopt;
}

const char* output_file_of(route_format format) {
  return entry_of(format).output_file;
}

result<route_survey> survey_route_file(route_format format, const std::string& route_name,
                                       file_source& route, text_encoding encoding) {
  const route_syntax syntax = entry_of(format).syntax;
  route_text_source text(route, encoding);
  route_survey survey =
      TRY(survey_route(text, route_name, syntax, open_included, survey_scope::train_ahead));
  if (survey.pretrain.empty()) return survey;
  // Only a scripted train ahead needs the timetable, which a second reading adds.
  TRY(route.rewind());
  route_text_source again(route, encoding);
  return survey_route(again, route_name, syntax, open_included);
}

pretrain_move move_pretrain(const route_survey& survey, std::int64_t lead) {
  pretrain_move moved;
  if (survey.pretrain.empty()) return moved;
  moved.why_not = pretrain_obstacle(survey);
  if (!moved.why_not.empty()) return moved;
  const pretrain_point& first = survey.pretrain.front();
  std::int64_t earliest = first.time;
  for (const pretrain_point& point : survey.pretrain) earliest = std::min(earliest, point.time);
  moved.due = *due_time_at(survey.stations, first.position);
  std::int64_t offset = pretrain_offset(first.time, earliest, moved.due, lead);
  moved.position = first.position;
  moved.time = first.time + offset;
  for (const pretrain_point& point : survey.pretrain) {
    moved.edits.push_back(
        {point.offset, point.text.size(), write_route_time(point.time + offset, point.text)});
  }
  std::ranges::sort(moved.edits, {}, &text_edit::offset);
  return moved;
}

void write_scripted_train_note(std::ostream& notes, const std::string& route_name,
                               const route_survey& survey) {
  if (survey.pretrain.empty()) return;
  const std::string quoted = quoted_name(route_name);
  if (std::string obstacle = pretrain_obstacle(survey); !obstacle.empty()) {
    write_line(notes, "note: " + quoted +
                          " scripts its train ahead with PreTrain, whose timetable stays as it "
                          "is, since " +
                          obstacle + ".");
    return;
  }
  write_line(notes, "note: " + quoted +
                        " scripts its train ahead with PreTrain: the lead you choose moves that "
                        "timetable; the train type and acceleration do not apply to it.");
}

train_addition rw_train_addition(const route_survey& survey, train_plan plan) {
  train_addition addition;
  if (values_last(survey)) return addition;  // the keys at the end do it
  if (plan == train_plan::add) {
    addition.keys = {!survey.speed, !survey.acceleration, true};
  } else if (plan == train_plan::add_speed) {
    addition.keys = {true, false, false};
  } else {
    return addition;
  }
  addition.make_section = !survey.train_section;
  addition.at = survey.train_keys_at;
  return addition;
}

route_copier copier_for(route_format format, const std::string& route_name,
                        const traffic_parameters& values, train_plan plan,
                        const route_survey& survey) {
  copy_plan decided{values, plan, survey, move_pretrain(survey, values.interval)};
  return [copy = entry_of(format).copy, route_name, decided](
             byte_source& route, text_encoding encoding,
             byte_sink& output) -> result<copy_notes, copy_failure> {
    return copy({route, output, route_name, encoding}, decided);
  };
}

}  // namespace trackdice
