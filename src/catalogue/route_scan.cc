#include "catalogue/route_scan.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "base/ascii.h"
#include "catalogue/file_names.h"
#include "catalogue/name_order.h"
#include "catalogue/route_list.h"
#include "io/file_replacement.h"
#include "io/text_lines.h"

namespace trackdice {
namespace {

std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = ascii_lower(c);
  return lower;
}

}  // namespace

route_scan pick_routes(std::vector<std::string> file_names, const scenario_test& is_scenario) {
  route_scan scan;
  for (std::string& name : file_names) {
    std::string lower = lower_case(name);
    // On Windows any spelling of random.rw or random.csv is trackdice's output file.
    if (lower == kRwOutputFile || lower == kCsvOutputFile) continue;
    const bool scenario = !is_route_candidate(name) && is_scenario && is_scenario_candidate(name) &&
                          is_scenario(name);
    if ((is_route_candidate(name) || scenario) && name.find_first_of("\r\n") != std::string::npos) {
      scan.unlistable.push_back(std::move(name));  // it would be read back as two lines
    } else if (is_route_candidate(name) || scenario) {
      scan.scenarios += scenario ? 1 : 0;
      scan.routes.push_back(std::move(name));
    } else if (is_route_candidate(lower)) {
      ++scan.other_case;
    }
  }
  std::sort(scan.routes.begin(), scan.routes.end(), explorer_order);
  return scan;
}

result<> write_route_list(const std::vector<std::string>& routes) {
  std::unique_ptr<file_replacement> list = TRY(file_replacement::begin(kRouteListFile));
  // The sink is unbuffered: the whole list goes out in one write.
  std::string text;
  for (const std::string& route : routes) text.append(route).append(kLineEnd);
  TRY(list->sink().write(text.data(), text.size()));
  return list->commit();
}

}  // namespace trackdice
