// A station list as the simulator reads it: line 1 the header, '#' and '//' comments and
// trailing commas cut, quotes stripped; key (matched in lower case), name, arrival and
// departure. A time is h:m:s or a whole number of seconds; anything else (empty,
// __BVETS_NONE__, the pass mark p, the terminal mark t) is none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trackdice {

struct listed_station {
  std::string key;  // in UTF-8, lower case
  std::int64_t arrival = -1;
  std::int64_t departure = -1;
  bool operator==(const listed_station&) const = default;
};

// The stations in list order; a key listed again replaces the earlier one, as in the
// simulator.
std::vector<listed_station> read_station_list(std::string_view bytes);

}  // namespace trackdice
