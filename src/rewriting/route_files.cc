/*
 * Opens the chosen route and checks random.rw before any question is asked, then later copies the
 * route into a replacement of random.rw and puts it in place. open_route_files reads the route
 * once for its encoding, rewinds it and asks the system whether random.rw can be replaced;
 * rewrite_route needs the route_files it returns. Every failure is printed by one of three
 * reporters, which return run_end::failed for the caller to pass on.
 */
#include "rewriting/route_files.h"

#include "console/console_lines.h"
#include "console/shown_text.h"
#include "io/file_names.h"
#include "io/file_replacement.h"
#include "rewriting/route_notes.h"
#include "rewriting/route_rewriter.h"
#include "rewriting/route_text.h"

namespace trackdice {
namespace {

// Used for failures to open, check, rewind or read the route, with the name shown through
// shown_text and the system's message.
run_end report_unreadable_route(std::ostream& out, const std::string& name,
                                const std::error_code& error) {
  write_line(out, "Route file \"" + shown_text(name) + "\" cannot be read: " + error.message());
  return run_end::failed;
}

run_end report_unwritable_output(std::ostream& out, const std::error_code& error) {
  write_line(out,
             std::string("Output file ") + kOutputFile + " cannot be written: " + error.message());
  return run_end::failed;
}

// Used once the replacement has begun, when the copy or the commit fails.
run_end report_incomplete_output(std::ostream& out, const std::error_code& error) {
  write_line(out, std::string("Output file ") + kOutputFile +
                      " could not be written completely: " + error.message());
  return run_end::failed;
}

}  // namespace

or_end<route_files> open_route_files(const std::string& route_name, std::ostream& out) {
  result<std::unique_ptr<file_source>> route = open_source(route_name);
  if (!route.ok()) return report_unreadable_route(out, route_name, route.error());
  // random.rw is the last run's output, with its values already drawn: the route to draw
  // new ones into must be another file.
  if (same_file(route_name, kOutputFile)) {
    write_line(out, "Route file \"" + shown_text(route_name) + "\" is the output file " +
                        kOutputFile + " itself - choose another route.");
    return run_end::failed;
  }
  // check_route_encoding reads the route, so the source is rewound before the copy starts it again
  // from its first byte.
  result<text_encoding> encoding = check_route_encoding(**route);
  if (!encoding.ok()) return report_unreadable_route(out, route_name, encoding.error());
  if (result<> rewound = route.value()->rewind(); !rewound.ok()) {
    return report_unreadable_route(out, route_name, rewound.error());
  }
  // Asked of the system, not tried: programs watching random.rw see nothing of a run that
  // is cancelled, and the unfinished file exists only while the copy is made.
  if (result<> replaceable = check_replaceable(kOutputFile); !replaceable.ok()) {
    return report_unwritable_output(out, replaceable.error());
  }
  return route_files{route_name, std::move(*route), *encoding};
}

run_end rewrite_route(route_files& files, const traffic_parameters& values, std::ostream& out,
                      std::ostream& notes) {
  // The replacement is begun only here, after the last answer.
  result<std::unique_ptr<file_replacement>> output = file_replacement::begin(kOutputFile);
  if (!output.ok()) return report_unwritable_output(out, output.error());
  result<route_findings, copy_failure> copied =
      rewrite_route_text(*files.route, files.encoding, output.value()->sink(), values);
  // The route is closed whether or not the copy succeeded; files.route is null from here on.
  files.route.reset();
  // The reading flag tells which side failed: a read failure is reported against the route, a
  // write failure against random.rw.
  if (!copied.ok() && copied.error().reading) {
    return report_unreadable_route(out, files.route_name, copied.error().error);
  }
  if (!copied.ok()) return report_incomplete_output(out, copied.error().error);
  if (result<> replaced = output.value()->commit(); !replaced.ok()) {
    return report_incomplete_output(out, replaced.error());
  }
  const route_findings& found = *copied;
  write_blank_line(out);
  write_line(out, "File complete: run BVE with random.rw as your route. And WATCH FOR SIGNALS!");
  write_blank_line(out);
  write_missing_key_notes(notes, files.route_name, found);
  // Lookalike notes read lines back from the route, so it is opened again in the encoding found
  // earlier; if it cannot be reopened, those notes are skipped and the run still completes.
  if (!found.lookalikes.empty()) {
    result<std::unique_ptr<file_source>> again = open_source(files.route_name);
    if (again.ok()) {
      route_text_source text(**again, files.encoding);
      write_lookalike_notes(notes, files.route_name, text, found);
    }
  }
  return run_end::completed;
}

}  // namespace trackdice
