#include "app/route_formats.h"

#include <algorithm>
#include <array>
#include <memory>

#include "app/repeat_command.h"
#include "base/ascii.h"
#include "catalogue/file_names.h"
#include "console/console_lines.h"
#include "console/shown_text.h"
#include "csv_route/csv_notes.h"
#include "csv_route/csv_rewriter.h"
#include "io/host.h"
#include "io/native_name.h"
#include "io/text_lines.h"
#include "route_copy/run_notes.h"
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
  run_summary summary;
  text_encoding encoding = text_encoding::bytes;
  bool named = false;  // on the command line, or dropped: every key as read is the user's
};

result<copy_notes, copy_failure> copy_rw(byte_source& route, byte_sink& output,
                                         const copy_plan& plan) {
  const run_summary& summary = plan.summary;
  const route_survey& survey = summary.survey;
  rw_copy_plan rw{
      summary.values,      rw_train_addition(survey, summary.plan), survey.description_end,
      summary.moved.edits, rw_values_last(survey, summary.values),  plan.named};
  route_findings found = TRY(rewrite_rw_route(route, plan.encoding, output, rw));
  return copy_notes([summary, found = std::move(found)](std::ostream& out) {
    write_rw_notes(out, summary, found);
  });
}

result<copy_notes, copy_failure> copy_csv(byte_source& route, byte_sink& output,
                                          const copy_plan& plan) {
  const run_summary& summary = plan.summary;
  const std::array<bool, 3> last = csv_keys_last(summary.survey, summary.plan);
  csv_copy_plan csv{summary.values, summary.moved.edits, csv_values_last(last, summary.values)};
  csv_route_findings found = TRY(rewrite_csv_route(route, plan.encoding, output, csv));
  return copy_notes([summary, last, found = std::move(found)](std::ostream& out) {
    write_csv_notes(out, summary, found, last);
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

run_step<> refuse_no_text(std::ostream& notes, const std::string& route_name,
                          const route_look& look, bool named) {
  const route_survey& survey = look.survey;
  std::string why;
  if (survey.empty) {
    why = "it is empty";
  } else if (survey.nul_byte && look.encoding == text_encoding::bytes) {
    why = "it holds NUL bytes, which a route's text never does (is it a program or an image?)";
  } else {
    return {};
  }
  if (named)
    return failure(shown_text(route_name) + ": " + why +
                   ", so it is no route - nothing is written.");
  write_line(notes, "note: " + quoted_name(route_name) + " looks like no route: " + why + ".");
  return {};
}

route_copier copier_for(route_format format, const std::string& route_name,
                        const std::string& output_name, const traffic_parameters& values,
                        train_plan plan, const route_look& look, bool named) {
  copy_plan decided{{route_name, output_name, entry_of(format).output_file,
                     route_command(route_name, host_shell()), values, plan, look.survey,
                     move_pretrain(look.survey, values.interval)},
                    look.encoding,
                    named};
  return [copy = entry_of(format).copy, decided](byte_source& route, byte_sink& output) {
    return copy(route, output, decided);
  };
}

}  // namespace trackdice
