#include "catalogue/route_scan.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "catalogue/route_list.h"
#include "base/ascii.h"
#include "catalogue/file_names.h"
#include "io/file_replacement.h"
#include "catalogue/name_order.h"
#include "io/text_lines.h"

namespace trackdice {
namespace {

std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = ascii_lower(c);
  return lower;
}

// The run of digits at text[at], without its leading zeros; at moves past it.
std::string_view digit_run(std::string_view text, std::size_t& at) {
  while (at < text.size() && text[at] == '0') ++at;
  std::size_t start = at;
  while (at < text.size() && is_ascii_digit(text[at])) ++at;
  return text.substr(start, at - start);
}

// Like <=> over a and b as Explorer compares them, ties left equal.
int explorer_compare(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (is_ascii_digit(a[i]) && is_ascii_digit(b[j])) {
      std::string_view x = digit_run(a, i);
      std::string_view y = digit_run(b, j);
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (int order = x.compare(y); order != 0) return order;
      continue;
    }
    auto x = static_cast<unsigned char>(ascii_lower(a[i++]));
    auto y = static_cast<unsigned char>(ascii_lower(b[j++]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

bool explorer_order(std::string_view a, std::string_view b) {
  std::optional<int> system_order = system_name_order(a, b);
  int order = system_order ? *system_order : explorer_compare(a, b);
  return order != 0 ? order < 0 : a < b;
}

route_scan pick_routes(std::vector<std::string> file_names) {
  route_scan scan;
  for (std::string& name : file_names) {
    std::string lower = lower_case(name);
    // On Windows any spelling of random.rw or random.csv is trackdice's output file.
    if (lower == kRwOutputFile || lower == kCsvOutputFile) continue;
    if (is_route_candidate(name) && name.find_first_of("\r\n") != std::string::npos) {
      scan.unlistable.push_back(std::move(name));  // it would be read back as two lines
    } else if (is_route_candidate(name)) {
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
