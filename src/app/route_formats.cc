#include "app/route_formats.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

#include "app/repeat_command.h"
#include "base/ascii.h"
#include "base/messages.h"
#include "catalogue/file_names.h"
#include "console/console_lines.h"
#include "console/shown_text.h"
#include "csv_route/csv_notes.h"
#include "io/content_hash.h"
#include "io/found_file.h"
#include "io/host.h"
#include "io/native_name.h"
#include "io/text_lines.h"
#include "route_copy/route_copy.h"
#include "route_copy/run_notes.h"
#include "rw_route/route_notes.h"

namespace trackdice {
namespace {

// A file a route takes in, read as text in its own encoding.
struct included_text final : byte_source {
  std::unique_ptr<file_source> file;
  std::unique_ptr<utf8_source> text;
  result<std::size_t> read(char* data, std::size_t size) override { return text->read(data, size); }
};

// Opens an included file as the simulator finds it: from the folder of the file that names
// it, with either slash between folders, each part as written or else in another case.
result<std::unique_ptr<byte_source>> open_included(folder_entries& folders, const std::string& from,
                                                   const std::string& written,
                                                   std::string& found_as) {
  std::string name = written;
  std::ranges::replace(name, '\\', '/');
  std::optional<std::string> found = find_file(folders, folder_of(from), name);
  if (!found) return errno_code(ENOENT);
  found_as = *found;
  auto included = std::make_unique<included_text>();
  included->file = TRY(open_source(found_as));
  included->text =
      std::make_unique<utf8_source>(*included->file, utf16_faults::refused, utf8_mark::kept);
  return std::unique_ptr<byte_source>(std::move(included));
}

// Reads what is left of source, for its hash.
result<> read_to_end(byte_source& source) {
  char buffer[4096];
  while (TRY(source.read(buffer, sizeof buffer)) > 0) {
  }
  return {};
}

// What the file called name holds, as a hash; none when it cannot be read.
std::optional<std::uint64_t> file_hash(const std::string& name) {
  result<std::unique_ptr<file_source>> file = open_source(name);
  if (!file.ok()) return std::nullopt;
  hashing_source hashed(**file);
  if (!read_to_end(hashed).ok()) return std::nullopt;
  return hashed.value();
}

// What the look and the plan decide for the copy.
struct copy_plan {
  run_summary summary;
  text_encoding encoding = text_encoding::bytes;
  copy_edits edits;
};

copy_notes rw_notes(const copy_plan& plan, const copy_done& done) {
  copy_notes notes;
  add_rw_notes(notes, plan.summary, plan.edits, done);
  return notes;
}

copy_notes csv_notes(const copy_plan& plan, const copy_done& done) {
  copy_notes notes;
  add_csv_notes(notes, plan.summary, plan.edits, done);
  return notes;
}

struct format_entry {
  std::string_view extension;  // in lower case
  route_format format;
  const char* output_file;
  route_syntax syntax;
  copy_notes (*notes)(const copy_plan& plan, const copy_done& done);
};

// In the order of route_format.
constexpr std::array<format_entry, 2> kFormats = {{
    {".rw", route_format::rw, kRwOutputFile, route_syntax::rw, rw_notes},
    {".csv", route_format::csv, kCsvOutputFile, route_syntax::csv, csv_notes},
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
                                      byte_source& route, reading_way way) {
  // The mark stays for the lines to drop, as the copy's lines drop it: a second one after
  // it is text, for the simulator too.
  hashing_source hashed(route);
  utf8_source text(hashed, utf16_faults::refused, utf8_mark::kept);
  route_look look;
  disk_folder_entries folders;
  std::vector<std::string> opened;
  const include_opener opener = [&](const std::string& from, const std::string& written,
                                    std::string& found_as) {
    result<std::unique_ptr<byte_source>> file = open_included(folders, from, written, found_as);
    if (file.ok()) opened.push_back(found_as);
    return file;
  };
  look.survey = TRY(survey_route(text, route_name, entry_of(format).syntax, opener, way));
  look.hash = hashed.value();
  for (const std::string& name : opened) {
    // One that cannot be read now was read as far as it went: its hash tells that too.
    look.included.emplace_back(name, file_hash(name).value_or(0));
  }
  look.encoding = text.encoding();
  return look;
}

run_step<> refuse_no_text(std::ostream& notes, const std::string& route_name,
                          const route_look& look, bool named) {
  const route_survey& survey = look.survey;
  const bool nul = !survey.empty && survey.nul_byte && look.encoding == text_encoding::bytes;
  if (!survey.empty && !nul) return {};
  // Named, the route is refused; from the list, it is copied as it is, with a note.
  if (named) {
    const std::string shown = shown_text(route_name);
    return failure(survey.empty
                       ? tr("{1}: it is empty, so it is no route - nothing is written.", {shown})
                       : tr("{1}: it holds NUL bytes, which a route's text never does (is it a "
                            "program or an image?), so it is no route - nothing is written.",
                            {shown}));
  }
  const std::string quoted = quoted_name(route_name);
  write_line(notes, survey.empty ? tr("note: {1} looks like no route: it is empty.", {quoted})
                                 : tr("note: {1} looks like no route: it holds NUL bytes, which a "
                                      "route's text never does (is it a program or an image?).",
                                      {quoted}));
  return {};
}

route_copier copier_for(route_format format, const std::string& route_name,
                        const std::string& output_name, const traffic_parameters& values,
                        train_plan plan, const route_look& look) {
  const format_entry& entry = entry_of(format);
  const pretrain_move moved = move_pretrain(look.survey, values.interval);
  copy_plan decided{{route_name, output_name, entry.output_file,
                     route_command(route_name, host_shell()), values, plan, look.survey, moved},
                    look.encoding,
                    plan_copy(look.survey, entry.syntax, values, plan, moved)};
  return [notes = entry.notes, decided, hash = look.hash, included = look.included](
             byte_source& route, byte_sink& output) -> result<copy_notes, copy_failure> {
    hashing_source hashed(route);
    copy_done done = TRY(copy_route(hashed, decided.encoding, output, decided.edits.edits,
                                    decided.edits.last_lines));
    // The edits were found in the text the look read: a route or a file it takes in that
    // is not the same now gives no copy.
    if (result<> rest = read_to_end(hashed); !rest.ok()) return copy_failure{true, rest.error()};
    if (hashed.value() != hash) {
      return copy_failure{true, make_error_code(tool_error::changed_while_asking)};
    }
    for (const auto& [name, was] : included) {
      if (file_hash(name).value_or(0) != was) {
        return copy_failure{true, make_error_code(tool_error::changed_while_asking), name};
      }
    }
    return notes(decided, done);
  };
}

}  // namespace trackdice
