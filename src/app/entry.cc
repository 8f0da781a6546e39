#include "app/entry.h"

#include <iostream>

#include "app/dialogue.h"
#include "app/routescan.h"
#include "console/console_lines.h"
#include "dice/generator.h"

namespace trackdice {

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
  set_binary_console();
  return exit_status(run_dialogue(std::cin, std::cout, seed));
}

int routescan_main() {
  set_binary_console();
  return exit_status(run_routescan(std::cout));
}

}  // namespace trackdice
