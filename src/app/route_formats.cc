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
#include "route_reading/route_lines.h"
#include "rw_route/route_notes.h"
#include "rw_route/route_rewriter.h"

namespace trackdice {
namespace {

// A file a route takes in, read as text in its own encoding.
struct included_text final : byte_source {
  std::unique_ptr<file_source> file;
  std::unique_ptr<utf8_source> text;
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
  auto included = std::make_unique<included_text>();
  included->file = TRY(open_source(found_as));
  included->text = std::make_unique<utf8_source>(*included->file, utf16_faults::refused);
  return std::unique_ptr<byte_source>(std::move(included));
}

// What the look and the plan decide for the copy.
struct copy_plan {
  std::string route_name;
  std::string output_name;  // as it is shown
  traffic_parameters values;
  train_plan plan = train_plan::keep;
  route_look look;
  pretrain_move moved;
  bool named = false;  // on the command line, or dropped: every key as read is the user's
};

std::string quoted_name(const std::string& name) {
  return "\"" + shown_text(name) + "\"";
}

std::string clock_time(std::int64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

// The notes both formats share: trains ahead and behind, values written last, the
// scripted train ahead, and the files the route takes in that are not there.
void write_shared_notes(std::ostream& out, const char* output_file, const copy_plan& plan) {
  const route_survey& survey = plan.look.survey;
  const std::string& name = plan.route_name;
  const std::string quoted = quoted_name(name);
  if (survey.trains_ahead + survey.trains_behind > 1 && takes_effect(plan.plan)) {
    std::string behind =
        survey.trains_behind == 0 ? "" : " and " + std::to_string(survey.trains_behind) + " behind";
    write_line(out, "note: " + quoted + " ran " + std::to_string(survey.trains_ahead) +
                        (survey.trains_ahead == 1 ? " train" : " trains") + " ahead" + behind +
                        "; " + output_file + " runs one ahead, at the lead you chose.");
  }
  if (values_last(survey)) {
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
        out, "note: " + quoted + " runs no train ahead, so none of your answers takes effect in " +
                 output_file +
                 (plan.plan == train_plan::none_added ? "; with --add-train, trackdice adds one."
                                                      : "."));
  }
  if (!survey.pretrain.empty() && !plan.moved.why_not.empty() &&
      pretrain_obstacle(survey).empty()) {
    // Told before the questions otherwise.
    write_line(out, "note: " + quoted +
                        "'s scripted train ahead (PreTrain) stays as it is, since " +
                        plan.moved.why_not + ".");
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
  if (survey.includes_cut_short > 0) {
    write_line(out, "note: " + quoted + " takes in " + std::to_string(survey.includes_cut_short) +
                        " file(s) that could not be read to their end; trackdice read them as far "
                        "as it could.");
  }
  // The line convention ends a text at a Ctrl-Z, but the simulator reads on: text after one
  // is kept.
  if (survey.tail.read_on) {
    write_line(out, "note: " + quoted + " has a Ctrl-Z byte, which old editors end a text with, " +
                        "and " + std::to_string(survey.tail.after) + " more bytes after it; " +
                        shown_text(plan.output_name) +
                        " keeps them all, the Ctrl-Z too, since the simulator reads past it.");
  }
}

result<copy_notes, copy_failure> copy_rw(byte_source& route, byte_sink& output,
                                         const copy_plan& plan) {
  const route_survey& looked = plan.look.survey;
  rw_copy_plan rw{plan.values,      rw_train_addition(looked, plan.plan), looked.description_end,
                  plan.moved.edits, rw_values_last(looked, plan.values),  plan.named};
  route_findings found = TRY(rewrite_rw_route(route, plan.look.encoding, output, rw));
  return copy_notes([plan, found = std::move(found)](std::ostream& out) {
    const std::string& name = plan.route_name;
    const route_survey& survey = plan.look.survey;
    // Keys written at the end are not missing, and a scripted train ahead takes none: the
    // note before the questions said so.
    if (takes_effect(plan.plan) && survey.pretrain.empty()) {
      route_findings shown = found;
      if (values_last(survey)) shown.replaced[0] = shown.replaced[2] = true;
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
    write_shared_notes(out, kRwOutputFile, plan);
    write_lookalike_notes(out, name, found);
  });
}

result<copy_notes, copy_failure> copy_csv(byte_source& route, byte_sink& output,
                                          const copy_plan& plan) {
  const std::array<bool, 3> last = csv_keys_last(plan.look.survey, plan.plan);
  csv_copy_plan csv{plan.values, plan.moved.edits, csv_values_last(last, plan.values)};
  csv_route_findings found = TRY(rewrite_csv_route(route, plan.look.encoding, output, csv));
  return copy_notes([plan, last, found = std::move(found)](std::ostream& out) {
    const std::string& name = plan.route_name;
    if (takes_effect(plan.plan)) {
      const bool scripted = !plan.look.survey.pretrain.empty();
      write_csv_route_notes(out, name, found, scripted ? std::array{true, true, true} : last);
    }
    if (plan.plan == train_plan::add) {
      write_line(out, "note: " + quoted_name(name) +
                          " had no train ahead: random.csv ends with Train.Interval and "
                          "Train.Velocity lines that add one.");
    }
    if (plan.plan == train_plan::add_speed) {
      write_line(out, "note: " + quoted_name(name) +
                          " gave its train ahead no speed: random.csv ends with a "
                          "Train.Velocity line that sets it.");
    }
    write_shared_notes(out, kCsvOutputFile, plan);
    write_left_notes(out, name, found);
  });
}

struct format_entry {
  std::string_view extension;  // in lower case
  route_format format;
  const char* output_file;
  route_syntax syntax;
  result<copy_notes, copy_failure> (*copy)(byte_source& route, byte_sink& output,
                                           const copy_plan& plan);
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

result<route_look> look_at_route_file(route_format format, const std::string& route_name,
                                      byte_source& route) {
  utf8_source text(route, utf16_faults::refused);
  route_look look;
  look.survey = TRY(survey_route(text, route_name, entry_of(format).syntax, open_included));
  look.encoding = text.encoding();
  return look;
}

bool refuse_no_text(std::ostream& notes, const std::string& route_name, const route_look& look,
                    bool named) {
  const route_survey& survey = look.survey;
  std::string why;
  if (survey.empty) {
    why = "it is empty";
  } else if (survey.nul_byte && look.encoding == text_encoding::bytes) {
    why = "it holds NUL bytes, which a route's text never does (is it a program or an image?)";
  } else {
    return false;
  }
  if (named) {
    write_line(notes, "trackdice: " + shown_text(route_name) + ": " + why +
                          ", so it is no route - nothing is written.");
    return true;
  }
  write_line(notes, "note: " + quoted_name(route_name) + " looks like no route: " + why + ".");
  return false;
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

route_copier copier_for(route_format format, const std::string& route_name,
                        const std::string& output_name, const traffic_parameters& values,
                        train_plan plan, const route_look& look, bool named) {
  copy_plan decided{route_name, output_name, values,
                    plan,       look,        move_pretrain(look.survey, values.interval),
                    named};
  return [copy = entry_of(format).copy, decided](byte_source& route, byte_sink& output) {
    return copy(route, output, decided);
  };
}

}  // namespace trackdice
