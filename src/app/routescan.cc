/*
 * Builds the route list from the current directory. It first refuses a list file that is a link
 * leading out of its folder. It then lists the regular files, picks routes and scenarios from
 * them, writes the list and reports what was listed. Names holding a line end are told on errors
 * and left out. A directory that cannot be read, or a list that cannot be written, stops the run
 * with the system's message.
 */
#include "app/routescan.h"

#include <string>
#include <string_view>

#include "app/route_files.h"
#include "app/scenario_dialogue.h"
#include "base/messages.h"
#include "catalogue/file_names.h"
#include "catalogue/route_list.h"
#include "catalogue/route_scan.h"
#include "console/console_lines.h"
#include "console/shown_text.h"
#include "io/directory.h"

namespace trackdice {
namespace {

// Gives, for example, "cannot read this directory: " followed by the error's message.
run_stop fail(std::string_view what, const std::error_code& error) {
  return failure(std::string(what) + ": " + error.message());
}

}  // namespace

run_step<> run_routescan(std::ostream& out, std::ostream& errors) {
  // Checked before the directory is read, so no list is written through such a link.
  TRY(refuse_link_out_of_folder(kRouteListFile));
  result<std::vector<std::string>> files = list_regular_files();
  if (!files.ok()) return fail(tr("cannot read this directory"), files.error());
  route_scan scan = pick_routes(std::move(*files), is_scenario_file);
  for (const std::string& name : scan.unlistable) {
    write_line(errors, "routescan: " + tr("\"{1}\" is not listed: a name holding a line end "
                                          "cannot be a list line - rename it to offer it.",
                                          {shown_text(name)}));
  }
  // Written even when no route was found, so an empty list replaces any earlier one, as the
  // message below says.
  if (result<> written = write_route_list(scan.routes); !written.ok()) {
    return fail(tr("cannot write {1}", {kRouteListFile}), written.error());
  }
  // Three reports: nothing found, a count that includes scenarios, or route files only.
  if (scan.routes.empty()) {
    write_line(out, tr("No route files (names holding \".rw\" or ending in \".csv\") or BVE 5/6 "
                       "scenarios found here - {1} is empty.",
                       {kRouteListFile}));
  } else if (scan.scenarios > 0) {
    write_line(out, tr("Listed {1} files in {2}, {3} of them BVE 5/6 scenarios - trackdice can now "
                       "be run.",
                       {std::to_string(scan.routes.size()), kRouteListFile,
                        std::to_string(scan.scenarios)}));
  } else {
    std::string count = std::to_string(scan.routes.size());
    // Singular wording for exactly one file, plural for every other count.
    write_line(out, scan.routes.size() == 1
                        ? tr("Listed {1} route file in {2} - trackdice can now be run.",
                             {count, kRouteListFile})
                        : tr("Listed {1} route files in {2} - trackdice can now be run.",
                             {count, kRouteListFile}));
  }
  // The list keeps every name, but only the first kRouteListCapacity are offered. The last one
  // offered is therefore at index kRouteListCapacity - 1.
  if (scan.routes.size() > kRouteListCapacity) {
    write_line(out, tr("trackdice offers only the first {1} of them; the last one offered is "
                       "\"{2}\".",
                       {std::to_string(kRouteListCapacity),
                        shown_text(scan.routes[kRouteListCapacity - 1])}));
  }
  if (scan.other_case > 0) {
    std::string count = std::to_string(scan.other_case);
    write_line(out, scan.other_case == 1
                        ? tr("Skipped {1} file named with \".rw\" in another case, such as "
                             "\".RW\": trackdice offers only names with a lower-case \".rw\" - "
                             "rename them to offer them.",
                             {count})
                        : tr("Skipped {1} files named with \".rw\" in another case, such as "
                             "\".RW\": trackdice offers only names with a lower-case \".rw\" - "
                             "rename them to offer them.",
                             {count}));
  }
  return {};
}

}  // namespace trackdice
