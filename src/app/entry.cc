#include "app/entry.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "app/dialogue.h"
#include "app/options.h"
#include "app/repeat_command.h"
#include "app/routescan.h"
#include "app/scenario_dialogue.h"
#include "base/messages.h"
#include "console/console_lines.h"
#include "console/language_choice.h"
#include "console/shown_text.h"
#include "console/standard_streams.h"
#include "dice/generator.h"
#include "io/host.h"
#include "io/native_name.h"
#include "io/system_errors.h"

namespace trackdice {
namespace {

// The help, one message: a translator sees it whole. Its lines are written one by one.
constexpr std::string_view kTrackdiceHelp = tr_later(
    "Usage: trackdice [OPTION]...\n"
    "  or:  trackdice [OPTION]... [--] ROUTE\n"
    "Makes the train ahead different on every run of a BVE route. In a route directory,\n"
    "offers the routes listed in filelist.txt (lines holding \".rw\" or ending in \".csv\"),\n"
    "asks which one to use and about the train ahead (type, acceleration, lead), and writes\n"
    "the route with the values drawn as random.rw (random.csv for a .csv route) there.\n"
    "Given ROUTE (a .rw or .csv file in any folder; on Windows, a route dropped on\n"
    "trackdice), asks the three questions, and first, when the route runs no train ahead,\n"
    "whether to add one; then writes random.rw or random.csv beside it. Given a BVE 5/6\n"
    "scenario (a file whose first line begins with BveTs Scenario), writes NAME.random.txt\n"
    "beside it, naming copies (NAME.random.EXT) of the maps it changes: the preceding\n"
    "train's times moved to the lead drawn, or one added. An answer's value\n"
    "is its leading whole number (1.5 is 1); full-width digits count as the digits shown.\n"
    "\n"
    "  --seed N       draw from seed N (0 to 4294967295) instead of the clock: the same\n"
    "                 seed and answers give the same output; the note after a run gives\n"
    "                 the command that repeats it\n"
    "  --add-train    give a route that runs no train ahead one (an interval, so that the\n"
    "                 answers take effect); given ROUTE without it, trackdice asks\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when the output is written or there is nothing to choose; 1 when the\n"
    "run is cancelled or fails, which leaves the output as it was, or when the output to the\n"
    "screen is lost, which can come after a new output is written; 2 for a wrong argument\n"
    "(such as a ROUTE that does not end in .rw or .csv). Of the values drawn, OpenBVE\n"
    "ignores the acceleration (BVE reads it) and by default runs a lead under 120 seconds\n"
    "as 120 seconds. Notes on what the output does not change, and the seed that repeats\n"
    "the run, go to standard error.");

// {1} is what this build says of its order (kRoutescanOrder).
constexpr std::string_view kRoutescanHelp = tr_later(
    "Usage: routescan [OPTION]... [DIRECTORY]\n"
    "Writes filelist.txt in DIRECTORY (the current one by default): its route files (names\n"
    "holding \".rw\", or ending in \".csv\" in any case), sorted as Windows Explorer sorts\n"
    "them, for trackdice to offer. trackdice offers the first 50.\n{1}\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when filelist.txt is written; 1 when it cannot be, which leaves it as it\n"
    "was, or when the output to the screen is lost, which can come after a new filelist.txt\n"
    "is written; 2 for a wrong argument.");

constexpr std::string_view kRoutescanOrder =
    kWindowsHost ? tr_later("Names are compared as Explorer itself compares them.")
                 : tr_later("This build sorts like Explorer for ASCII names.");

// Output lost on the way to the screen or a file is a failure too, whatever the run did.
// In a window of the tool's own, the last lines stay on screen until the user is done.
int finish(std::string_view tool, run_end end) {
  if (result<> finished = finish_standard_output(); !finished.ok()) {
    write_line(std::cerr,
               std::string(tool) + ": " + tr("standard output: {1}", {finished.error().message()}));
    return exit_status(end == run_end::misused ? end : run_end::failed);
  }
  return exit_status(end);
}

// Answers --help, --version or a wrong command line, which ends the run; empty when the run
// is to go on.
std::optional<run_end> answer_command_line(std::string_view tool, const command_line& line,
                                           std::string_view help) {
  if (!line.wrong.empty()) {
    write_line(std::cerr, std::string(tool) + ": " + line.wrong);
    write_line(std::cerr, tr("Try '{1} --help'.", {tool}));
    return run_end::misused;
  }
  if (line.help) {
    for (std::string_view rest = help; !rest.empty();) {
      std::string_view text = rest.substr(0, rest.find('\n'));
      write_host_line(std::cout, text);
      rest.remove_prefix(std::min(rest.size(), text.size() + 1));
    }
    return run_end::completed;
  }
  if (line.version) {
    write_host_line(std::cout, std::string(tool) + " " + TRACKDICE_VERSION);
    return run_end::completed;
  }
  return std::nullopt;
}

// Makes directory the current one, or stops the run.
run_step<> enter_directory(const std::string& directory) {
  std::error_code error;
  std::filesystem::current_path(native_path(directory), error);
  if (!error) return {};
  return failure(shown_text(directory) + ": " + reported_error(error).message());
}

// The one place a run that stops short is told: its lines on standard output, its error on
// standard error after the tool's name.
run_end tell(std::string_view tool, const run_step<>& ran) {
  return ran.ok() ? run_end::completed : tell_stop(ran.error(), tool, std::cout, std::cerr);
}

// The note after a completed run that tells how to repeat it: a seed drawn from the clock
// is otherwise lost. The command comes last on its line, whole, to be copied.
std::string seed_note(std::uint32_t seed, const command_line& line) {
  return tr(
      "note: this run drew from seed {1}; with the same answers, this command repeats "
      "it: {2}",
      {std::to_string(seed),
       repeat_command(seed, line.add_train, line.route ? line.route : line.scenario,
                      host_shell())});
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
  use_language(system_language());
  prepare_standard_streams();
  command_line line = parse_trackdice_arguments(program_arguments(argc, argv));
  // A name without .rw or .csv is a route only as a BVE 5/6 scenario, which its first line
  // tells; a .txt that is not one is refused saying what it is.
  const bool scenario =
      line.scenario && line.wrong_unless_scenario && scenario_run_takes(*line.scenario);
  if (scenario) line.wrong.clear();
  if (std::optional<run_end> end = answer_command_line("trackdice", line, tr(kTrackdiceHelp))) {
    return finish("trackdice", *end);
  }
  std::uint32_t seed = line.seed.value_or(clock);
  run_request request{line.route, line.add_train};
  run_end end =
      tell("trackdice", scenario ? run_scenario_dialogue(std::cin, std::cout, std::cerr, seed,
                                                         *line.scenario, line.add_train)
                                 : run_dialogue(std::cin, std::cout, std::cerr, seed, request));
  if (end == run_end::completed) write_line(std::cerr, seed_note(seed, line));
  return finish("trackdice", end);
}

int routescan_main(int argc, char** argv) {
  use_language(system_language());
  prepare_standard_streams();
  command_line line = parse_routescan_arguments(program_arguments(argc, argv));
  if (std::optional<run_end> end =
          answer_command_line("routescan", line, tr(kRoutescanHelp, {tr(kRoutescanOrder)}))) {
    return finish("routescan", *end);
  }
  run_step<> ran = line.directory ? enter_directory(*line.directory) : run_step<>();
  if (ran.ok()) ran = run_routescan(std::cout, std::cerr);
  return finish("routescan", tell("routescan", ran));
}

}  // namespace trackdice
