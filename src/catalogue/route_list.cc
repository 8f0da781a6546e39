/*
 * Offers the route files named in filelist.txt and takes the user's choice. load_route_list opens
 * the list once: a missing file advises running routescan, and any other open error fails.
 * read_route_list prints a header, then reads the list as UTF-8 with a cap on line length. It
 * numbers each .rw or .csv name, and each .txt name that passes the given scenario test, up to
 * kRouteListCapacity. Names beyond the capacity are counted and reported. An empty result gives
 * advice, and choose_route then maps a 1-based answer back to a name.
 */
#include "catalogue/route_list.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "base/messages.h"
#include "catalogue/file_names.h"
#include "console/ask_number.h"
#include "console/console_lines.h"
#include "console/shown_text.h"
#include "io/file_stream.h"
#include "io/text_lines.h"
#include "io/utf8_source.h"

namespace trackdice {
namespace {

// Marked with tr_later and translated by tr when written. The rule line needs no translation.
constexpr std::array<std::string_view, 3> kHeader = {
    tr_later("Please select a file to generate your random file."),
    tr_later("#  File name"),
    "== =============",
};

constexpr std::array<std::string_view, 3> kNoRoutesAdvice = {
    tr_later("No datafiles (of type *.rw) found. You need to do the following..."),
    tr_later("1) move 'routescan' to your route directory and execute it."),
    tr_later("2) move Trackdice to your route directory and execute it."),
};

void write_lines(std::ostream& out, const auto& lines) {
  for (std::string_view line : lines) write_line(out, tr(line));
}

// Used both when the list cannot be opened and when a line cannot be read, so a list that is cut
// short is never offered.
run_stop unreadable_list(const std::error_code& error) {
  return stop_saying(run_end::failed,
                     tr("List file {1} cannot be read: {2}", {kRouteListFile, error.message()}));
}

}  // namespace

// Matches .rw anywhere in the name, in that case only, and .csv only at the end, in any case. So
// 'line.rw.bak' and 'LINE.CSV' pass, and 'line.csvx' does not.
bool is_route_candidate(std::string_view name) {
  constexpr std::string_view kCsvEnd = ".csv";
  if (name.find(".rw") != std::string_view::npos) return true;
  if (name.size() < kCsvEnd.size()) return false;
  std::string_view end = name.substr(name.size() - kCsvEnd.size());
  return std::ranges::equal(end, kCsvEnd, {}, ascii_lower);
}

// Matches any .txt ending, in any case, unless .random. appears anywhere in any case. That leaves
// out copies such as sc.random.txt.
bool is_scenario_candidate(std::string_view name) {
  constexpr std::string_view kTxtEnd = ".txt";
  if (name.size() < kTxtEnd.size()) return false;
  std::string lower(name);
  std::ranges::transform(lower, lower.begin(), ascii_lower);
  return lower.ends_with(kTxtEnd) && lower.find(".random.") == std::string::npos;
}

run_step<route_list> read_route_list(byte_source& list_file, std::ostream& out,
                                     const scenario_test& is_scenario) {
  write_lines(out, kHeader);
  route_list routes;
  utf8_source text(list_file);  // as Notepad or PowerShell may have saved it
  line_reader reader(text, kLongestListedName);
  std::string line;
  for (;;) {
    result<bool> read = reader.read_line(line);
    // A list cut short must not be offered as if it were whole.
    if (!read.ok()) return unreadable_list(read.error());
    if (!*read) break;
    // Scenario names need a test to be given, and the test runs only on names that already end in
    // .txt.
    const bool offered = is_route_candidate(line) ||
                         (is_scenario && is_scenario_candidate(line) && is_scenario(line));
    if (!offered) continue;
    // Names past the capacity are not kept but counted, so the message can say how many were left
    // out.
    if (routes.names.size() == kRouteListCapacity) {
      ++routes.left_out;
      continue;
    }
    routes.names.push_back(line);
    // Numbering starts at 1, matching the range choose_route asks for.
    write_line(out, std::to_string(routes.names.size()) + " " + shown_text(line));
  }
  if (routes.left_out > 0) {
    std::string capacity = std::to_string(kRouteListCapacity);
    std::string left_out = std::to_string(routes.left_out);
    write_line(out, routes.left_out == 1
                        ? tr("Only the first {1} route files can be chosen; {2} more was left out.",
                             {capacity, left_out})
                        : tr("Only the first {1} route files can be chosen; {2} more were left "
                             "out.",
                             {capacity, left_out}));
  }
  write_blank_line(out);
  return routes;
}

run_step<route_list> load_route_list(std::ostream& out, const scenario_test& is_scenario) {
  // Opened once: no list file means routescan has not been run here. One that is there but
  // cannot be read is something routescan cannot mend, and is said so.
  result<std::unique_ptr<file_source>> list_file = open_source(kRouteListFile);
  if (!list_file.ok()) {
    if (list_file.error() != std::errc::no_such_file_or_directory) {
      return unreadable_list(list_file.error());
    }
    return stop_saying(run_end::advised,
                       std::string(tr("Please click on 'Routescan' to build your input file.")));
  }
  run_step<route_list> read = read_route_list(*list_file.value(), out, is_scenario);
  // The list file is released before the read's result is looked at, on failure as on success.
  list_file.value().reset();
  route_list routes = TRY(std::move(read));
  // A list read in full but holding no route names gives advice, not a failure.
  if (routes.names.empty()) {
    std::vector<std::string> advice;
    for (std::string_view line : kNoRoutesAdvice) advice.emplace_back(tr(line));
    return run_stop{run_end::advised, advice, {}};
  }
  return routes;
}

run_step<std::string> choose_route(const route_list& routes, std::istream& in, std::ostream& out) {
  write_prompt(out, tr("Enter the file you wish to randomize and press RETURN: "));
  // Asks for 1 to the number of names, which load_route_list keeps above zero. A stop from
  // ask_number is passed on, and the answer minus one indexes the names.
  int choice = TRY(ask_number(in, out, 1, static_cast<int>(routes.names.size())));
  return routes.names[static_cast<std::size_t>(choice - 1)];
}

}  // namespace trackdice
