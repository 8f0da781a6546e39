#include "route_reading/route_survey.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/ascii.h"
#include "io/text_lines.h"
#include "route_reading/route_lines.h"
#include "route_reading/route_syntax.h"

namespace trackdice {
namespace {

constexpr std::size_t kLongestCommand = 24;
// Stations and points past these many are not kept: memory stays bounded whatever the
// route, and a timetable that long is none the lead can be placed in.
constexpr std::size_t kTimetableKept = 4096;
constexpr std::size_t kMissingKept = 5;

enum class command {
  other,
  interval,
  speed,
  acceleration,
  pretrain,
  station,
  units,
  speed_unit,
  with
};

struct command_name {
  std::string_view name;  // in lower case, with its prefix
  command what;
};
constexpr std::array<command_name, 10> kCommands = {{
    {"train.acceleration", command::acceleration},
    {"train.interval", command::interval},
    {"route.runinterval", command::interval},
    {"train.velocity", command::speed},
    {"track.pretrain", command::pretrain},
    {"track.sta", command::station},
    {"track.station", command::station},
    {"options.unitoflength", command::units},
    {"options.unitofspeed", command::speed_unit},
    {"with", command::with},
}};

// The first letters of the names looked for: a name written whole (train., route., track.,
// options., with), and one that a With or an RW section puts a prefix in front of.
constexpr std::array<bool, 256> letters(std::string_view first) {
  std::array<bool, 256> table{};
  for (char c : first) table[static_cast<unsigned char>(c)] = true;
  return table;
}
constexpr std::array<bool, 256> kFirstOfFullName = letters("trow");
constexpr std::array<bool, 256> kFirstOfOwnName = letters("irvapsu");

command command_of(std::string_view full) {
  for (const command_name& known : kCommands) {
    if (known.name == full) return known.what;
  }
  return command::other;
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
  auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A track position as the simulator reads one with the route's units of length: a number
// in the last unit, or parts separated by ':' in the units from the last ones.
std::optional<double> position_of(std::string_view text, const std::vector<double>& units) {
  if (std::optional<double> value = plain_number(text)) return *value * units.back();
  if (text.find(':') == std::string_view::npos) return std::nullopt;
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
  // One allocation for a station's dozen arguments, not one per doubling.
  arguments.reserve(static_cast<std::size_t>(std::count(sequence.begin(), sequence.end(), ';')) +
                    1);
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
  bool in_track = false;       // RW: in [Railway], where positions are read
  bool always_prefix = false;  // RW: every name takes the section's prefix
  // RW: a section none of whose commands the look wants ([Object], [Signal], ...): only a
  // directive in it matters.
  bool quiet_section = false;
  std::string position = "0";  // the last track position's text
  std::vector<double> units = {1.0};
  std::vector<point_seen> points;
  std::vector<station_seen> stations;
  bool timetable_too_long = false;
  std::size_t includes_read = 0;
  route_survey survey;
  // RW sections of the route's own text: where added train keys go.
  bool section_seen = false;
  bool in_first_train = false;
  std::uint64_t first_section = 0;
  std::uint64_t train_end = 0;
  // RW: the keys that lines of the description begin with, which are the train ahead's
  // where no line ends the description.
  std::array<bool, 3> description_keys{};
};

struct file_reading {
  std::string name;
  int depth = 0;
  bool top = false;
};

result<> read_file(reading& all, const file_reading& file, byte_source& source);

void take_include(reading& all, const file_reading& file, std::string_view arguments) {
  if (file.depth + 1 > kIncludeDepth) {
    all.survey.includes_left_unread = true;
    return;
  }
  std::vector<std::string_view> parts = arguments_of(arguments, route_syntax::csv);
  // Names and weights take turns; every file that may be drawn is read.
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    std::string_view written = parts[i];
    if (std::size_t colon = written.find(':'); colon != std::string_view::npos) {
      written = trimmed(written.substr(0, colon));
    }
    if (all.includes_read == kIncludesRead) {
      all.survey.includes_left_unread = true;
      return;
    }
    ++all.includes_read;
    std::string found_as;
    result<std::unique_ptr<byte_source>> opened =
        all.open(file.name, std::string(written), found_as);
    if (!opened.ok()) {
      if (all.survey.missing_includes.size() < kMissingKept) {
        all.survey.missing_includes.emplace_back(written);
      }
      continue;
    }
    file_reading nested{found_as, file.depth + 1, false};
    // A file that fails midway is read as far as it goes, as the simulator reads it.
    if (!read_file(all, nested, **opened).ok()) ++all.survey.includes_cut_short;
  }
}

void note_section(reading& all, const file_reading& file, const std::string& section,
                  std::uint64_t line) {
  all.with = section;
  all.in_track = section == "track";
  all.always_prefix = true;
  all.quiet_section =
      section != "train" && section != "route" && !all.in_track && section != "options";
  if (!file.top) return;
  if (!all.section_seen) all.first_section = line;
  all.section_seen = true;
  if (all.in_first_train) all.train_end = line;
  all.in_first_train = section == "train" && !all.survey.train_section;
  if (section == "train") all.survey.train_section = true;
}

// The bytes a track position is written with, blanks between its parts included.
constexpr bool in_position(char c) {
  return is_ascii_digit(c) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E' ||
         c == ':' || is_white_space_within_line(c);
}

// Whether text reads as a track position, the whole expression: the simulator's numbers,
// with ':' between parts in several units. Most are whole numbers, read here at once.
std::optional<double> position_in(std::string_view text, const std::vector<double>& units) {
  // A number begins with a digit, or a sign or point and then one.
  std::size_t digit = 0;
  while (digit < 2 && digit + 1 < text.size() &&
         (text[digit] == '-' || text[digit] == '+' || text[digit] == '.')) {
    ++digit;
  }
  if (!is_ascii_digit(text[digit])) return std::nullopt;
  auto other = std::find_if_not(text.begin(), text.end(), in_position);
  if (other != text.end()) return std::nullopt;
  if (std::all_of(text.begin(), text.end(), is_ascii_digit) && text.size() < 16) {
    double whole = 0;
    for (char c : text) whole = whole * 10 + (c - '0');
    return whole * units.back();
  }
  return position_of(text, units);
}

void take_expression(reading& all, const file_reading& file, std::string_view text,
                     std::uint64_t line, std::size_t column) {
  const bool rw = all.syntax == route_syntax::rw;
  if (text.front() == '$') {
    if (!starts_with_lower(text, "$include")) return;
    expression_parts parts = split_expression(text);
    take_include(all, file, text.substr(parts.arguments, parts.arguments_end - parts.arguments));
    return;
  }
  if ((!rw || all.in_track) && position_in(text, all.units)) {
    all.position.assign(text);
    return;
  }
  // The name, as far as a blank, "(" or, in an RW section, "=": the longest looked for is
  // short, and any longer one is none of them.
  const bool keyed = rw && all.always_prefix;
  std::size_t name_end = 0;
  while (name_end < text.size() && name_end <= kLongestCommand) {
    char c = text[name_end];
    if (is_white_space_within_line(c) || c == '(' || (keyed && c == '=')) break;
    ++name_end;
  }
  if (name_end > kLongestCommand) return;
  std::string_view name = text.substr(0, name_end);
  const bool prefixed = keyed && !name.starts_with('.');
  // Most names are none of those looked for, which their first letter tells.
  std::string_view own = name.starts_with('.') ? name.substr(1) : name;
  const std::array<bool, 256>& firsts =
      prefixed || name.starts_with('.') ? kFirstOfOwnName : kFirstOfFullName;
  if (own.empty() || !firsts[static_cast<unsigned char>(ascii_lower(own[0]))]) return;
  std::array<char, 2 * kLongestCommand + 2> buffer;
  std::size_t length = 0;
  auto put = [&](std::string_view piece) {
    for (char c : piece) {
      if (length < buffer.size()) buffer[length++] = ascii_lower(c);
    }
  };
  if (prefixed) {
    put(all.with);
    put(".");
  } else if (name.starts_with('.')) {
    put(all.with);
  }
  put(name);
  if (length == buffer.size()) return;
  command what = command_of({buffer.data(), length});
  if (what == command::other) return;
  // A station past those kept is not read at all.
  if (what == command::station && all.stations.size() >= kTimetableKept) {
    all.timetable_too_long = true;
    return;
  }
  // An RW line's "=" reads as a blank; what follows it stays where it was.
  const std::string_view written = text;  // as the route holds it, for the times edited
  std::string converted;
  if (keyed) {
    if (std::size_t equals = text.find('='); equals != std::string_view::npos) {
      converted = std::string(text);
      converted[equals] = ' ';
      text = converted;
    }
  }
  expression_parts parts = split_expression(text);
  std::string_view argument_text =
      text.substr(parts.arguments, parts.arguments_end - parts.arguments);

  std::vector<std::string_view> arguments = arguments_of(argument_text, all.syntax);
  // $Rnd the copy rewrites with the rest of the value; other directives it cannot.
  bool made = has_unknown_directive(argument_text);
  bool drawn = text.find('$') != std::string_view::npos;
  route_survey& survey = all.survey;
  switch (what) {
    case command::with:
      all.with = with_prefix(argument_text);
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
    case command::speed_unit: {
      std::optional<double> unit = arguments.empty() ? std::nullopt : plain_number(arguments[0]);
      if (unit && *unit > 0) survey.speed_unit = *unit;
      return;
    }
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
      const auto at = static_cast<std::size_t>(time_text.data() - text.data());
      point.line = line;
      point.column = column + at;
      point.text = std::string(written.substr(at, time_text.size()));
      all.points.push_back({all.position, point});
      return;
    }
    case command::other:
      return;
  }
}

// RW: whether a line of the description begins with a key, exactly, as the line rules
// read it.
void note_description_keys(reading& all, std::string_view line) {
  for (std::size_t k = 0; k < kRwKeys.size(); ++k) {
    if (line.starts_with(kRwKeys[k])) all.description_keys[k] = true;
  }
}

result<> read_file(reading& all, const file_reading& file, byte_source& source) {
  route_lines lines(source);
  rw_sections sections(file.top);
  std::vector<line_expression> expressions;
  const bool rw = all.syntax == route_syntax::rw;
  route_line line;
  bool any_line = false;
  while (TRY(lines.next(line))) {
    any_line = true;
    if (file.top && line.text.find('\0') != std::string_view::npos) all.survey.nul_byte = true;
    if (line.continued) continue;
    if (rw) {
      rw_sections::line_kind kind = sections.take(line.text);
      if (kind == rw_sections::line_kind::description) {
        if (file.top) note_description_keys(all, line.text);
        continue;
      }
      if (file.top && all.survey.description_end == 0) all.survey.description_end = line.number;
      if (kind == rw_sections::line_kind::section) {
        note_section(all, file, sections.name(), line.number);
        continue;
      }
    }
    if (rw && all.quiet_section && line.text.find('$') == std::string_view::npos) continue;
    expressions_of(line.text, all.syntax, expressions);
    for (const line_expression& expression : expressions) {
      take_expression(all, file, expression.text, line.number, expression.column);
    }
  }
  if (file.top) {
    all.survey.tail = TRY(lines.tail());
    all.survey.empty = !any_line;
  }
  return {};
}

// A route of RW lines none of which ends the description is read by the line rules: the
// keys its lines begin with are its train ahead.
void take_description_keys(reading& all) {
  route_survey& survey = all.survey;
  if (all.syntax != route_syntax::rw || survey.description_end != 0) return;
  survey.speed |= all.description_keys[0];
  survey.acceleration |= all.description_keys[1];
  if (all.description_keys[2] && !survey.interval) {
    survey.interval = true;
    survey.trains_ahead = 1;
  }
}

}  // namespace

