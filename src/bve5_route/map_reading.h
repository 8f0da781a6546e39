// A route map and every file it includes, read as the simulator reads them: statements in
// order, includes in place (resolved against the root map's folder, sharing its variables,
// their distance not carried back), and what a copy may change: the preceding train's points,
// the station list and its stops, the other trains and the includes themselves, each with the
// bytes that write it.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/result.h"
#include "bve5_route/map_files.h"
#include "bve5_route/map_text.h"

namespace trackdice {

// Bytes of one file of the closure: a statement's argument, or where an empty one would be.
struct map_place {
  std::size_t file = 0;
  std::size_t offset = 0;
  std::size_t size = 0;
  auto operator<=>(const map_place&) const = default;
};

struct map_file_entry {
  std::string name;  // as found, from the scenario's folder
  bve5_encoding encoding = bve5_encoding::utf8;
};

// Where a statement happens: its distance, and its place in the file order that the stable
// sort by distance keeps among equal distances.
struct map_position {
  double distance = 0;
  bool drawn = false;  // the distance is made with rand()
  std::uint64_t order = 0;
};

// PreTrain.Pass(time) or Train[key].Enable(time).
struct timed_statement {
  map_position at;
  std::string key;  // the train's, as written but in UTF-8 (Enable)
  map_place argument;
  std::optional<std::int64_t> seconds;  // the time the route means; empty when unreadable
  bool seconds_form = false;            // a number of seconds, which the simulator reads as 0:00:00
  bool drawn = false;                   // made with rand()
};

struct include_site {
  map_place argument;
  std::size_t included = 0;  // the file it names
  std::string written;       // the path it evaluates to, as written
};

struct station_put {
  map_position at;
  std::string key;  // in UTF-8 and lower case, as the simulator matches it
};

// Train.Add or Train[key].Load, with the last SetTrack.
struct other_train {
  std::string key;
  std::string track;  // in lower case; "0" where none is given
  int direction = 1;
  bool file_found = false;
};

struct train_stop {
  map_position at;
  std::string key;
  std::vector<map_place> arguments;  // decelerate, stop time, accelerate, speed, as given
};

struct map_reading {
  std::vector<map_file_entry> files;  // the root map first
  std::vector<include_site> includes;
  std::optional<std::string> station_list;  // the last Station.Load, as found
  std::string station_list_written;         // as the map names it
  std::vector<station_put> stations;        // in the simulator's order
  std::vector<timed_statement> passes;      // PreTrain.Pass, in the simulator's order
  std::vector<other_train> trains;
  std::vector<timed_statement> enables;
  std::vector<train_stop> stops;
  std::set<std::string> tracks;               // the keys of Track[key] statements, lower case
  std::vector<std::string> missing_includes;  // as written
  bool too_deep = false;  // includes nested deeper, or more in all, than are read
};

// Reads the map root and what it includes. Fails only where root itself cannot be read.
result<map_reading> read_map_closure(map_files& files, const std::string& root);

// A time as the simulator reads one (h:m:s, or a whole number of seconds); empty otherwise.
std::optional<std::int64_t> bve5_time(std::string_view text);

}  // namespace trackdice
