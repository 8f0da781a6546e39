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
#include "route_reading/byte_lanes.h"
#include "route_reading/csv_expression.h"

namespace trackdice {
namespace {

constexpr std::size_t kLineLimit = 64 * 1024;
constexpr std::size_t kLongestCommand = 24;
// Stations and points past these many are not kept: memory stays bounded whatever the
// route, and a timetable that long is none the lead can be placed in.
constexpr std::size_t kTimetableKept = 4096;
constexpr std::size_t kMissingKept = 5;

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

struct reading;
void set_with(reading& all, std::string_view with);

// What one file's lines are read in, which the files it takes in continue.
struct reading {
  reading(route_syntax how, const include_opener& opener, survey_scope scope)
      : syntax(how), open(opener), timetable(scope == survey_scope::timetable) {
    set_with(*this, "");
  }
  route_syntax syntax;
  const include_opener& open;
  bool timetable;              // track positions and stations are read
  std::string with;            // the With in force, or the RW section, in lower case
  bool always_prefix = false;  // RW: every name takes the section's prefix
  // Every line is read whole: in the sections, and under the Withs, where the train
  // ahead's commands and the units are written without their prefix; elsewhere a line is
  // read whole only where it may hold a name the look wants.
  bool every_line = false;
  std::string position = "0";       // the last track position's text
  std::size_t positions_taken = 0;  // how often it was set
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
};

struct file_reading {
  std::string name;
  int depth = 0;
  bool top = false;
  bool description = false;  // RW: the route's description is still being read
};

result<> read_file(reading& all, const file_reading& file, byte_source& source);

void set_with(reading& all, std::string_view with) {
  all.with.clear();
  for (char c : with) all.with += ascii_lower(c);
  if (all.syntax == route_syntax::rw) {
    if (all.with == "railway") all.with = "track";
    if (all.with == "object") all.with = "structure";
    all.every_line = all.with != "track";
  } else {
    all.every_line = all.with == "train" || all.with == "route" || all.with == "options" ||
                     all.with.find('$') != std::string::npos;
  }
}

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
    file_reading nested{found_as, file.depth + 1, false, false};
    (void)read_file(all, nested, **opened);  // a file that fails midway is read as far as it goes
  }
}

void note_section(reading& all, const file_reading& file, std::string_view name,
                  std::uint64_t offset) {
  set_with(all, trimmed(name));
  const std::string& section = all.with;
  all.always_prefix = true;
  if (!file.top) return;
  if (!all.section_seen) all.first_section = offset;
  all.section_seen = true;
  if (all.in_first_train) all.train_end = offset;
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
                     std::uint64_t offset, std::uint64_t line_offset) {
  const bool rw = all.syntax == route_syntax::rw;
  if (text.front() == '$') {
    if (!starts_with_lower(text, "$include")) return;
    expression_parts parts = split_expression(text);
    take_include(all, file, text.substr(parts.arguments, parts.arguments_end - parts.arguments));
    return;
  }
  if (rw && text.front() == '[' && text.back() == ']') {
    note_section(all, file, text.substr(1, text.size() - 2), line_offset);
    return;
  }
  if (all.timetable && (!rw || all.with == "track") && position_in(text, all.units)) {
    all.position.assign(text);
    ++all.positions_taken;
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
  // Most names are none of those looked for, which their first letter tells.
  const bool prefixed = keyed && !name.starts_with('.');
  std::string_view own = name.starts_with('.') ? name.substr(1) : name;
  if (own.empty() || !(prefixed || name.starts_with('.')
                           ? kFirstOfOwnName
                           : kFirstOfFullName)[static_cast<unsigned char>(ascii_lower(own[0]))]) {
    return;
  }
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
  // A station is read only for the timetable, and one past those kept not at all.
  if (what == command::station && !all.timetable) return;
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
      set_with(all, argument_text);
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
      point.offset = offset + at;
      point.text = std::string(written.substr(at, time_text.size()));
      all.points.push_back({all.position, point});
      return;
    }
    case command::other:
      return;
  }
}

