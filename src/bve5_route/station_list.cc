/*
 * Turns a station list's bytes into keyed arrival and departure times. Each line after the header
 * is cut of quotes, blanks, comments and trailing commas, then split at commas into trimmed
 * fields. The key is converted from the list's encoding to UTF-8 and lowered, and times come from
 * bve5_time, with -1 for none. A repeated key drops the earlier entry and is added at the end.
 */
#include "bve5_route/station_list.h"

#include <algorithm>

#include "base/ascii.h"
#include "bve5_route/map_files.h"
#include "bve5_route/map_reading.h"
#include "bve5_route/map_text.h"

namespace trackdice {
namespace {

// Drops every leading and trailing character found in cut. A text made only of such characters
// gives an empty view.
std::string_view trimmed(std::string_view text, std::string_view cut) {
  while (!text.empty() && cut.find(text.front()) != std::string_view::npos) text.remove_prefix(1);
  while (!text.empty() && cut.find(text.back()) != std::string_view::npos) text.remove_suffix(1);
  return text;
}

constexpr std::string_view kBlanks = " \t\v\f";

std::int64_t time_or_none(std::string_view field) {
  return bve5_time(field).value_or(-1);
}

}  // namespace

std::vector<listed_station> read_station_list(std::string_view bytes) {
  std::vector<listed_station> stations;
  const bve5_encoding encoding = list_encoding(bytes);
  std::size_t at = second_line_start(bytes);
  while (at < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    at = end + 1;  // the LF of a CR LF leaves an empty line, which is passed over
    line = trimmed(trimmed(line, "\""), kBlanks);
    line = line.substr(0, line.find('#'));
    line = line.substr(0, line.find("//"));
    while (line.ends_with(',')) line.remove_suffix(1);
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
      std::size_t comma = line.find(',', from);
      fields.push_back(trimmed(trimmed(line.substr(from, comma - from), "\"'"), kBlanks));
      if (comma == std::string_view::npos) break;
      from = comma + 1;
    }
    // Blank lines, the empty line after each CR, and rows such as 'a' or ',B' end here. For
    // example, 'b,B,08:03:10,08:03:40' gives key b with times 28990 and 29020.
    if (fields.size() < 2 || fields[0].empty() || fields[1].empty()) continue;
    listed_station station{lower_key(host_text(fields[0], encoding)), -1, -1};
    if (fields.size() > 2) station.arrival = time_or_none(fields[2]);
    if (fields.size() > 3) station.departure = time_or_none(fields[3]);
    std::erase_if(stations, [&](const listed_station& s) { return s.key == station.key; });
    stations.push_back(station);
  }
  return stations;
}

}  // namespace trackdice
