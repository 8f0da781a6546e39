// The command lines of trackdice and routescan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trackdice {

struct command_line {
  bool help = false;
  bool version = false;
  std::optional<std::uint32_t> seed;  // trackdice: draw from this instead of the clock
  std::optional<std::string> route;   // trackdice: rewrite this instead of a listed route
  // trackdice: a file named without .rw or .csv, which only its first line can show to be a
  // BVE 5/6 scenario; until the run has looked, wrong says it is not a route.
  std::optional<std::string> scenario;
  bool wrong_unless_scenario = false;
  bool add_train = false;                // trackdice: give a route without a train ahead one
  std::optional<std::string> directory;  // routescan: where to list; none for here
  std::string wrong;  // what could not be understood, said as an error; empty if all was
};

// trackdice [--seed N | --seed=N] [--add-train] [-h | --help | /? on Windows] [--version]
//           [--] [ROUTE], ROUTE ending in .rw or .csv in any case, or a BVE 5/6 scenario
command_line parse_trackdice_arguments(const std::vector<std::string>& arguments);

// routescan [-h | --help | /? on Windows] [--version] [--] [DIRECTORY]
command_line parse_routescan_arguments(const std::vector<std::string>& arguments);

}  // namespace trackdice
