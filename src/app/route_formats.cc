#include "app/route_formats.h"

#include <algorithm>
#include <array>
#include <memory>

#include "console/console_lines.h"
#include "console/shown_text.h"
#include "csv_route/csv_notes.h"
#include "csv_route/csv_rewriter.h"
#include "io/ascii.h"
#include "io/file_names.h"
#include "io/native_name.h"
#include "io/utf16_sink.h"
#include "rw_route/route_notes.h"
#include "rw_route/route_rewriter.h"
#include "rw_route/route_text.h"

namespace trackdice {
namespace {

// Hands the route's text, opened again from its start, to notes that read it.
template <typename write_with_text>
void reread_for_notes(const std::string& route_name, text_encoding encoding,
                      const write_with_text& write) {
  result<std::unique_ptr<file_source>> again = open_source(route_name);
  if (!again.ok()) return;  // the notes are a help; they do without
  route_text_source text(**again, encoding);
  write(text);
}

// What every format's copy works on: the route's text, written back in its encoding.
struct text_copy {
  byte_source& route;  // the route's text, decoded from UTF-16 where it was that
  byte_sink& output;   // encoded back as the route was
  std::string route_name;
  text_encoding encoding;
};

result<train_ahead> find_rw_train_ahead(byte_source& text) {
  result<bool, copy_failure> runs = runs_train_ahead(text);
  if (!runs.ok()) return runs.error().error;
  return train_ahead{*runs, false};
}

// Where a train ahead's keys go in the route, which is read once more to find it.
result<train_addition, copy_failure> rw_train_addition(const std::string& route_name,
                                                       text_encoding encoding) {
  result<std::unique_ptr<file_source>> again = open_source(route_name);
  if (!again.ok()) return copy_failure{true, again.error()};
  route_findings scanned = TRY(scan_route_text(**again, encoding));
  return train_to_add(scanned);
}

result<copy_notes, copy_failure> copy_rw(const text_copy& copy, const traffic_parameters& values,
                                         train_plan plan) {
  train_addition addition;
  if (plan == train_plan::add) addition = TRY(rw_train_addition(copy.route_name, copy.encoding));
  route_findings found = TRY(rewrite_stream(copy.route, copy.output, values, addition));
  return copy_notes([name = copy.route_name, encoding = copy.encoding,
                     found = std::move(found)](std::ostream& out) {
    write_missing_key_notes(out, name, found);
    write_added_train_note(out, name, found);
    if (found.lookalikes.empty()) return;
    reread_for_notes(name, encoding, [&](byte_source& again) {
      write_lookalike_notes(out, name, again, found);
    });
  });
}

result<train_ahead> find_csv_train_ahead(byte_source& text) {
  result<csv_route_findings, copy_failure> scanned = scan_csv_train_ahead(text);
  if (!scanned.ok()) return scanned.error().error;
  return train_ahead{has_csv_train_ahead(*scanned), scanned->pretrain};
}

result<copy_notes, copy_failure> copy_csv(const text_copy& copy, const traffic_parameters& values,
                                          train_plan plan) {
  csv_route_findings found = TRY(rewrite_csv_stream(copy.route, copy.output, values,
                                                    kCsvBlockSize, plan == train_plan::add));
  return copy_notes([name = copy.route_name, encoding = copy.encoding, plan,
                     found = std::move(found)](std::ostream& out) {
    write_csv_route_notes(out, name, found);
    if (plan == train_plan::refused_scripted) {
      write_line(out, "note: \"" + shown_text(name) +
                          "\" got no train ahead from --add-train, since it would run beside "
                          "the one Track.PreTrain scripts.");
    }
    if (found.left.empty()) return;
    reread_for_notes(name, encoding, [&](byte_source& again) {
      write_left_notes(out, name, again, found);
    });
  });
}

struct format_entry {
  std::string_view extension;  // in lower case
  route_format format;
  const char* output_file;
  result<train_ahead> (*find_train_ahead)(byte_source& text);
  result<copy_notes, copy_failure> (*copy)(const text_copy& copy,
                                           const traffic_parameters& values, train_plan plan);
};

// In the order of route_format.
constexpr std::array<format_entry, 2> kFormats = {{
    {".rw", route_format::rw, kOutputFile, find_rw_train_ahead, copy_rw},
    {".csv", route_format::csv, kCsvOutputFile, find_csv_train_ahead, copy_csv},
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

result<train_ahead> find_train_ahead(route_format format, byte_source& route,
                                     text_encoding encoding) {
  route_text_source text(route, encoding);
  return entry_of(format).find_train_ahead(text);
}

route_copier copier_for(route_format format, const std::string& route_name,
                        const traffic_parameters& values, train_plan plan) {
  return [copy = entry_of(format).copy, route_name, values, plan](
             byte_source& route, text_encoding encoding,
             byte_sink& output) -> result<copy_notes, copy_failure> {
    if (encoding == text_encoding::bytes) {
      return copy({route, output, route_name, encoding}, values, plan);
    }
    route_text_source text(route, encoding);
    utf16_sink encoded(output, encoding);
    copy_notes notes = TRY(copy({text, encoded, route_name, encoding}, values, plan));
    if (result<> finished = encoded.finish(); !finished.ok()) {
      return copy_failure{false, finished.error()};
    }
    return notes;
  };
}

}  // namespace trackdice
