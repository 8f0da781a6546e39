#include "app/routescan.h"

#include <string>
#include <string_view>

#include "app/route_files.h"
#include "catalogue/file_names.h"
#include "catalogue/route_list.h"
#include "catalogue/route_scan.h"
#include "console/console_lines.h"
#include "console/shown_text.h"
#include "io/directory.h"

namespace trackdice {
namespace {

std::string count_of(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

run_stop fail(std::string_view what, const std::error_code& error) {
  return failure(std::string(what) + ": " + error.message());
}

}  // namespace

run_step<> run_routescan(std::ostream& out, std::ostream& errors) {
  TRY(refuse_link_out_of_folder(kRouteListFile));
  result<std::vector<std::string>> files = list_regular_files();
  if (!files.ok()) return fail("cannot read this directory", files.error());
  route_scan scan = pick_routes(std::move(*files));
  for (const std::string& name : scan.unlistable) {
    write_line(errors, "routescan: \"" + shown_text(name) +
                           "\" is not listed: a name holding a line end cannot be a list line - "
                           "rename it to offer it.");
  }
  if (result<> written = write_route_list(scan.routes); !written.ok()) {
    return fail(std::string("cannot write ") + kRouteListFile, written.error());
  }
  if (scan.routes.empty()) {
    write_line(out, std::string("No route files (names holding \".rw\" or ending in \".csv\") "
                                "found here - ") +
                        kRouteListFile + " is empty.");
  } else {
    write_line(out, "Listed " + count_of(scan.routes.size(), "route file", "route files") + " in " +
                        kRouteListFile + " - trackdice can now be run.");
  }
  if (scan.routes.size() > kRouteListCapacity) {
    write_line(out, "trackdice offers only the first " + std::to_string(kRouteListCapacity) +
                        " of them; the last one offered is \"" +
                        shown_text(scan.routes[kRouteListCapacity - 1]) + "\".");
  }
  if (scan.other_case > 0) {
    write_line(out, "Skipped " + count_of(scan.other_case, "file", "files") +
                        " named with \".rw\" in another case, such as \".RW\": trackdice offers "
                        "only names with a lower-case \".rw\" - rename them to offer them.");
  }
  return {};
}

}  // namespace trackdice
