#include "app/route_files.h"

#include "base/messages.h"
#include "console/console_lines.h"
#include "console/shown_text.h"
#include "io/file_replacement.h"
#include "io/folder_links.h"

namespace trackdice {
namespace {

run_stop unwritable_output(const std::string& name, const std::error_code& error) {
  return stop_saying(run_end::failed, tr("Output file {1} cannot be written: {2}",
                                         {shown_text(name), error.message()}));
}

run_stop incomplete_output(const std::string& name, const std::error_code& error) {
  return stop_saying(run_end::failed, tr("Output file {1} could not be written completely: {2}",
                                         {shown_text(name), error.message()}));
}

}  // namespace

run_step<> refuse_link_out_of_folder(const std::string& output_name) {
  result<std::optional<std::string>> target = link_out_of_folder(output_name);
  if (!target.ok() || !*target) return {};
  return failure(
      tr("cannot write {1}: it is a link to \"{2}\", outside its folder - nothing is "
         "written; remove the link, or point it at a file in the folder.",
         {shown_text(output_name), shown_text(**target)}));
}

run_stop unreadable_route(const std::string& route_name, const std::error_code& error) {
  return stop_saying(run_end::failed, tr("Route file \"{1}\" cannot be read: {2}",
                                         {shown_text(route_name), error.message()}));
}

run_step<route_files> open_route_files(const std::string& route_name,
                                       const std::string& output_name) {
  result<std::unique_ptr<file_source>> route = open_source(route_name);
  if (!route.ok()) return unreadable_route(route_name, route.error());
  // The output is the last run's, with its values already drawn: the route to draw new
  // ones into must be another file.
  if (same_file(route_name, output_name)) {
    return stop_saying(run_end::failed,
                       tr("Route file \"{1}\" is the output file {2} itself - choose another "
                          "route.",
                          {shown_text(route_name), shown_text(output_name)}));
  }
  // Asked of the system, not tried: programs watching the output see nothing of a run that
  // is cancelled, and the unfinished file exists only while the copy is made.
  if (result<> replaceable = check_replaceable(output_name); !replaceable.ok()) {
    return unwritable_output(output_name, replaceable.error());
  }
  return route_files{route_name, output_name, std::move(*route)};
}

run_step<> rewrite_route(route_files& files, const route_copier& copy, std::ostream& out,
                         std::ostream& notes) {
  // The look before the questions read the route once; the copy reads it again from its
  // start, since the route is not held in memory while the user answers.
  if (result<> rewound = files.route->rewind(); !rewound.ok()) {
    return unreadable_route(files.route_name, rewound.error());
  }
  result<std::unique_ptr<file_replacement>> output = file_replacement::begin(files.output_name);
  if (!output.ok()) return unwritable_output(files.output_name, output.error());
  result<copy_notes, copy_failure> copied = copy(*files.route, output.value()->sink());
  // A file changed while the user answered: what was planned from it is not applied.
  if (!copied.ok() && copied.error().error == tool_error::changed_while_asking) {
    const std::string& file = copied.error().file.empty() ? files.route_name : copied.error().file;
    return failure(shown_text(file) + ": " + copied.error().error.message());
  }
  if (!copied.ok() && copied.error().reading) {
    return unreadable_route(files.route_name, copied.error().error);
  }
  if (!copied.ok()) return incomplete_output(files.output_name, copied.error().error);
  if (result<> replaced = output.value()->commit(); !replaced.ok()) {
    return incomplete_output(files.output_name, replaced.error());
  }
  write_blank_line(out);
  write_line(out, tr("File complete: run BVE with {1} as your route. And WATCH FOR SIGNALS!",
                     {shown_text(files.output_name)}));
  write_blank_line(out);
  write_notes(notes, *copied);
  return {};
}

}  // namespace trackdice
