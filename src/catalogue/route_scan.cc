#include "catalogue/route_scan.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

#include "io/file_names.h"
#include "io/file_stream.h"
#include "io/text_lines.h"

namespace trackdice {
namespace {

constexpr const char* kNewRouteListFile = "filelist.txt.new";

std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

route_scan pick_routes(std::vector<std::string> file_names) {
  route_scan scan;
  for (std::string& name : file_names) {
    std::string lower = lower_case(name);
    // On Windows any spelling of random.rw is trackdice's output file.
    if (lower == kOutputFile) continue;
    if (name.find(".rw") != std::string::npos) {
      scan.routes.push_back(std::move(name));
    } else if (lower.find(".rw") != std::string::npos) {
      ++scan.other_case;
    }
  }
  std::sort(scan.routes.begin(), scan.routes.end());
  return scan;
}

io_result<> write_route_list(const std::vector<std::string>& routes) {
  io_result<std::unique_ptr<file_sink>> list = open_sink(kNewRouteListFile);
  if (!list.ok()) return fail_with(list.error);
  // The sink is unbuffered: the whole list goes out in one write.
  std::string text;
  for (const std::string& route : routes) text.append(route).append(kLineEnd);
  io_result<> written = list.value->write(text.data(), text.size());
  io_result<> closed = list.value->close();
  if (written.ok()) written = closed;
  if (written.ok()) written = replace_file(kNewRouteListFile, kRouteListFile);
  if (!written.ok()) std::remove(kNewRouteListFile);
  return written;
}

}  // namespace trackdice
