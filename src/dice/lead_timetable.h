// The timetable of a train ahead that a route scripts point by point (PreTrain): its times
// as the simulator reads and writes them, the player's timetable at a track position, and
// the one offset that gives the scripted train the lead drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trackdice {

// A time of day in seconds, read as the simulator reads hh.mmss (also hh:mmss, hh.mm, hh);
// empty when the simulator would not read it as a time.
std::optional<std::int64_t> read_route_time(std::string_view text);

// seconds written in the form of `like`: its separator, at least as many hour digits, and
// minutes alone where it had them and the seconds are whole minutes. seconds >= 0.
std::string write_route_time(std::int64_t seconds, std::string_view like);

// A timed station: its position in metres and the time the player is due there, or -1.
struct timed_station {
  double position = 0;
  std::int64_t arrival = -1;
  std::int64_t departure = -1;
  bool operator==(const timed_station&) const = default;
};

// When the player is due at position: linear between the last station at or before it
// that has a time (its departure, else its arrival) and the first station after it that
// has one (its arrival, else its departure). Stations in track order. Empty when either
// side has none.
std::optional<double> due_time_at(const std::vector<timed_station>& stations, double position);

// The offset that moves a scripted train's first time to `lead` seconds before due,
// raised where it would take the earliest of times below zero.
std::int64_t pretrain_offset(std::int64_t first_time, std::int64_t earliest_time, double due,
                             std::int64_t lead);

}  // namespace trackdice
