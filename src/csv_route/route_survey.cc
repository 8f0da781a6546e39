#include "csv_route/route_survey.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "csv_route/csv_expression.h"
#include "io/ascii.h"
#include "io/text_lines.h"

namespace trackdice {
namespace {

constexpr std::size_t kLineLimit = 64 * 1024;
constexpr std::size_t kLongestCommand = 24;
// Stations and points past these many are not kept: memory stays bounded whatever the
// route, and a timetable that long is none the lead can be placed in.
constexpr std::size_t kTimetableKept = 4096;
constexpr std::size_t kMissingKept = 5;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

enum class command { other, interval, speed, acceleration, pretrain, station, units, with };

struct command_name {
  std::string_view name;  // in lower case, with its prefix
  command what;
};
constexpr std::array<command_name, 9> kCommands = {{
    {"train.acceleration", command::acceleration},
    {"train.interval", command::interval},
    {"route.runinterval", command::interval},
    {"train.velocity", command::speed},
    {"track.pretrain", command::pretrain},
    {"track.sta", command::station},
    {"track.station", command::station},
    {"options.unitoflength", command::units},
    {"with", command::with},
}};

command command_of(std::string_view full) {
  for (const command_name& known : kCommands) {
    if (known.name == full) return known.what;
  }
  return command::other;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_white_space_within_line(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_white_space_within_line(text.back())) text.remove_suffix(1);
  return text;
}

bool starts_with_lower(std::string_view text, std::string_view lower) {
  if (text.size() < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (ascii_lower(text[i]) != lower[i]) return false;
  }
  return true;
}

std::optional<double> plain_number(std::string_view text) {
  text = trimmed(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !(is_ascii_digit(text[0]) || text[0] == '.' || text[0] == '-')) {
    return std::nullopt;
  }
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::general);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A track position as the simulator reads one with the route's units of length: a number
// in the last unit, or parts separated by ':' in the units from the last ones.
std::optional<double> position_of(std::string_view text, const std::vector<double>& units) {
  if (std::optional<double> value = plain_number(text)) return *value * units.back();
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    std::size_t colon = text.find(':', at);
    parts.push_back(text.substr(at, colon == std::string_view::npos ? colon : colon - at));
    if (colon == std::string_view::npos) break;
    at = colon + 1;
  }
  if (parts.size() < 2 || parts.size() > units.size()) return std::nullopt;
  double value = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::optional<double> part = plain_number(parts[i]);
    if (!part) return std::nullopt;
    value += *part * units[i + units.size() - parts.size()];
  }
  return value;
}

// Arguments as the simulator separates them: at ';', and in RW at ',' too.
std::vector<std::string_view> arguments_of(std::string_view sequence, route_syntax syntax) {
  std::vector<std::string_view> arguments;
  std::size_t from = 0;
  int level = 0;  // a directive's own arguments, as in $Rnd(30;60), are one value
  for (std::size_t i = 0; i <= sequence.size(); ++i) {
    if (i < sequence.size() && sequence[i] == '(') ++level;
    if (i < sequence.size() && sequence[i] == ')' && level > 0) --level;
    if (level > 0) continue;
    if (i == sequence.size() || sequence[i] == ';' ||
        (syntax == route_syntax::rw && sequence[i] == ',')) {
      arguments.push_back(trimmed(sequence.substr(from, i - from)));
      from = i + 1;
    }
  }
  if (!arguments.empty() && arguments.back().empty()) arguments.pop_back();
  return arguments;
}

// A station's time as its arrival or departure argument gives it; -1 for none. The
// letters before a ':' say how the train stops there, and the time follows them.
std::int64_t station_time(std::string_view argument) {
  if (argument.size() > 2 && argument[1] == ':' && !is_ascii_digit(argument[0])) {
    argument = trimmed(argument.substr(2));
  }
  std::optional<std::int64_t> time = read_route_time(argument);
  return time ? *time : -1;
}

struct point_seen {
  std::string position;  // the position's text, read with the route's units at the end
  pretrain_point point;
};

struct station_seen {
  std::string position;
  timed_station station;
};