// The bytes that split a CSV line with parentheses into expressions.
constexpr std::array<bool, 256> kCsvSeparating = [] {
  std::array<bool, 256> table{};
  for (char c : {'(', ')', ','}) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

// An RW line without its comment: from a ';' outside parentheses, before any '='.
std::string_view without_rw_comment(std::string_view line) {
  if (line.find(';') == std::string_view::npos) return line;
  int level = 0;
  for (std::size_t j = 0; j < line.size(); ++j) {
    char c = line[j];
    if (c == '(') ++level;
    if (c == ')') --level;
    if (level != 0) continue;
    if (c == '=') break;
    if (c == ';') return line.substr(0, j);
  }
  return line;
}

// Splits a line into expressions as the simulator does: at commas in CSV, at '@' in RW
// (after its comment is cut), outside parentheses.
void take_line(reading& all, file_reading& file, std::string_view line, std::uint64_t offset) {
  const bool rw = all.syntax == route_syntax::rw;
  if (rw) line = without_rw_comment(line);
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
    std::string_view text = trimmed(line.substr(from, to - from));
    if (!text.empty() && text.front() != ';') {
      std::uint64_t at = offset + static_cast<std::uint64_t>(text.data() - line.data());
      take_expression(all, file, text, at, offset);
    }
    from = to + 1;
  };
  // In RW an '@' splits whatever the parentheses, as the simulator reads it with its
  // hacks on; in CSV a line without them splits at every comma.
  if (rw ||
      (line.find('(') == std::string_view::npos && line.find(')') == std::string_view::npos)) {
    for (std::size_t at = line.find(separator); at != std::string_view::npos;
         at = line.find(separator, at + 1)) {
      take(at);
    }
    take(line.size());
    return;
  }
  for (std::size_t j = 0; j < line.size(); ++j) {
    char c = line[j];
    if (!kCsvSeparating[static_cast<unsigned char>(c)]) continue;
    if (c == '(') {
      ++level;
    } else if (c == ')') {
      if (level > 0) --level;
    } else if (level == 0) {
      take(j);
    }
  }
  take(line.size());
}

// The bytes that may begin a name the look wants under a With or in an RW section that
// sets nothing of the train ahead, each with the two letters after it in lower case:
// "ith" (With), "ain" (Train., PreTrain), "out" (Route.), "sta" (Sta, Station), "uni"
// (UnitOfLength); and '$' (directives) and '[' (sections), which are enough alone. The
// last two matter only to the timetable.
struct trigger {
  char second = 0;
  char third = 0;
  bool alone = false;
  bool timetable = false;
};
constexpr std::array<trigger, 256> kTriggers = [] {
  std::array<trigger, 256> table{};
  auto set = [&](char first, char second, char third, bool timetable) {
    table[static_cast<unsigned char>(first)] = {second, third, false, timetable};
    table[static_cast<unsigned char>(first - 'a' + 'A')] = {second, third, false, timetable};
  };
  set('i', 't', 'h', false);
  set('a', 'i', 'n', false);
  set('o', 'u', 't', false);
  set('s', 't', 'a', true);
  set('u', 'n', 'i', true);
  table[static_cast<unsigned char>('$')].alone = true;
  table[static_cast<unsigned char>('[')].alone = true;
  return table;
}();

// Whether a trigger may begin in the 16 bytes at p; p[16] and p[17] are read too. Only the
// two letters after a name's first are compared (a letter's case bit set makes it lower
// case, and makes no other byte a lower-case letter): the few places that pass for them
// are looked at a byte at a time. A third comparison a lane cost more than those looks.
template <bool timetable>
bool may_trigger_in_16(const char* p) {
  const byte_lanes here = lanes_at(p);
  const byte_lanes b = lanes_at(p + 1) | 0x20;
  const byte_lanes c = lanes_at(p + 2) | 0x20;
  auto pair = [&](char y, char z) { return (b == y) & (c == z); };
  byte_lanes found =
      (here == '$') | (here == '[') | pair('t', 'h') | pair('i', 'n') | pair('u', 't');
  if constexpr (timetable) found |= pair('t', 'a') | pair('n', 'i');
  return any_lane(found);
}

