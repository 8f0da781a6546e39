// The chosen route and random.rw: the route opened and random.rw checked right after the
// choice, so that either one that cannot be used is reported before any question; random.rw
// is replaced only after the last answer.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "console/run_end.h"
#include "dice/traffic_parameters.h"
#include "io/file_stream.h"
#include "io/utf8_source.h"

namespace trackdice {

struct route_files {
  std::string route_name;
  std::unique_ptr<file_source> route;
  text_encoding encoding = text_encoding::bytes;  // the route's, and so random.rw's
};

// Opens the route and checks, without opening it, that random.rw can be replaced. Fails
// after printing why when the route cannot be read (a UTF-16 one is read through to know
// that it is valid), is random.rw itself, or random.rw cannot be replaced. Until
// rewrite_route completes, random.rw stays as it was.
or_end<route_files> open_route_files(const std::string& route_name, std::ostream& out);

// Starts replacing random.rw, copies the route into it, puts it in place and prints the
// completion lines, then notes on what the answers could not change; or the reason the
// copy is incomplete (and random.rw is left as it was).
run_end rewrite_route(route_files& files, const traffic_parameters& values, std::ostream& out,
                      std::ostream& notes);

}  // namespace trackdice