// What one file's lines are read in, which the files it takes in continue.
struct reading {
  reading(route_syntax how, const include_opener& opener) : syntax(how), open(opener) {}
  route_syntax syntax;
  const include_opener& open;
  std::string with;            // the With in force, or the RW section, in lower case
  bool always_prefix = false;  // RW: every name takes the section's prefix
  std::string position = "0";  // the last track position's text
  std::vector<double> units = {1.0};
  std::vector<point_seen> points;
  std::vector<station_seen> stations;
  bool timetable_too_long = false;
  route_survey survey;
  // RW sections of the route's own text: where added train keys go.
  bool section_seen = false;
  bool in_first_train = false;
  std::uint64_t first_section = 0;
  std::uint64_t train_end = 0;
};

struct file_reading {
  std::string name;
  int depth = 0;
  bool top = false;
  bool description = false;  // RW: the route's description is still being read
};

result<> read_file(reading& all, const file_reading& file, byte_source& source);

void take_include(reading& all, const file_reading& file, std::string_view arguments) {
  all.survey.includes = true;
  if (file.depth + 1 > kIncludeDepth) {
    all.survey.includes_too_deep = true;
    return;
  }
  std::vector<std::string_view> parts = arguments_of(arguments, route_syntax::csv);
  // Names and weights take turns; every file that may be drawn is read.
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    std::string_view written = parts[i];
    if (std::size_t colon = written.find(':'); colon != std::string_view::npos) {
      written = trimmed(written.substr(0, colon));
    }
    std::string found_as;
    result<std::unique_ptr<byte_source>> opened = all.open(file.name, std::string(written), found_as);
    if (!opened.ok()) {
      if (all.survey.missing_includes.size() < kMissingKept) {
        all.survey.missing_includes.emplace_back(written);
      }
      continue;
    }
    file_reading nested{found_as, file.depth + 1, false, false};
    (void)read_file(all, nested, **opened);  // a file that fails midway is read as far as it goes
  }
}

void note_section(reading& all, const file_reading& file, std::string_view name,
                  std::uint64_t offset) {
  std::string section;
  for (char c : trimmed(name)) section += ascii_lower(c);
  if (section == "railway") section = "track";
  if (section == "object") section = "structure";
  all.with = section;
  all.always_prefix = true;
  if (!file.top) return;
  if (!all.section_seen) all.first_section = offset;
  all.section_seen = true;
  if (all.in_first_train) all.train_end = offset;
  all.in_first_train = section == "train" && !all.survey.train_section;
  if (section == "train") all.survey.train_section = true;
}