bool trigger_at(const char* p, const char* end, bool timetable) {
  const trigger& t = kTriggers[static_cast<unsigned char>(*p)];
  return t.alone || (t.second != 0 && (timetable || !t.timetable) && end - p > 2 &&
                     ascii_lower(p[1]) == t.second && ascii_lower(p[2]) == t.third);
}

// The first byte in [from, end) where a trigger begins that lies whole in it, or end. Most
// of a route holds none, and is passed 16 bytes at a time.
const char* next_trigger(const char* from, const char* end, bool timetable) {
  const char* p = from;
  for (; end - p >= 18; p += kLaneCount) {
    if (timetable ? may_trigger_in_16<true>(p) : may_trigger_in_16<false>(p)) {
      for (const char* q = p; q < p + kLaneCount; ++q) {
        if (trigger_at(q, end, timetable)) return q;
      }
    }
  }
  for (; p < end; ++p) {
    if (trigger_at(p, end, timetable)) return p;
  }
  return end;
}

bool may_hold_command(std::string_view line, bool timetable) {
  const char* end = line.data() + line.size();
  return next_trigger(line.data(), end, timetable) != end;
}

// A line of commands that matter to no one but their track position: its first expression
// may be one. A number after a separator is read by reading the line whole.
void take_positions(reading& all, file_reading& file, std::string_view line, std::uint64_t offset) {
  const bool rw = all.syntax == route_syntax::rw;
  if (rw) line = without_rw_comment(line);
  const char separator = rw ? '@' : ',';
  std::size_t at = line.find(separator);
  std::string_view first = trimmed(line.substr(0, at));
  if (!first.empty() && position_in(first, all.units)) {
    all.position.assign(first);
    ++all.positions_taken;
  }
  // A number may follow a separator, after blanks, a sign and a point.
  auto number_follows = [&](std::size_t i) {
    while (i < line.size() && is_white_space_within_line(line[i])) ++i;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) ++i;
    if (i < line.size() && line[i] == '.') ++i;
    return i < line.size() && is_ascii_digit(line[i]);
  };
  for (; at != std::string_view::npos; at = line.find(separator, at + 1)) {
    if (number_follows(at + 1)) {
      take_line(all, file, line, offset);
      return;
    }
  }
}

// Reads a line whole where it may hold a command the look wants, and otherwise only for
// its track positions.
void look_at_line(reading& all, file_reading& file, std::string_view line, std::uint64_t offset) {
  if (file.description || all.every_line || may_hold_command(line, all.timetable)) {
    take_line(all, file, line, offset);
  } else if (all.timetable) {
    take_positions(all, file, line, offset);
  }
}

const char* find_in(const char* from, const char* end, char byte) {
  return static_cast<const char*>(std::memchr(from, byte, static_cast<std::size_t>(end - from)));
}

constexpr bool is_line_end(char c) {
  return c == '\n' || c == '\r';
}

// Where the line that holds `at` begins: after the last CR or LF in [from, at), else from.
const char* line_start(const char* from, const char* at) {
  while (at - from >= 16 && !any_lane((lanes_at(at - 16) == '\n') | (lanes_at(at - 16) == '\r'))) {
    at -= 16;
  }
  while (at > from && !is_line_end(at[-1])) --at;
  return at;
}

