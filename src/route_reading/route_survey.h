// A look at a whole route before the questions, read as the simulator reads it: RW lines
// become the same expressions as CSV ones there, so one reading serves both formats. It
// finds whether and where the train ahead is set (the files the route takes in with
// $Include too), the lines of an RW route that its copy must know of, and the scripted train
// ahead (PreTrain) with the stations that time the player. Places are line numbers and
// columns as route_lines gives them, which the copy reads the same way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "dice/lead_timetable.h"
#include "dice/traffic_parameters.h"
#include "io/byte_stream.h"
#include "route_reading/route_lines.h"
#include "route_reading/route_syntax.h"

namespace trackdice {

// Included files nested deeper than this, or past this many in all, are not read: a route
// pack whose files take each other in cannot keep the look going.
inline constexpr int kIncludeDepth = 8;
inline constexpr std::size_t kIncludesRead = 256;

// How the route came to be copied, which decides what its copy changes: from the list, by
// the line rules (a line that begins exactly with a key gives way to it); named on the
// command line or dropped, every key of the train ahead as the simulator reads it too.
enum class reading_way { list, named };

// Where the copy writes a drawn value in the route's own text, and how.
enum class site_form {
  value,         // the key's arguments give way to the value
  key,           // the place gives way to the key and the value, as the syntax writes them
                 // (RW: a line that begins with the key, up to an '@' that begins another
                 // command, by the line rules; or a key as the simulator reads it)
  run_interval,  // the place gives way to RunInterval and the value (CSV: `.RunInterval`
                 // under `With Route`, which current simulators refuse, written whole)
};

struct value_site {
  std::uint64_t line = 0;
  std::size_t column = 0;
  std::size_t length = 0;
  train_key key = train_key::interval;
  site_form form = site_form::value;
  bool to_line_end = false;  // the line goes on past what was read of it: that goes too
  bool operator==(const value_site&) const = default;
};

// Why a place that the simulator may read as the train ahead's is left as it is.
enum class left_reason {
  not_exact_key,  // RW from the list: the line does not begin exactly with the key
  unknown_name,   // the name is made by a directive ($Sub, $Chr, ...) or an unknown With
  unknown_value,  // a key whose arguments hold a directive other than $Rnd
  too_long,       // a key in a line longer than kLineKept, cut there
};

// Places of values past this many are not kept: the route is refused, since memory stays
// bounded whatever the route (a route that sets its train ahead so often is none anyone
// drives).
inline constexpr std::size_t kSitesKept = std::size_t{1} << 18;

// Places left past this many are counted, not kept.
inline constexpr std::size_t kLeftKept = 5;
// Longer texts are kept cut short, "..." after them.
inline constexpr std::size_t kLeftTextLength = 60;

struct left_place {
  std::uint64_t line = 0;
  left_reason reason = left_reason::unknown_name;
  train_key key = train_key::interval;  // for not_exact_key
  bool after_at = false;                // RW: after the '@' of a line the line rules changed
  std::string text;                     // the line (RW) or the expression (CSV), cut short
  bool operator==(const left_place&) const = default;
};

// Opens a file that a route takes in, by its name as written in the route's text, read
// from the folder of the file that takes it in (`from`, itself such a name or the route's
// own); its text comes out as a route's does. The name it was found under, for nested
// ones, goes into found_as.
using include_opener = std::function<result<std::unique_ptr<byte_source>>(
    const std::string& from, const std::string& name, std::string& found_as)>;

// One point of a scripted train ahead.
struct pretrain_point {
  double position = 0;     // metres
  std::int64_t time = 0;   // seconds; 0 where the simulator would not read it
  bool readable = false;   // a time the simulator reads, with no directive in it
  bool drawn = false;      // made by a directive, such as $Rnd, at every load
  bool in_route = false;   // in the route's own text, not in a file it takes in
  std::uint64_t line = 0;  // where the time's text stands: its line
  std::size_t column = 0;  // and where in it
  std::string text;        // the time as written
  bool operator==(const pretrain_point&) const = default;
};

struct route_survey {
  bool interval = false;           // an interval command: a train ahead runs
  bool interval_included = false;  // one stands in a file the route takes in
  bool interval_made = false;      // one's value is made by a directive
  bool speed = false;
  bool speed_included = false;
  bool speed_made = false;
  bool acceleration = false;
  double speed_unit = 1;          // km/h in one of the route's units of speed
  std::size_t trains_ahead = 0;   // by the values of the last interval command
  std::size_t trains_behind = 0;  // (negative values)
  // RW: the line that ends the description; 0 where none does, and every line is read by
  // the line rules as the train ahead's.
  std::uint64_t description_end = 0;
  bool train_section = false;            // RW: a [Train] section
  std::uint64_t train_keys_before = 0;   // RW: added keys go in front of this line; 0: at the end
  std::vector<pretrain_point> pretrain;  // in track order
  std::vector<timed_station> stations;   // in track order, those with a time
  bool timetable_too_long = false;       // more of either than are kept
  // The places in the route's own text where the copy writes the drawn values, in line and
  // column order, and those it leaves that the simulator may read as the train ahead's.
  std::vector<value_site> sites;
  bool too_many_sites = false;               // past kSitesKept
  std::vector<left_place> left;              // the first kLeftKept
  std::size_t left_count = 0;                // all of them
  std::array<bool, kTrainKeys> keys_made{};  // a key left, its value made by a directive
  bool gravity_kept = false;       // RW: [Route] AccelerationDueToGravity, the route's gravity
  bool run_interval_left = false;  // RW from the list: [Route] RunInterval, left as it is
  bool conditions = false;         // $If: commands may or may not apply
  std::vector<std::string> missing_includes;  // as written, the first few
  bool includes_left_unread = false;          // past kIncludeDepth or kIncludesRead
  std::size_t includes_cut_short = 0;         // failed midway: read as far as they go
  ctrl_z_tail tail;                           // what follows a Ctrl-Z in the route's own text
  // The route's own text has no line (the file is empty, or holds a mark or Ctrl-Z alone),
  // or a NUL byte, which a text in bytes never holds: it may be a program or an image.
  bool empty = false;
  bool nul_byte = false;
  bool operator==(const route_survey&) const = default;
};

// Reads route (the route's text, named route_name) to its end or a Ctrl-Z that ends it, and
// past that for what follows it. Memory stays bounded: a line is looked at only as far as
// kLineKept.
result<route_survey> survey_route(byte_source& route, const std::string& route_name,
                                  route_syntax syntax, const include_opener& open_include,
                                  reading_way way = reading_way::list);

}  // namespace trackdice
