// The route catalogue: the candidates named in filelist.txt, shown as a numbered menu.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/run_end.h"
#include "io/byte_stream.h"

namespace trackdice {

inline constexpr std::size_t kRouteListCapacity = 50;

// A longer line cannot name a file on any host: it is not offered.
inline constexpr std::size_t kLongestListedName = 4096;

// Whether the menu offers a listed name: an RW route holds ".rw", in lower case, anywhere
// (so "old.rw.bak" is one and "ROUTE.RW" is not); a CSV route ends in ".csv", in any case,
// as the simulator tells it by its extension. routescan lists by the same rule.
bool is_route_candidate(std::string_view name);

// Whether a listed name may be a BVE 5/6 scenario: it ends in ".txt", in any case, and is no
// copy trackdice wrote (".random." in it). Its first line tells (scenario_test).
bool is_scenario_candidate(std::string_view name);

// Whether the file a name holds is a BVE 5/6 scenario, as its first line tells: the disk's
// answer for a run, a table's in tests.
using scenario_test = std::function<bool(const std::string& name)>;

struct route_list {
  std::vector<std::string> names;  // at most kRouteListCapacity, in file order
  std::size_t left_out = 0;        // candidates past the capacity

  bool operator==(const route_list&) const = default;
};

// Reads the list file's lines (UTF-8, or UTF-16 with its byte-order mark, which is not part
// of the first name), printing the header and a menu line for every candidate
// it keeps, the overflow note when some were left out, and the closing blank line. A read
// error ends the run with a message after the menu lines printed so far.
// A scenario is offered too, where is_scenario says a listed name is one; a list without
// scenarios is read and shown as ever.
run_step<route_list> read_route_list(byte_source& list_file, std::ostream& out,
                                     const scenario_test& is_scenario = {});

// Opens filelist.txt in the current directory and reads it. Ends the run with advice when
// there is no list file or no candidate in it, and fails when it cannot be read.
run_step<route_list> load_route_list(std::ostream& out, const scenario_test& is_scenario = {});

// Prompts for a menu number and returns that name. Requires at least one name.
run_step<std::string> choose_route(const route_list& routes, std::istream& in, std::ostream& out);

}  // namespace trackdice
