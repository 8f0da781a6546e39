/*
 * Turns each tool's argument list into a command_line, reading the arguments left to right and
 * recording the first problem in wrong, after which nothing later is read. For trackdice, each
 * argument becomes an option, the seed's number, or an operand for take_route. take_route keeps a
 * .rw or .csv name as route and any other name as scenario. A lone scenario is then marked wrong
 * but flagged wrong_unless_scenario, so that trackdice_main can clear the error once the file's
 * first line shows it to be a scenario. routescan takes at most one non-empty directory, and both
 * tools share help and version through take_common.
 */
#include "app/options.h"

#include <charconv>

#include "app/route_formats.h"
#include "base/messages.h"
#include "io/host.h"

namespace trackdice {
namespace {

// /? counts only when kWindowsHost is set; on other hosts it falls through to be an ordinary
// operand.
bool asks_for_help(std::string_view argument) {
  return argument == "-h" || argument == "--help" || (kWindowsHost && argument == "/?");
}

// Handles the options both tools take; false when argument is none of them.
bool take_common(std::string_view argument, command_line& line) {
  if (asks_for_help(argument)) {
    line.help = true;
  } else if (argument == "--version") {
    line.version = true;
  } else {
    return false;
  }
  return true;
}

// from_chars into a uint32_t refuses a sign and any value past 4294967295, and the end check
// refuses trailing text: "12x" parses 12 but stops before x, so it is rejected. An empty text is
// refused too, so any failed check returns empty.
std::optional<std::uint32_t> seed_value(std::string_view text) {
  std::uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
  return value;
}

std::string quoted_argument(std::string_view text) {
  return "'" + std::string(text) + "'";
}

std::string not_a_route(std::string_view argument) {
  return tr("{1} is not a route: its name must end in .rw or .csv", {quoted_argument(argument)});
}

// The route, which must be one the simulator reads by its extension, so that the output
// can be named for the same parser, or else a BVE 5/6 scenario, which the run tells by its
// first line.
void take_route(std::string_view argument, command_line& line) {
  // After a scenario, a second operand reports the first name rather than itself. Since wrong is
  // now set, the loop stops and wrong_unless_scenario stays false, so the run cannot take that
  // name for a scenario.
  if (line.route) {
    line.wrong = tr("extra operand {1}: one route at a time", {quoted_argument(argument)});
  } else if (line.scenario) {
    line.wrong = not_a_route(*line.scenario);  // the first, as the one the user meant
  } else if (!route_format_of(argument)) {
    line.scenario = std::string(argument);
  } else {
    line.route = std::string(argument);
  }
}

}  // namespace

command_line parse_trackdice_arguments(const std::vector<std::string>& arguments) {
  command_line line;
  bool options_ended = false;
  // The loop condition stops at the first error, so a later argument, even --help, cannot replace
  // wrong; a help flag set earlier stays true, but answer_command_line reports wrong first.
  for (std::size_t i = 0; i < arguments.size() && line.wrong.empty(); ++i) {
    std::string_view argument = arguments[i];
    if (!options_ended && argument == "--") {
      options_ended = true;
      continue;
    }
    if (!options_ended && take_common(argument, line)) continue;
    // A lone - is an operand, as is everything after --; a dash-led name such as -odd.rw before --
    // is treated as an unknown option.
    if (options_ended || argument == "-" || !argument.starts_with("-")) {
      take_route(argument, line);
      continue;
    }
    std::optional<std::string_view> seed_text;
    if (argument == "--add-train") {
      line.add_train = true;
      continue;
    }
    if (argument == "--seed") {
      if (i + 1 == arguments.size()) {
        line.wrong = tr("option '--seed' needs a number");
        break;
      }
      // The next argument is taken as the number whatever it looks like, so --seed -- gives an
      // invalid seed. A later --seed replaces an earlier one.
      seed_text = arguments[++i];
    } else if (argument.starts_with("--seed=")) {
      seed_text = argument.substr(7);
    }
    if (!seed_text) {
      line.wrong = tr("unrecognized option {1}", {quoted_argument(argument)});
      continue;
    }
    line.seed = seed_value(*seed_text);
    if (!line.seed) {
      line.wrong = tr("invalid seed {1}: give a whole number from 0 to 4294967295",
                      {quoted_argument(*seed_text)});
    }
  }
  // Reached only with a single scenario name and no other error; the error stays until the run has
  // read the file.
  if (line.scenario && line.wrong.empty()) {
    line.wrong = not_a_route(*line.scenario);
    line.wrong_unless_scenario = true;
  }
  return line;
}

command_line parse_routescan_arguments(const std::vector<std::string>& arguments) {
  command_line line;
  bool options_ended = false;
  for (const std::string& argument : arguments) {
    if (!options_ended && argument == "--") {
      options_ended = true;
    } else if (!options_ended && take_common(argument, line)) {
      continue;
    } else if (!options_ended && argument.size() > 1 && argument.starts_with("-")) {
      line.wrong = tr("unrecognized option {1}", {quoted_argument(argument)});
    } else if (line.directory) {
      line.wrong = tr("extra operand {1}: one directory at a time", {quoted_argument(argument)});
    } else if (argument.empty()) {
      line.wrong = tr("empty directory name: name a directory, or none for the current one");
    } else {
      line.directory = argument;
    }
    if (!line.wrong.empty()) break;
  }
  return line;
}

}  // namespace trackdice
