#include "app/dialogue.h"

#include <memory>
#include <string_view>

#include "app/route_files.h"
#include "app/route_formats.h"
#include "app/scenario_dialogue.h"
#include "base/messages.h"
#include "catalogue/file_names.h"
#include "catalogue/left_files.h"
#include "catalogue/route_list.h"
#include "console/console_lines.h"
#include "console/shown_text.h"
#include "dice/generator.h"
#include "io/native_name.h"
#include "parameters/traffic_questions.h"
#include "route_copy/run_notes.h"

namespace trackdice {
namespace {

// The route a run rewrites, and where.
struct chosen_route {
  std::string name;
  route_format format = route_format::rw;
  std::string output_name;
  bool scenario = false;  // a BVE 5/6 scenario, chosen from the list
};

// Told on standard error when the list has nothing to offer, whose advice on standard
// output is the menu's own: a route can be rewritten without any list.
constexpr std::string_view kDirectWayNote = tr_later(
    "note: a route needs no list: give it as 'trackdice ROUTE' (a .rw or .csv file, or a "
    "BVE 5/6 scenario's .txt, in any folder), or drop it on trackdice.exe.");

// A link out of the output's folder is refused before any question.
run_step<chosen_route> choose(const run_request& request, std::istream& in, std::ostream& out,
                              std::ostream& notes) {
  if (request.route) {
    // The command line lets only routes of a known format through.
    route_format format = route_format_of(*request.route).value_or(route_format::rw);
    std::string output_name = name_beside(*request.route, output_file_of(format));
    TRY(refuse_link_out_of_folder(output_name));
    return chosen_route{*request.route, format, output_name, false};
  }
  TRY(refuse_link_out_of_folder(kRwOutputFile));
  run_step<route_list> routes = load_route_list(out, is_scenario_file);
  if (!routes.ok() && routes.error().end == run_end::advised) write_line(notes, tr(kDirectWayNote));
  route_list offered = TRY(std::move(routes));
  std::string name = TRY(choose_route(offered, in, out));
  // A scenario is rewritten as a named one is: its copies beside its maps.
  if (!is_route_candidate(name)) return chosen_route{name, route_format::rw, {}, true};
  // The list offers RW routes (names holding ".rw") and CSV routes (names ending in ".csv"),
  // told apart as on the command line: a name ending in ".csv" is CSV even when it holds
  // ".rw", and a name holding ".rw" with another extension ("old.rw.bak") is RW. The output
  // goes here, random.rw or random.csv.
  route_format format = route_format_of(name).value_or(route_format::rw);
  // random.rw is checked before the menu; random.csv only once a CSV route is chosen.
  if (format == route_format::csv) TRY(refuse_link_out_of_folder(output_file_of(format)));
  return chosen_route{name, format, output_file_of(format), false};
}

// Reads the route and what it takes in, before the questions: what it holds of a train
// ahead decides what the answers can change.
run_step<route_look> look_at_route(const route_files& files, route_format format, reading_way way) {
  result<route_look> look = look_at_route_file(format, files.route_name, *files.route, way);
  if (!look.ok()) return unreadable_route(files.route_name, look.error());
  if (look->survey.too_many_sites) {
    return failure(
        tr("{1}: it sets its train ahead more than {2} times, so trackdice does not "
           "copy it.",
           {shown_text(files.route_name), std::to_string(kSitesKept)}));
  }
  return std::move(*look);
}

// What becomes of the train ahead. A route that runs none is found before the questions,
// whose answers would change nothing: named on the command line, the user is asked;
// --add-train asks for one without a question. A train ahead without a speed gets one on
// those paths too; the list's path without the option keeps the route as it is.
run_step<train_plan> plan_train(const run_request& request, const route_survey& survey,
                                std::istream& in, std::ostream& out) {
  bool may_add = request.route || request.add_train;
  if (survey.interval) return may_add && !survey.speed ? train_plan::add_speed : train_plan::keep;
  if (!survey.pretrain.empty()) {
    return request.add_train ? train_plan::refused_scripted : train_plan::keep;
  }
  if (!may_add) return train_plan::none_added;
  if (request.add_train) return train_plan::add;
  return TRY(ask_to_add_train(in, out)) ? train_plan::add : train_plan::declined;
}

// On the ways that are the user's own (a route named or dropped), only what can take effect
// is asked: a train ahead that the route scripts takes the lead alone, and one whose
// timetable the lead cannot move takes nothing, which stops the run before any question.
// The list's dialogue stays as it always was.
run_step<questions_asked> questions_for(const run_request& request, const route_survey& survey,
                                        const std::string& route_name, std::ostream& notes) {
  if (!request.route || survey.interval || survey.pretrain.empty()) return questions_asked::all;
  if (pretrain_obstacle(survey).empty()) return questions_asked::lead_only;
  write_line(notes, tr("note: none of the answers could take effect in {1}, so trackdice asks "
                       "none and writes nothing.",
                       {quoted_name(route_name)}));
  return stop(run_end::advised);
}

}  // namespace

run_step<> run_dialogue(std::istream& in, std::ostream& out, std::ostream& notes,
                        std::uint32_t seed, const run_request& request) {
  generator random = seeded_generator(seed);
  chosen_route route = TRY(choose(request, in, out, notes));
  if (route.scenario) {
    return run_scenario_dialogue(in, out, notes, seed, route.name, request.add_train);
  }
  route_files files = TRY(open_route_files(route.name, route.output_name));
  for (const std::string& note : left_file_notes(files.output_name)) write_line(notes, note);
  const reading_way way = request.route ? reading_way::named : reading_way::list;
  route_look look = TRY(look_at_route(files, route.format, way));
  TRY(refuse_no_text(notes, route.name, look, request.route.has_value()));
  std::vector<std::string> before;
  add_scripted_train_note(before, route.name, look.survey);
  write_notes(notes, before);
  train_plan plan = TRY(plan_train(request, look.survey, in, out));
  questions_asked asked = TRY(questions_for(request, look.survey, route.name, notes));
  traffic_parameters values = TRY(ask_traffic_parameters(in, out, random, asked));
  return rewrite_route(files,
                       copier_for(route.format, route.name, files.output_name, values, plan, look),
                       out, notes);
}

}  // namespace trackdice
