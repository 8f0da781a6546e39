// The look before the questions over any route text, RW and CSV: it must end, keep its
// memory bounded, find the same in a route read in small pieces as read whole, and report
// PreTrain points whose times stand in the route's lines where it says, with points and
// stations in track order. An included file is the same text again, so that nesting is
// fuzzed too.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dice/lead_timetable.h"
#include "route_reading/route_lines.h"
#include "route_reading/route_survey.h"
#include "testing/memory_stream.h"

using namespace trackdice;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const route_syntax syntax = (data[0] & 1) != 0 ? route_syntax::rw : route_syntax::csv;
  const std::string route(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Read in a few bytes at a time, and whole: the two must agree.
  auto survey_in_reads = [&](std::size_t route_read, std::size_t include_read) {
    include_opener again = [&](const std::string&, const std::string& name,
                               std::string& found_as) -> result<std::unique_ptr<byte_source>> {
      found_as = name;
      return std::unique_ptr<byte_source>(std::make_unique<memory_source>(route, include_read));
    };
    memory_source source(route, route_read);
    return survey_route(source, "r", syntax, again);
  };
  result<route_survey> survey = survey_in_reads(1 + size % 7, 1 + size % 13);
  if (!survey.ok()) std::abort();
  result<route_survey> whole = survey_in_reads(route.size() + 1, route.size() + 1);
  if (!whole.ok() || *whole != *survey) std::abort();
  // Each time stands where the point says, in the route's lines as route_lines splits them.
  std::vector<std::string> lines;
  memory_source text(route);
  route_lines split(text);
  route_line line;
  for (result<bool> next = split.next(line); next.ok() && *next; next = split.next(line)) {
    if (!line.continued) lines.emplace_back(line.text);
  }
  for (const pretrain_point& point : survey->pretrain) {
    if (!point.in_route) continue;
    if (point.line == 0 || point.line > lines.size() ||
        point.column > lines[point.line - 1].size() ||
        lines[point.line - 1].compare(point.column, point.text.size(), point.text) != 0) {
      std::abort();
    }
  }
  auto by_position = [](const auto& a, const auto& b) { return a.position < b.position; };
  if (!std::is_sorted(survey->pretrain.begin(), survey->pretrain.end(), by_position) ||
      !std::is_sorted(survey->stations.begin(), survey->stations.end(), by_position)) {
    std::abort();
  }
  if (survey->description_end > lines.size() || survey->train_keys_before > lines.size()) {
    std::abort();
  }
  // The timetable moved by a lead: every time written reads back as the time meant.
  if (survey->pretrain.empty()) return 0;
  std::optional<double> due = due_time_at(survey->stations, survey->pretrain.front().position);
  if (!due) return 0;
  std::int64_t earliest = survey->pretrain.front().time;
  for (const pretrain_point& point : survey->pretrain) earliest = std::min(earliest, point.time);
  std::int64_t offset = pretrain_offset(survey->pretrain.front().time, earliest, *due, 272);
  for (const pretrain_point& point : survey->pretrain) {
    if (!point.readable) continue;
    std::int64_t moved = point.time + offset;
    if (moved < 0 || read_route_time(write_route_time(moved, point.text)) != moved) std::abort();
  }
  return 0;
}
