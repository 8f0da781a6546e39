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

// The directives that choose commands, which the copy cannot know the choice of.
constexpr std::array<std::string_view, 4> kConditions = {"$if", "$elseif", "$else", "$endif"};

// What follows a dot under a `With` whose value a directive makes: it may be a key.
constexpr std::array<std::string_view, 5> kKeySuffixes = {".velocity", ".acceleration", ".interval",
                                                          ".runinterval", ".pretrain"};

std::optional<train_key> key_of(command what) {
  switch (what) {
    case command::speed:
      return train_key::velocity;
    case command::acceleration:
      return train_key::acceleration;
    case command::interval:
      return train_key::interval;
    default:
      return std::nullopt;
  }
}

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
  reading(route_syntax how, const include_opener& opener, reading_way by)
      : syntax(how), open(opener), way(by) {}
  route_syntax syntax;
  const include_opener& open;
  reading_way way;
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
  // where no line ends the description, and the line rules' places in them.
  std::array<bool, 3> description_keys{};
  std::vector<value_site> description_sites;
  // Its look-alikes: the first kLeftKept, and how many in all.
  std::vector<left_place> description_left;
  std::size_t description_left_count = 0;
  // RW: the line at hand of the route's own text begins with a key that the line rules
  // replace, as far as this column.
  bool line_ruled = false;
};

// The line at hand, as the places found in it are told.
struct line_at {
  std::uint64_t number = 0;
  std::string_view text;
  bool complete = true;
};

void note_left(reading& all, const line_at& line, std::string_view text, left_reason reason,
               train_key key = train_key::interval, bool description = false) {
  std::vector<left_place>& left = description ? all.description_left : all.survey.left;
  if (left.size() < kLeftKept) {
    std::string kept(text.substr(0, kLeftTextLength));
    if (text.size() > kLeftTextLength) kept += "...";
    left.push_back({line.number, reason, key,
                    reason == left_reason::not_exact_key && all.line_ruled, std::move(kept)});
  }
  ++(description ? all.description_left_count : all.survey.left_count);
}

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

// A directive that stands for a whole expression: $Include is read where it stands; one
// that chooses commands, or makes a name, is told, since the copy cannot know its value.
// Whether text begins with the directive named so (in lower case), and not a longer name.
bool is_directive(std::string_view text, std::string_view name) {
  return starts_with_lower(text, name) && (text.size() == name.size() || text[name.size()] == '(' ||
                                           blank_at(text, name.size()) > 0);
}

void take_directive(reading& all, const file_reading& file, const line_at& line,
                    std::string_view text) {
  if (is_directive(text, "$include")) {
    expression_parts parts = split_expression(text);
    take_include(all, file, text.substr(parts.arguments, parts.arguments_end - parts.arguments));
    return;
  }
  // An RW route's copy replaces keys by the line rules, or as the user named it: what a
  // directive makes there is told of CSV routes, whose copy writes values alone.
  if (!file.top || all.syntax != route_syntax::csv) return;
  for (std::string_view condition : kConditions) {
    if (is_directive(text, condition)) {
      all.survey.conditions = true;
      return;
    }
  }
  // An assignment to $Sub sets nothing the simulator runs.
  if (starts_with_lower(text, "$sub") && text.find('=') != std::string_view::npos) return;
  note_left(all, line, text, left_reason::unknown_name);
}

// Whether a name is made by a directive, or under a With that one makes, and may be a key:
// one that begins as the keys' names and With do.
bool made_name(const reading& all, std::string_view name) {
  const char first = ascii_lower(name.front());
  if (first != '.' && first != 't' && first != 'r' && first != 'w') return false;
  if (name.find('$') != std::string_view::npos) return true;
  if (all.with != kUnknownWith || !name.starts_with('.')) return false;
  for (std::string_view suffix : kKeySuffixes) {
    if (name.size() == suffix.size() && starts_with_lower(name, suffix)) return true;
  }
  return false;
}

