// routescan's listing: which of a directory's files trackdice's menu would offer, and the
// list file that offers them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "catalogue/route_list.h"

namespace trackdice {

struct route_scan {
  std::vector<std::string> routes;  // in explorer_order (name_order.h), scenarios among them
  std::size_t scenarios = 0;        // of them, BVE 5/6 scenarios
  std::size_t other_case = 0;       // names with ".rw" only in another case, such as ".RW"
  // Route names holding a line end, which a line of the list cannot hold.
  std::vector<std::string> unlistable;
};

// Picks from the names of a directory's regular files those that trackdice's menu offers:
// names holding ".rw" or ending in ".csv" in any case (is_route_candidate), random.rw and
// random.csv (trackdice's own outputs) left out, and those holding a line end set apart.
// BVE 5/6 scenarios are listed with them, where is_scenario says a ".txt" is one.
route_scan pick_routes(std::vector<std::string> file_names, const scenario_test& is_scenario = {});

// Writes the names, one a line, as filelist.txt in the current directory. The list is
// written to a new file beside it first and then put in its place, so a failure keeps the
// earlier list and no other file is touched.
result<> write_route_list(const std::vector<std::string>& routes);

}  // namespace trackdice