void take_expression(reading& all, const file_reading& file, std::string_view text,
                     std::uint64_t offset, std::uint64_t line_offset) {
  if (starts_with_lower(text, "$include")) {
    expression_parts parts = split_expression(text);
    take_include(all, file, text.substr(parts.arguments, parts.arguments_end - parts.arguments));
    return;
  }
  if (all.syntax == route_syntax::rw && text.front() == '[' && text.back() == ']') {
    note_section(all, file, text.substr(1, text.size() - 2), line_offset);
    return;
  }
  std::string converted;
  if (all.syntax == route_syntax::rw && all.always_prefix) {
    if (std::size_t equals = text.find('='); equals != std::string_view::npos) {
      converted = std::string(text.substr(0, equals)) + " " + std::string(text.substr(equals + 1));
      text = converted;
      // Offsets after the "=" stay where they were: the blank takes its place.
    }
  }
  expression_parts parts = split_expression(text);
  std::string_view argument_text =
      text.substr(parts.arguments, parts.arguments_end - parts.arguments);
  bool positions_here = all.syntax == route_syntax::csv || all.with == "track";
  if (positions_here && argument_text.empty() && position_of(parts.name, all.units)) {
    all.position = std::string(parts.name);
    return;
  }
  // The longest name looked for is short: any longer one is none of them.
  if (parts.name.size() > kLongestCommand) return;
  std::array<char, 2 * kLongestCommand + 2> buffer;
  std::size_t length = 0;
  auto put = [&](std::string_view piece) {
    for (char c : piece) {
      if (length < buffer.size()) buffer[length++] = ascii_lower(c);
    }
  };
  if (all.syntax == route_syntax::rw && all.always_prefix && !parts.name.starts_with('.')) {
    put(all.with);
    put(".");
  } else if (parts.name.starts_with('.')) {
    put(all.with);
  }
  put(parts.name);
  if (length == buffer.size()) return;
  command what = command_of({buffer.data(), length});
  if (what == command::other) return;
  std::vector<std::string_view> arguments = arguments_of(argument_text, all.syntax);
  // $Rnd the copy rewrites with the rest of the value; other directives it cannot.
  bool made = has_unknown_directive(argument_text);
  bool drawn = text.find('$') != std::string_view::npos;
  route_survey& survey = all.survey;
  switch (what) {
    case command::with:
      all.with.clear();
      for (char c : argument_text) all.with += ascii_lower(c);
      all.always_prefix = false;
      return;
    case command::interval:
      if (arguments.empty()) return;
      survey.interval = true;
      survey.interval_included |= !file.top;
      survey.interval_made |= made;
      survey.trains_ahead = 0;
      survey.trains_behind = 0;
      for (std::string_view value : arguments) {
        std::optional<double> seconds = plain_number(value);
        if (seconds && *seconds < 0) {
          ++survey.trains_behind;
        } else if (!seconds || *seconds > 0) {
          ++survey.trains_ahead;
        }
      }
      return;
    case command::speed:
      if (arguments.empty()) return;
      survey.speed = true;
      survey.speed_included |= !file.top;
      survey.speed_made |= made;
      return;
    case command::acceleration:
      survey.acceleration |= !arguments.empty();
      return;
    case command::units: {
      std::vector<double> units;
      for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::optional<double> unit = plain_number(arguments[i]);
        bool last = i + 1 == arguments.size();
        units.push_back(unit && *unit > 0 ? *unit : (i == 0 || last ? 1.0 : 0.0));
      }
      if (!units.empty()) all.units = units;
      return;
    }
    case command::station: {
      if (all.stations.size() >= kTimetableKept) {
        all.timetable_too_long = true;
        return;
      }
      timed_station station;
      if (arguments.size() >= 2) station.arrival = station_time(arguments[1]);
      if (arguments.size() >= 3) station.departure = station_time(arguments[2]);
      if (station.arrival < 0 && station.departure < 0) return;  // times no one
      all.stations.push_back({all.position, station});
      return;
    }
    case command::pretrain: {
      if (arguments.empty()) return;
      if (all.points.size() >= kTimetableKept) {
        all.timetable_too_long = true;
        return;
      }
      pretrain_point point;
      std::string_view time_text = arguments[0];
      std::optional<std::int64_t> time = drawn ? std::nullopt : read_route_time(time_text);
      point.time = time.value_or(0);
      point.readable = time.has_value();
      point.drawn = drawn;
      point.in_route = file.top;
      point.offset = offset + static_cast<std::uint64_t>(time_text.data() - text.data());
      point.text = std::string(time_text);
      all.points.push_back({all.position, point});
      return;
    }
    case command::other:
      return;
  }
}

// Splits a line into expressions as the simulator does: at commas in CSV, at '@' in RW
// (after its comment is cut), outside parentheses.
void take_line(reading& all, file_reading& file, std::string_view line, std::uint64_t offset) {
  const bool rw = all.syntax == route_syntax::rw;
  if (rw) {
    int level = 0;
    for (std::size_t j = 0; j < line.size(); ++j) {
      char c = line[j];
      if (c == '(') ++level;
      if (c == ')') --level;
      if (level != 0) continue;
      if (c == '=') break;
      if (c == ';') {
        line = line.substr(0, j);
        break;
      }
    }
  }
  if (file.description) {
    std::size_t close = line.find(']');
    bool section = line.starts_with('[') && close != std::string_view::npos && close > 0;
    if (!section && !line.starts_with('$')) return;
    file.description = false;
    all.survey.description_ended = true;
    all.survey.description_end = offset;
  }
  const char separator = rw ? '@' : ',';
  int level = 0;
  std::size_t from = 0;
  auto take = [&](std::size_t to) {
    std::string_view piece = line.substr(from, to - from);
    std::string_view text = trimmed(piece);
    if (!text.empty() && text.front() != ';') {
      std::uint64_t at = offset + static_cast<std::uint64_t>(text.data() - line.data());
      take_expression(all, file, text, at, offset);
    }
    from = to + 1;
  };
  for (std::size_t j = 0; j < line.size(); ++j) {
    char c = line[j];
    if (c == '(') ++level;
    if (c == ')' && level > 0) --level;
    if (c == separator) {
      if (rw) level = 0;
      if (level == 0) take(j);
    }
  }
  take(line.size());
}

