#include "app/entry.h"

#include <array>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <vector>

#include "app/dialogue.h"
#include "app/options.h"
#include "app/routescan.h"
#include "console/console_lines.h"
#include "console/standard_streams.h"
#include "dice/generator.h"
#include "io/error_text.h"
#include "io/native_name.h"

namespace trackdice {
namespace {

constexpr std::array<std::string_view, 13> kTrackdiceHelp = {
    "Usage: trackdice [OPTION]...",
    "Makes the train ahead different on every run of a BVE route. In a route directory,",
    "offers the routes listed in filelist.txt, asks which one to use and three questions",
    "about the train ahead, and writes the route with the values drawn as random.rw.",
    "",
    "  --seed N     draw from seed N (0 to 4294967295) instead of the clock: the same seed",
    "               and answers give the same random.rw, so a run can be repeated",
    "  -h, --help   show this help and exit",
    "      --version  show the version and exit",
    "",
    "Exit status: 0 when random.rw is written or there is nothing to choose; 1 when the",
    "run is cancelled or fails, which leaves random.rw as it was; 2 for a wrong argument.",
    "Notes on what random.rw does not change go to standard error.",
};

constexpr std::array<std::string_view, 10> kRoutescanHelp = {
    "Usage: routescan [OPTION]... [DIRECTORY]",
    "Writes filelist.txt in DIRECTORY (the current one by default): its route files (names",
    "holding \".rw\"), sorted as Windows Explorer sorts them, for trackdice to offer. trackdice",
    "offers the first 50.",
    "",
    "  -h, --help     show this help and exit",
    "      --version  show the version and exit",
    "",
    "Exit status: 0 when filelist.txt is written; 1 when it cannot be; 2 for a wrong",
    "argument.",
};

// Output lost on the way to the screen or a file is a failure too, whatever the run did.
// In a window of the tool's own, the last lines stay on screen until the user is done.
int finish(std::string_view tool, run_end end) {
  if (window_closes_with_tool(this_console())) wait_for_enter(std::cin, std::cout);
  if (io_result<> finished = finish_standard_output(); !finished.ok()) {
    write_line(std::cerr, std::string(tool) + ": standard output: " + error_text(finished.error));
    return exit_status(end == run_end::misused ? end : run_end::failed);
  }
  return exit_status(end);
}

// Answers --help, --version or a wrong command line; false when the run is to go on.
bool answered(std::string_view tool, const command_line& line, const auto& help, run_end& end) {
  if (!line.wrong.empty()) {
    write_line(std::cerr, std::string(tool) + ": " + line.wrong);
    write_line(std::cerr, "Try '" + std::string(tool) + " --help'.");
    end = run_end::misused;
  } else if (line.help) {
    for (std::string_view text : help) write_line(std::cout, text);
    end = run_end::completed;
  } else if (line.version) {
    write_line(std::cout, std::string(tool) + " " + TRACKDICE_VERSION);
    end = run_end::completed;
  } else {
    return false;
  }
  return true;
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
    case run_end::misused:
      return 2;
  }
  return 1;
}

int trackdice_main(int argc, char** argv) {
  std::uint32_t clock = clock_seed();
  prepare_standard_streams();
  std::vector<std::string> arguments = program_arguments(argc, argv);
  command_line line =
      parse_trackdice_arguments(std::vector<std::string_view>(arguments.begin(), arguments.end()));
  run_end end = run_end::completed;
  if (answered("trackdice", line, kTrackdiceHelp, end)) return finish("trackdice", end);
  return finish("trackdice",
                run_dialogue(std::cin, std::cout, std::cerr, line.seed.value_or(clock)));
}

int routescan_main(int argc, char** argv) {
  prepare_standard_streams();
  std::vector<std::string> arguments = program_arguments(argc, argv);
  command_line line =
      parse_routescan_arguments(std::vector<std::string_view>(arguments.begin(), arguments.end()));
  run_end end = run_end::completed;
  if (answered("routescan", line, kRoutescanHelp, end)) return finish("routescan", end);
  if (!line.directory.empty()) {
    std::error_code error;
    std::filesystem::current_path(native_path(line.directory), error);
    if (error) {
      write_line(std::cerr, "routescan: " + line.directory + ": " + error_text(errno_of(error)));
      return finish("routescan", run_end::failed);
    }
  }
  return finish("routescan", run_routescan(std::cout, std::cerr));
}

}  // namespace trackdice