// A key of the train ahead in the route's own text: where the copy writes its value, or
// why it leaves it. arguments are the bytes of its value in the line.
void take_key(reading& all, const line_at& line, std::size_t column, std::size_t length,
              std::size_t arguments, std::size_t arguments_end, train_key key, bool made,
              bool dotted_run_interval, bool run_interval) {
  route_survey& survey = all.survey;
  if (arguments == arguments_end) return;  // sets nothing
  const bool rw = all.syntax == route_syntax::rw;
  if (rw && column == 0 && all.line_ruled) return;  // the line rules replace it
  std::string_view expression = line.text.substr(column, length);
  if (rw && all.way == reading_way::list) {
    if (run_interval) {
      survey.run_interval_left = true;
    } else {
      note_left(all, line, line.text, left_reason::not_exact_key, key);
    }
    return;
  }
  const bool cut = !line.complete && column + length == line.text.size();
  if (cut && !rw) {
    note_left(all, line, expression, left_reason::too_long);
    return;
  }
  if (made && !rw) {
    note_left(all, line, expression, left_reason::unknown_value);
    survey.keys_made[static_cast<std::size_t>(key)] = true;
    return;
  }
  if (survey.sites.size() == kSitesKept) {
    survey.too_many_sites = true;
    return;
  }
  // `With Route` then `.RunInterval` is refused by current simulators: the whole form is
  // read by every version.
  if (dotted_run_interval && !rw) {
    survey.sites.push_back({line.number, column, length, key, site_form::run_interval});
    return;
  }
  // A named RW route's key is written as the line rules write one: the key, "=" and the value.
  // One cut short by its line's length gives way with the rest of the line.
  if (rw) {
    survey.sites.push_back({line.number, column, length, key,
                            run_interval ? site_form::run_interval : site_form::key, cut});
    return;
  }
  survey.sites.push_back(
      {line.number, column + arguments, arguments_end - arguments, key, site_form::value});
}

void take_expression(reading& all, const file_reading& file, std::string_view text,
                     const line_at& line, std::size_t column) {
  const bool rw = all.syntax == route_syntax::rw;
  const std::string_view original = text;
  if (text.front() == '$') {
    take_directive(all, file, line, text);
    return;
  }
  if ((!rw || all.in_track) && position_in(text, all.units)) {
    all.position.assign(text);
    return;
  }
  // The name, as far as a blank, "(" or, in an RW section, "=": the longest looked for is
  // short, and any longer one is none of them.
  const bool keyed = rw && all.always_prefix;
  auto name_end_from = [&](std::size_t from) {
    std::size_t end = from;
    while (end < text.size()) {
      char c = text[end];
      if (c == ' ' || c == '(' || (keyed && c == '=') || blank_at(text, end) > 0) break;
      ++end;
    }
    return end;
  };
  std::size_t name_end = name_end_from(0);
  // The simulator joins `Train. Interval`, one space after the dot, into one name, as the
  // old simulators read it: the bytes after that space stand one place further on.
  std::string joined;
  std::size_t joined_at = std::string_view::npos;
  if (name_end == 6 && text.size() > 7 && text[6] == ' ' && starts_with_lower(text, "train.")) {
    joined = std::string(text.substr(0, 6)).append(text.substr(7));
    joined_at = 6;
    text = joined;
    name_end = name_end_from(6);
  }
  std::string_view name = text.substr(0, name_end);
  if (file.top && !rw && !name.empty() && made_name(all, name)) {
    note_left(all, line, original, left_reason::unknown_name);
    return;
  }
  if (name_end > kLongestCommand) return;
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
  const std::string_view full(buffer.data(), length);
  command what = command_of(full);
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
  if (std::optional<train_key> key = key_of(what); key && file.top) {
    // Places in the text as the route holds it, the joined space put back.
    auto in_route = [&](std::size_t at) {
      return at >= 6 && joined_at != std::string_view::npos ? at + 1 : at;
    };
    const bool run_interval = full.starts_with("route.");
    take_key(all, line, column, original.size(), in_route(parts.arguments),
             in_route(parts.arguments_end), *key, made, run_interval && name.starts_with('.'),
             run_interval);
  }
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
      point.line = line.number;
      point.column = column + at;
      point.text = std::string(written.substr(at, time_text.size()));
      all.points.push_back({all.position, point});
      return;
    }
    case command::other:
      return;
  }
}

