// What the dice drew for the train ahead: asked for by parameters/, written by the route
// rewriters (rw_route/, csv_route/).
#pragma once

#include <cstdint>

namespace trackdice {

struct traffic_parameters {
  std::int32_t speed = 0;                // km/h, written after "Velocity="
  std::int32_t acceleration_tenths = 0;  // written after "Acceleration=" as tenths
  std::int32_t interval = 0;             // written after "Interval="

  bool operator==(const traffic_parameters&) const = default;
};

}  // namespace trackdice