// Reads the quiet lines in [from, to), each ended by a CR or LF and none holding a trigger,
// at `offset`. They matter only by the track position they leave, which is the last line's
// that holds one: so they are read from the last back to that one, and the rest not at all.
void take_quiet_lines(reading& all, file_reading& file, const char* from, const char* to,
                      std::uint64_t offset) {
  // Without a separator, a line is one expression, a position only where it ends as one,
  // or in RW where all before its first ';' is one, a comment following it.
  const bool rw = all.syntax == route_syntax::rw;
  const bool separated = find_in(from, to, rw ? '@' : ',') != nullptr;
  auto may_be_position = [rw](std::string_view line) {
    if (!line.empty() && in_position(line.back())) return true;
    if (!rw) return false;
    const std::string_view before = line.substr(0, line.find(';'));
    return before.size() < line.size() && std::all_of(before.begin(), before.end(), in_position);
  };
  while (to > from) {
    const char* start = line_start(from, to - 1);
    const std::string_view line(start, static_cast<std::size_t>(to - 1 - start));
    if (!separated && !may_be_position(line)) {
      to = start;
      continue;
    }
    const std::size_t taken = all.positions_taken;
    take_positions(all, file, line, offset + static_cast<std::uint64_t>(start - from));
    if (all.positions_taken != taken) return;
    to = start;
  }
}

// The end of the line from `from`: the first LF, CR or Ctrl-Z, or end.
const char* line_stop(const char* from, const char* end) {
  const char* stop = find_in(from, end, '\n');
  if (stop == nullptr) stop = end;
  if (const char* cr = find_in(from, stop, '\r')) stop = cr;
  if (const char* ctrl_z = find_in(from, stop, kCtrlZ)) stop = ctrl_z;
  return stop;
}

result<> read_file(reading& all, const file_reading& start, byte_source& source) {
  file_reading file = start;
  std::string held;  // the start of a line that the block ended in
  bool held_too_long = false;
  std::uint64_t offset = 0;       // of the next byte read
  std::uint64_t line_offset = 0;  // of the line's first byte
  std::array<char, 64 * 1024> block;
  auto end_line = [&](std::string_view text, std::uint64_t next) {
    if (line_offset == 0 && text.starts_with(kUtf8Mark)) {
      look_at_line(all, file, text.substr(kUtf8Mark.size()), kUtf8Mark.size());
    } else {
      look_at_line(all, file, text, line_offset);
    }
    held.clear();
    held_too_long = false;
    line_offset = next;
  };
  auto hold = [&](const char* from, std::size_t size) {
    if (held_too_long) return;
    std::size_t room = kLineLimit - held.size();
    held.append(from, std::min(size, room));
    held_too_long = size > room;
  };
  for (;;) {
    result<std::size_t> got = source.read(block.data(), block.size());
    if (!got.ok()) return got.error();
    if (*got == 0) break;
    const char* p = block.data();
    const char* end = p + *got;
    const char* ctrl_z = find_in(p, end, kCtrlZ);
    const char* text_end = ctrl_z != nullptr ? ctrl_z : end;
    while (p < end) {
      // Lines that lie whole in the block and hold no trigger go by at once, up to the line
      // of the next trigger, or to the last line, which may go on in the next block.
      if (held.empty() && !held_too_long && line_offset != 0 && !file.description &&
          !all.every_line) {
        const char* quiet_end = line_start(p, next_trigger(p, text_end, all.timetable));
        if (all.timetable) take_quiet_lines(all, file, p, quiet_end, offset);
        offset += static_cast<std::uint64_t>(quiet_end - p);
        line_offset = offset;
        p = quiet_end;
      }
      const char* stop = line_stop(p, end);
      auto size = static_cast<std::size_t>(stop - p);
      offset += size;
      if (stop == end) {
        hold(p, size);
        break;
      }
      // A line that lies in the block whole is read where it lies.
      std::string_view text(p, std::min(size, kLineLimit));
      if (!held.empty() || held_too_long) {
        hold(p, size);
        text = held;
      }
      p = stop + 1;
      ++offset;
      if (*stop == kCtrlZ) {
        end_line(text, offset);
        if (file.top) all.survey.train_keys_at = offset - 1;
        return {};
      }
      end_line(text, offset);
    }
  }
  if (!held.empty()) end_line(held, offset);
  if (file.top) all.survey.train_keys_at = offset;
  return {};
}

}  // namespace

result<route_survey> survey_route(byte_source& route, const std::string& route_name,
                                  route_syntax syntax, const include_opener& open_include,
                                  survey_scope scope) {
  reading all(syntax, open_include, scope);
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