result<> read_file(reading& all, const file_reading& start, byte_source& source) {
  file_reading file = start;
  std::string line;
  bool line_too_long = false;
  std::uint64_t offset = 0;       // of the next byte read
  std::uint64_t line_offset = 0;  // of line's first byte
  std::array<char, 64 * 1024> block;
  auto end_line = [&](std::uint64_t next) {
    std::string_view text = line;
    if (line_offset == 0 && text.starts_with(kUtf8Mark)) {
      text.remove_prefix(kUtf8Mark.size());
      take_line(all, file, text, kUtf8Mark.size());
    } else {
      take_line(all, file, text, line_offset);
    }
    line.clear();
    line_too_long = false;
    line_offset = next;
  };
  for (;;) {
    result<std::size_t> got = source.read(block.data(), block.size());
    if (!got.ok()) return got.error();
    if (*got == 0) break;
    const char* p = block.data();
    const char* end = p + *got;
    while (p < end) {
      const char* stop = p;
      while (stop < end && *stop != '\n' && *stop != '\r' && *stop != kCtrlZ) ++stop;
      std::size_t size = static_cast<std::size_t>(stop - p);
      if (!line_too_long) {
        std::size_t room = kLineLimit - line.size();
        line.append(p, std::min(size, room));
        line_too_long = size > room;
      }
      offset += size;
      p = stop;
      if (p == end) break;
      if (*p == kCtrlZ) {
        end_line(offset);
        if (file.top) all.survey.train_keys_at = offset;
        return {};
      }
      ++p;
      ++offset;
      end_line(offset);
    }
  }
  if (!line.empty()) end_line(offset);
  if (file.top) all.survey.train_keys_at = offset;
  return {};
}

}  // namespace

result<route_survey> survey_route(byte_source& route, const std::string& route_name,
                                  route_syntax syntax, const include_opener& open_include) {
  reading all(syntax, open_include);
  file_reading top{route_name, 0, true, syntax == route_syntax::rw};
  result<> read = read_file(all, top, route);
  if (!read.ok()) return read.error();
  route_survey& survey = all.survey;
  // Where added train keys go: the end of the first [Train] section, else the first
  // section line, else the end of the text.
  std::uint64_t text_end = survey.train_keys_at;
  if (all.in_first_train) all.train_end = text_end;
  if (survey.train_section) {
    survey.train_keys_at = all.train_end;
  } else if (all.section_seen) {
    survey.train_keys_at = all.first_section;
  }
  survey.timetable_too_long = all.timetable_too_long;
  // The simulator applies commands in track order, stably.
  for (const point_seen& seen : all.points) {
    pretrain_point point = seen.point;
    point.position = position_of(seen.position, all.units).value_or(0);
    survey.pretrain.push_back(point);
  }
  std::stable_sort(survey.pretrain.begin(), survey.pretrain.end(),
                   [](const pretrain_point& a, const pretrain_point& b) {
                     return a.position < b.position;
                   });
  for (const station_seen& seen : all.stations) {
    timed_station station = seen.station;
    station.position = position_of(seen.position, all.units).value_or(0);
    survey.stations.push_back(station);
  }
  std::stable_sort(survey.stations.begin(), survey.stations.end(),
                   [](const timed_station& a, const timed_station& b) {
                     return a.position < b.position;
                   });
  return survey;
}

}  // namespace trackdice
