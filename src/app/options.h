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
  std::optional<std::uint32_t> seed;     // trackdice: draw from this instead of the clock
  std::optional<std::string> directory;  // routescan: where to list; none for here
  std::string wrong;  // what could not be understood, said as an error; empty if all was
};

// trackdice [--seed N | --seed=N] [-h | --help | /? on Windows] [--version] [--]
command_line parse_trackdice_arguments(const std::vector<std::string>& arguments);

// routescan [-h | --help | /? on Windows] [--version] [--] [DIRECTORY]
command_line parse_routescan_arguments(const std::vector<std::string>& arguments);

}  // namespace trackdice
