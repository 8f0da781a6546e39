#include "app/dialogue.h"

#include <memory>

#include "app/route_files.h"
#include "app/route_formats.h"
#include "catalogue/route_list.h"
#include "dice/generator.h"
#include "io/file_names.h"
#include "io/native_name.h"
#include "parameters/traffic_questions.h"

namespace trackdice {
namespace {

// The route a run rewrites, and where.
struct chosen_route {
  std::string name;
  route_format format = route_format::rw;
  std::string output_name;
};

// A link out of the output's folder is refused first, before any question.
or_end<chosen_route> choose(const run_request& request, std::istream& in, std::ostream& out,
                            std::ostream& notes) {
  if (request.route) {
    // The command line lets only routes of a known format through.
    route_format format = route_format_of(*request.route).value_or(route_format::rw);
    std::string output_name = name_beside(*request.route, output_file_of(format));
    if (refuse_link_out_of_folder("trackdice", output_name, notes)) return run_end::failed;
    return chosen_route{*request.route, format, output_name};
  }
  if (refuse_link_out_of_folder("trackdice", kOutputFile, notes)) return run_end::failed;
  // The list offers RW routes (names holding ".rw"), written to random.rw here.
  route_list routes = TRY(load_route_list(out));
  std::string name = TRY(choose_route(routes, in, out));
  return chosen_route{name, route_format::rw, kOutputFile};
}

// What becomes of the train ahead. A route named on the command line that runs none is
// found before the questions, whose answers would change nothing, and the user is asked;
// --add-train asks for one without a question. The list's path without it reads the route
// once, as it always has.
or_end<train_plan> plan_train(const run_request& request, const route_files& files,
                              route_format format, std::istream& in, std::ostream& out) {
  if (!request.route && !request.add_train) return train_plan::keep;
  result<std::unique_ptr<file_source>> again = open_source(files.route_name);
  if (!again.ok()) return report_unreadable_route(out, files.route_name, again.error());
  result<train_ahead> found = find_train_ahead(format, **again, files.encoding);
  if (!found.ok()) return report_unreadable_route(out, files.route_name, found.error());
  if (found->runs) return train_plan::keep;
  if (found->scripted) return request.add_train ? train_plan::refused_scripted : train_plan::keep;
  if (request.add_train) return train_plan::add;
  return TRY(ask_to_add_train(in, out)) ? train_plan::add : train_plan::keep;
}

}  // namespace

run_end run_dialogue(std::istream& in, std::ostream& out, std::ostream& notes, std::uint32_t seed,
                     const run_request& request) {
  generator random = seeded_generator(seed);
  chosen_route route = TRY(choose(request, in, out, notes));
  route_files files = TRY(open_route_files(route.name, route.output_name, out));
  train_plan plan = TRY(plan_train(request, files, route.format, in, out));
  traffic_parameters values = TRY(ask_traffic_parameters(in, out, random));
  return rewrite_route(files, copier_for(route.format, route.name, values, plan), out, notes);
}

}  // namespace trackdice
