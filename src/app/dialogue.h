// The run, front to back: the route (chosen from the menu or named on the command line),
// the three questions, the rewrite.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "console/run_end.h"

namespace trackdice {

// What the command line asks of a run.
struct run_request {
  // The route to rewrite, its output beside it; empty to offer the routes of filelist.txt
  // in the current directory. Its extension must name a format (route_format_of).
  std::optional<std::string> route;
  // Give a route that runs no train ahead one, without asking.
  bool add_train = false;
};

// Runs the dialogue with the generator seeded by seed: the dialogue on in and out, the
// notes after it on notes. Why it stops short, when it does, is the caller's to tell.
run_step<> run_dialogue(std::istream& in, std::ostream& out, std::ostream& notes,
                        std::uint32_t seed, const run_request& request = {});

}  // namespace trackdice