result<route_survey> survey_route(byte_source& route, const std::string& route_name,
                                  route_syntax syntax, const include_opener& open_include) {
  reading all(syntax, open_include);
  TRY(read_file(all, {route_name, 0, true}, route));
  take_description_keys(all);
  route_survey& survey = all.survey;
  // Where added train keys go: the end of the first [Train] section (the next section
  // line, else the end of the text), else the first section line, else the end.
  if (all.in_first_train) all.train_end = 0;
  if (survey.train_section) {
    survey.train_keys_before = all.train_end;
  } else if (all.section_seen) {
    survey.train_keys_before = all.first_section;
  }
  survey.timetable_too_long = all.timetable_too_long;
  // The simulator applies commands in track order, stably.
  for (const point_seen& seen : all.points) {
    pretrain_point point = seen.point;
    point.position = position_of(seen.position, all.units).value_or(0);
    survey.pretrain.push_back(point);
  }
  std::stable_sort(
      survey.pretrain.begin(), survey.pretrain.end(),
      [](const pretrain_point& a, const pretrain_point& b) { return a.position < b.position; });
  for (const station_seen& seen : all.stations) {
    timed_station station = seen.station;
    station.position = position_of(seen.position, all.units).value_or(0);
    survey.stations.push_back(station);
  }
  std::stable_sort(
      survey.stations.begin(), survey.stations.end(),
      [](const timed_station& a, const timed_station& b) { return a.position < b.position; });
  return survey;
}

}  // namespace trackdice
