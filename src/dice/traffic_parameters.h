// What the dice drew for the train ahead: asked for by parameters/, written by the route
// rewriters (rw_route/, csv_route/).
#pragma once

#include <cstddef>
#include <cstdint>

namespace trackdice {

// The train ahead's keys, in the order every format lists them.
enum class train_key : std::size_t { velocity, acceleration, interval };
inline constexpr std::size_t kTrainKeys = 3;

struct traffic_parameters {
  std::int32_t speed = 0;                // km/h, written after "Velocity="
  std::int32_t acceleration_tenths = 0;  // written after "Acceleration=" as tenths
  std::int32_t interval = 0;             // written after "Interval="

  bool operator==(const traffic_parameters&) const = default;
};

}  // namespace trackdice