// The first bytes of the pieces of an RW [Railway] line that may be what the look wants
// there: a track position, a station (Sta, Station) or the scripted train's point
// (PreTrain), a name that a With-like prefix may make one ('.'), or a byte past ASCII, which
// may begin a Unicode blank.
constexpr std::array<bool, 256> kTrackFirsts = [] {
  std::array<bool, 256> table = letters("0123456789+-.sSpP$");
  for (std::size_t c = 0x80; c < table.size(); ++c) table[c] = true;
  return table;
}();

// RW, a line of [Railway]: whether it needs the whole reading. Most lines place objects
// (FreeObj, Wall, Rail, ...) after their position: the position is taken here, and the line
// is passed over without being cut at its comment, split or trimmed. A piece that may be
// a station or the scripted train's point, a directive, a Unicode blank, or a position that
// a comment may cut needs the whole reading.
bool needs_reading_on_track(reading& all, std::string_view line) {
  if (line.find('$') != std::string_view::npos) return true;
  const std::size_t semicolon = line.find(';');
  std::size_t at = 0;
  for (;;) {
    std::size_t end = line.find('@', at);
    if (end == std::string_view::npos) end = line.size();
    while (at < end && is_space_or_tab(line[at])) ++at;
    if (at < end && kTrackFirsts[static_cast<unsigned char>(line[at])]) {
      const char first = ascii_lower(line[at]);
      if (first == 's' || first == 'p' || first == '.' || (line[at] & 0x80) != 0) return true;
      // Led by a digit or a sign: a position, or a name no command has.
      std::size_t past = at;
      while (past < end && in_position(line[past])) ++past;
      if (past < end && line[past] == ';') return true;  // a position its comment cuts
      if (past == end) {
        if (semicolon < at) return true;  // in a comment, it may be none
        const std::string_view piece = trimmed(line.substr(at, end - at));
        if (position_in(piece, all.units)) all.position.assign(piece);
      }
    }
    if (end == line.size()) return false;
    at = end + 1;
  }
}

// The route's gravity, which the simulator reads in [Route] in any case; it begins with the
// Acceleration key, and a line that begins with it keeps the route's gravity.
constexpr std::string_view kGravity = "accelerationduetogravity";

bool is_gravity(std::string_view line) {
  return starts_with_lower(line, kGravity) &&
         (line.size() == kGravity.size() || line[kGravity.size()] == '=' ||
          line[kGravity.size()] == '(' || line[kGravity.size()] == ';' ||
          blank_at(line, kGravity.size()) > 0);
}

constexpr std::array<bool, 256> kKeyFirsts = letters("VAI");

// RW: a line of the description that reads as a key but for its case or the blanks around
// it: where no line ends the description, the line rules read every line, and the user is
// told of those they leave.
void note_description_lookalike(reading& all, const route_line& line) {
  std::size_t at = 0;
  while (at < line.text.size() && is_space_or_tab(line.text[at])) ++at;
  const std::string_view rest = line.text.substr(at);
  for (std::size_t k = 0; k < kRwKeys.size(); ++k) {
    const std::string_view key = kRwKeys[k];
    if (rest.size() <= key.size() ||
        !std::equal(key.begin(), key.end(), rest.begin(),
                    [](char a, char b) { return ascii_lower(a) == ascii_lower(b); })) {
      continue;
    }
    std::size_t after = key.size();
    while (after < rest.size() && is_space_or_tab(rest[after])) ++after;
    if (after == rest.size() || rest[after] != '=') continue;
    note_left(all, {line.number, line.text, line.complete}, line.text, left_reason::not_exact_key,
              static_cast<train_key>(k), true);
    return;
  }
}

