#include "app/dialogue.h"

#include <string>

#include "catalogue/route_list.h"
#include "dice/generator.h"
#include "parameters/traffic_questions.h"
#include "rewriting/route_files.h"

namespace trackdice {

run_end run_dialogue(std::istream& in, std::ostream& out, std::ostream& notes, std::uint32_t seed) {
  generator random = seeded_generator(seed);
  or_end<route_list> routes = load_route_list(out);
  if (const run_end* end = std::get_if<run_end>(&routes)) return *end;
  or_end<std::string> route_name = choose_route(std::get<route_list>(routes), in, out);
  if (const run_end* end = std::get_if<run_end>(&route_name)) return *end;
  or_end<route_files> files = open_route_files(std::get<std::string>(route_name), out);
  if (const run_end* end = std::get_if<run_end>(&files)) return *end;
  or_end<traffic_parameters> values = ask_traffic_parameters(in, out, random);
  if (const run_end* end = std::get_if<run_end>(&values)) return *end;
  return rewrite_route(std::get<route_files>(files), std::get<traffic_parameters>(values), out,
                       notes);
}

}  // namespace trackdice
