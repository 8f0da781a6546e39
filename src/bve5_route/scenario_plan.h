// A BVE 5/6 scenario read whole before the questions, and the copies a run writes: the
// preceding train's times moved to the lead drawn (or a preceding train added), the other
// trains on the player's track given the speed and acceleration drawn, every map that
// includes a changed file copied to include the copy, and the scenario copied to name the
// copied maps. What could not be done is said in notes, which are returned, not printed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "bve5_route/map_files.h"
#include "bve5_route/map_reading.h"
#include "bve5_route/scenario_file.h"
#include "bve5_route/station_list.h"
#include "dice/lead_timetable.h"
#include "dice/traffic_parameters.h"

namespace trackdice {

// Why a scenario cannot be copied: said as "what: why".
struct scenario_error {
  std::string what;
  std::string why;
  bool operator==(const scenario_error&) const = default;
};

struct scenario_root {
  std::string written;  // as the Route line names it
  std::string name;     // as found
  map_reading map;
  std::vector<timed_station> stations;  // at their Put distances, in the simulator's order
  bool stations_drawn = false;          // some Put distance is made with rand()
  bool station_list_missing = false;
};

struct scenario_reading {
  std::string name;
  std::string bytes;
  scenario_text scenario;
  std::vector<scenario_root> roots;  // one per Route entry
};

// Reads the scenario called name and every map it names. Fails, before anything is written,
// for a file that is not a scenario, the tool's own copy, or a scenario whose maps or list
// cannot be read.
result<scenario_reading, scenario_error> read_scenario(map_files& files, const std::string& name);

// Whether any of the scenario's maps scripts a preceding train.
bool runs_train_ahead(const scenario_reading& reading);

// Whether any map runs other trains the player's way on the player's track, which the type
// and acceleration drawn reach.
bool runs_trains_your_way(const scenario_reading& reading);

// Whether a preceding train can be added to a map that runs none: one with two stations
// that have times, placed without rand().
bool can_add_train(const scenario_reading& reading);

// Whether the lead drawn moves anything: a preceding train whose timetable can be placed, or
// one that is to be added where it can be.
bool lead_takes_effect(const scenario_reading& reading, bool add_train);

// The notes to show before the questions: what the answers will reach, and what is missing.
std::vector<std::string> notes_before_questions(const scenario_reading& reading);

struct planned_file {
  std::string name;
  std::string bytes;
};

struct scenario_copy {
  std::vector<planned_file> files;  // the maps first, the scenario last
  std::string scenario_copy;        // its name
  std::vector<std::string> notes;   // for after the completion line
};

// The copies with the values drawn; add_train gives a scenario that runs no preceding train
// one, its timetable the drawn interval ahead of the player's.
result<scenario_copy, scenario_error> plan_scenario_copy(const scenario_reading& reading,
                                                         map_files& files,
                                                         const traffic_parameters& values,
                                                         bool add_train);

// A time as the copy writes it: 'hh:mm:ss', quotes included.
std::string quoted_bve5_time(std::int64_t seconds);

}  // namespace trackdice
