#include "app/entry.h"

#include <iostream>
#include <string_view>

#include "app/dialogue.h"
#include "app/routescan.h"
#include "console/standard_streams.h"
#include "dice/generator.h"
#include "io/error_text.h"

namespace trackdice {
namespace {

// Output lost on the way to the screen or a file is a failure too, whatever the run did.
int finish(std::string_view tool, run_end end) {
  int status = exit_status(end);
  if (io_result<> finished = finish_standard_output(); !finished.ok()) {
    std::cerr << tool << ": standard output: " << error_text(finished.error) << '\n';
    return exit_status(run_end::failed);
  }
  return status;
}

}  // namespace

int exit_status(run_end end) {
  switch (end) {
    case run_end::completed:
    case run_end::advised:
      return 0;
    case run_end::cancelled:
    case run_end::failed:
      return 1;
  }
  return 1;
}

int trackdice_main() {
  std::uint32_t seed = clock_seed();
  prepare_standard_streams();
  return finish("trackdice", run_dialogue(std::cin, std::cout, seed));
}

int routescan_main() {
  prepare_standard_streams();
  return finish("routescan", run_routescan(std::cout));
}

}  // namespace trackdice
