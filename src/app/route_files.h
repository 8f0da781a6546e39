// The route and its output: the route opened and the output checked before the questions,
// so that either one that cannot be used is reported before any answer is asked for; the
// output is replaced only after the last answer. Nothing here knows the route's format:
// the copy is handed in.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/run_end.h"
#include "io/byte_stream.h"
#include "io/file_stream.h"
#include "io/utf8_source.h"

namespace trackdice {

struct route_files {
  std::string route_name;
  std::string output_name;  // as it is shown: random.rw, or beside a route named by path
  std::unique_ptr<file_source> route;
};

// Opens the route and checks, without opening it, that the output can be replaced. Stops
// the run when the route cannot be opened, is the output itself, or the output cannot be
// replaced. Until rewrite_route completes, the output stays as it was.
run_step<route_files> open_route_files(const std::string& route_name,
                                       const std::string& output_name);

// Stops the run when the output name is a link that leads out of its folder, naming the
// file and where the link leads, before anything is written. (A link that cannot be
// followed is left to the checks that say why.)
run_step<> refuse_link_out_of_folder(const std::string& output_name);

// The route cannot be read, and why: the run has failed.
run_stop unreadable_route(const std::string& route_name, const std::error_code& error);

// The notes a copy leaves for after the completion lines, made from what it did: a line
// each, printed as they are.
using copy_notes = std::vector<std::string>;

// Copies the route, in its encoding, into the output.
using route_copier =
    std::function<result<copy_notes, copy_failure>(byte_source& route, byte_sink& output)>;

// Starts replacing the output, copies the route into it with copy, from its start again
// (the look before the questions read it once, and the route is not held), puts it in place
// and prints the completion lines, then the copy's notes; or the reason the copy is
// incomplete (and the output is left as it was).
run_step<> rewrite_route(route_files& files, const route_copier& copy, std::ostream& out,
                         std::ostream& notes);

}  // namespace trackdice
