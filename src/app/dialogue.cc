#include "app/dialogue.h"

#include <string>

#include "catalogue/route_list.h"
#include "dice/generator.h"
#include "parameters/traffic_questions.h"
#include "rewriting/route_files.h"

namespace trackdice {

run_end run_dialogue(std::istream& in, std::ostream& out, std::ostream& notes, std::uint32_t seed) {
  generator random = seeded_generator(seed);
  route_list routes = TRY(load_route_list(out));
  std::string route_name = TRY(choose_route(routes, in, out));
  route_files files = TRY(open_route_files(route_name, out));
  traffic_parameters values = TRY(ask_traffic_parameters(in, out, random));
  return rewrite_route(files, values, out, notes);
}

}  // namespace trackdice