// RW, a line of the route's own text: the line rules' place in it. A line that begins
// exactly with a key gives way to Key=value, as far as an '@' that begins another command
// (the simulator reads that one too), but the route's gravity in [Route].
void take_line_rule(reading& all, const route_line& line, bool commands, bool description) {
  all.line_ruled = false;
  // Most lines begin with no key's first letter, which tells them at once.
  if (line.text.empty() || !kKeyFirsts[static_cast<unsigned char>(line.text[0])]) {
    if (description) note_description_lookalike(all, line);
    return;
  }
  std::size_t k = 0;
  while (k < kRwKeys.size() && !line.text.starts_with(kRwKeys[k])) ++k;
  if (k == kRwKeys.size()) {
    if (description) note_description_lookalike(all, line);
    return;
  }
  const auto key = static_cast<train_key>(k);
  if (key == train_key::acceleration && commands && all.with == "route" && is_gravity(line.text)) {
    all.survey.gravity_kept = true;
    return;
  }
  value_site site{line.number, 0, line.text.size(), key, site_form::key, !line.complete};
  if (std::size_t at = without_rw_comment(line.text).find('@'); at != std::string_view::npos) {
    site.length = trimmed(line.text.substr(0, at)).size();
    site.to_line_end = false;
  }
  if (description) {
    all.description_keys[k] = true;
    all.description_sites.push_back(site);
    return;
  }
  if (all.survey.sites.size() == kSitesKept) {
    all.survey.too_many_sites = true;
    return;
  }
  all.survey.sites.push_back(site);
  all.line_ruled = true;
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
        if (file.top) take_line_rule(all, line, false, true);
        continue;
      }
      if (file.top && all.survey.description_end == 0) all.survey.description_end = line.number;
      if (kind == rw_sections::line_kind::section) {
        note_section(all, file, sections.name(), line.number);
        continue;
      }
      if (file.top) take_line_rule(all, line, true, false);
    }
    if (rw && all.quiet_section && line.text.find('$') == std::string_view::npos) continue;
    if (rw && all.in_track && !needs_reading_on_track(all, line.text)) continue;
    expressions_of(line.text, all.syntax, expressions);
    const line_at at{line.number, line.text, line.complete};
    for (const line_expression& expression : expressions) {
      take_expression(all, file, expression.text, at, expression.column);
    }
  }
  if (file.top) {
    all.survey.tail = TRY(lines.tail());
    all.survey.empty = !any_line;
  }
  return {};
}

// A route of RW lines none of which ends the description is read by the line rules: the
// keys its lines begin with are its train ahead, and the copy replaces them.
void take_description_keys(reading& all) {
  route_survey& survey = all.survey;
  if (all.syntax != route_syntax::rw || survey.description_end != 0) return;
  survey.speed |= all.description_keys[0];
  survey.acceleration |= all.description_keys[1];
  if (all.description_keys[2] && !survey.interval) {
    survey.interval = true;
    survey.trains_ahead = 1;
  }
  survey.sites.insert(survey.sites.begin(), all.description_sites.begin(),
                      all.description_sites.end());
  survey.left = std::move(all.description_left);
  survey.left_count = all.description_left_count;
}

// A line that holds the scripted train's times keeps its text: the times move in it.
void keep_timetable_lines(route_survey& survey) {
  std::vector<std::uint64_t> lines;
  for (const pretrain_point& point : survey.pretrain) {
    if (point.in_route) lines.push_back(point.line);
  }
  if (lines.empty()) return;
  std::ranges::sort(lines);
  std::erase_if(survey.sites, [&](const value_site& site) {
    return site.column == 0 && site.form == site_form::key &&
           std::ranges::binary_search(lines, site.line);
  });
}

}  // namespace

result<route_survey> survey_route(byte_source& route, const std::string& route_name,
                                  route_syntax syntax, const include_opener& open_include,
                                  reading_way way) {
  reading all(syntax, open_include, way);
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
  keep_timetable_lines(survey);
  return survey;
}

}  // namespace trackdice
