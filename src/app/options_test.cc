/*
 * Table-driven tests of both parsers: each row gives an argument list and what the command_line
 * must then hold, and each row's arguments are traced so that a failing row can be found. The
 * tables cover help and version, the seed's range and spelling, operands after --, route
 * extensions and their case, names kept as possible scenarios, routescan's directory operand, and
 * /? by host.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/host.h"

namespace trackdice {
namespace {

command_line trackdice_line(const std::vector<std::string>& arguments) {
  return parse_trackdice_arguments(arguments);
}

command_line routescan_line(const std::vector<std::string>& arguments) {
  return parse_routescan_arguments(arguments);
}

TEST(TrackdiceArguments, AreUnderstoodOrSaidToBeWrong) {
  struct row {
    std::vector<std::string> arguments;
    bool help, version;
    std::optional<std::uint32_t> seed;
    std::string wrong;
  };
  // 4294967296 is one past the largest uint32_t, and -1 is refused because from_chars takes no
  // sign for an unsigned type. In the row -- --seed 2, --seed becomes a scenario name after --,
  // and 2, a second operand, makes the parser report that first name as not a route.
  const std::vector<row> rows = {
      {{}, false, false, std::nullopt, ""},
      {{"-h"}, true, false, std::nullopt, ""},
      {{"--help"}, true, false, std::nullopt, ""},
      {{"--version"}, false, true, std::nullopt, ""},
      {{"--seed", "1"}, false, false, 1, ""},
      {{"--seed=4294967295"}, false, false, 4294967295u, ""},
      {{"--seed", "0"}, false, false, 0, ""},
      {{"--seed"}, false, false, std::nullopt, "option '--seed' needs a number"},
      {{"--seed", "4294967296"},
       false,
       false,
       std::nullopt,
       "invalid seed '4294967296': give a whole number from 0 to 4294967295"},
      {{"--seed=-1"},
       false,
       false,
       std::nullopt,
       "invalid seed '-1': give a whole number from 0 to 4294967295"},
      {{"--seed=12x"},
       false,
       false,
       std::nullopt,
       "invalid seed '12x': give a whole number from 0 to 4294967295"},
      {{"--seed="},
       false,
       false,
       std::nullopt,
       "invalid seed '': give a whole number from 0 to 4294967295"},
      {{"--frobnicate"}, false, false, std::nullopt, "unrecognized option '--frobnicate'"},
      {{"-x"}, false, false, std::nullopt, "unrecognized option '-x'"},
      {{"--help", "--bogus"}, true, false, std::nullopt, "unrecognized option '--bogus'"},
      {{"--"}, false, false, std::nullopt, ""},
      {{"--seed", "2", "--"}, false, false, 2, ""},
      {{"--", "--seed", "2"},
       false,
       false,
       std::nullopt,
       "'--seed' is not a route: its name must end in .rw or .csv"},
      {{"--", "--"},
       false,
       false,
       std::nullopt,
       "'--' is not a route: its name must end in .rw or .csv"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.arguments));
    command_line line = trackdice_line(r.arguments);
    EXPECT_EQ(line.wrong, r.wrong);
    // Rows that expect an error leave their other columns unchecked, because parsing stops at the
    // first problem. In the --help --bogus row, help is listed as true, but that row is judged
    // only by its message.
    if (!r.wrong.empty()) continue;
    EXPECT_EQ(line.help, r.help);
    EXPECT_EQ(line.version, r.version);
    EXPECT_EQ(line.seed, r.seed);
  }
}

TEST(TrackdiceArguments, TakeOneRouteOfAKnownFormat) {
  struct row {
    std::vector<std::string> arguments;
    std::optional<std::string> route;
    bool add_train;
    std::string wrong;
  };
  const std::vector<row> rows = {
      {{"north.rw"}, "north.rw", false, ""},
      {{"--add-train"}, std::nullopt, true, ""},
      {{"--add-train", "../lines/NORTH.RW", "--seed", "3"}, "../lines/NORTH.RW", true, ""},
      {{"Line 1.Csv"}, "Line 1.Csv", false, ""},
      {{"--", "-odd.rw"}, "-odd.rw", false, ""},
      {{"--", "--add-train"},
       std::nullopt,
       false,
       "'--add-train' is not a route: its name must end in .rw or .csv"},
      {{"north.rw", "south.rw"},
       std::nullopt,
       false,
       "extra operand 'south.rw': one route at a time"},
      {{"north.txt"},
       std::nullopt,
       false,
       "'north.txt' is not a route: its name must end in .rw or .csv"},
      {{"north.rw.bak"},
       std::nullopt,
       false,
       "'north.rw.bak' is not a route: its name must end in .rw or .csv"},
      {{"lines.rw/"},
       std::nullopt,
       false,
       "'lines.rw/' is not a route: its name must end in .rw or .csv"},
      {{"-"}, std::nullopt, false, "'-' is not a route: its name must end in .rw or .csv"},
      {{"-odd.rw"}, std::nullopt, false, "unrecognized option '-odd.rw'"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.arguments));
    command_line line = trackdice_line(r.arguments);
    EXPECT_EQ(line.wrong, r.wrong);
    if (!r.wrong.empty()) continue;
    EXPECT_EQ(line.route, r.route);
    EXPECT_EQ(line.add_train, r.add_train);
  }
}

TEST(TrackdiceArguments, KeepANameOfAnotherExtensionForTheRunToLookAt) {
  struct row {
    std::vector<std::string> arguments;
    std::optional<std::string> scenario;
    bool wrong_unless_scenario;
    bool add_train;
  };
  // For s.txt t.txt the flag stays false: the second operand sets wrong during the loop, so the
  // marking after the loop never runs, and the run will not clear the error.
  const std::vector<row> rows = {
      {{"s.txt"}, "s.txt", true, false},
      {{"Scenarios/line.scn", "--add-train"}, "Scenarios/line.scn", true, true},
      {{"--", "-s.txt"}, "-s.txt", true, false},
      {{"s.txt", "t.txt"}, "s.txt", false, false},  // the first, said not to be a route
      {{"line.rw"}, std::nullopt, false, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.arguments));
    command_line line = trackdice_line(r.arguments);
    EXPECT_EQ(line.scenario, r.scenario);
    EXPECT_EQ(line.wrong_unless_scenario, r.wrong_unless_scenario);
    EXPECT_EQ(line.add_train, r.add_train);
    // The message is compared only where a scenario was kept; for line.rw it is not compared here.
    if (r.scenario) {
      EXPECT_EQ(line.wrong,
                "'" + *r.scenario + "' is not a route: its name must end in .rw or .csv");
    }
  }
}

TEST(RoutescanArguments, AreUnderstoodOrSaidToBeWrong) {
  struct row {
    std::vector<std::string> arguments;
    bool help, version;
    std::optional<std::string> directory;
    std::string wrong;
  };
  const std::string empty_name =
      "empty directory name: name a directory, or none for the current one";
  // - and -odd name after -- become directories. --seed is unknown to routescan, and parsing stops
  // there before 1 is read. An empty name is refused even after --.
  const std::vector<row> rows = {
      {{}, false, false, std::nullopt, ""},
      {{"--help"}, true, false, std::nullopt, ""},
      {{"--version"}, false, true, std::nullopt, ""},
      {{"routes/east"}, false, false, "routes/east", ""},
      {{"--", "-odd name"}, false, false, "-odd name", ""},
      {{"-"}, false, false, "-", ""},
      {{"a", "b"}, false, false, "", "extra operand 'b': one directory at a time"},
      {{"--seed", "1"}, false, false, "", "unrecognized option '--seed'"},
      {{""}, false, false, "", empty_name},
      {{"--", ""}, false, false, "", empty_name},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.arguments));
    command_line line = routescan_line(r.arguments);
    EXPECT_EQ(line.wrong, r.wrong);
    if (!r.wrong.empty()) continue;
    EXPECT_EQ(line.help, r.help);
    EXPECT_EQ(line.version, r.version);
    EXPECT_EQ(line.directory, r.directory);
  }
}

TEST(Arguments, SlashQuestionMarkAsksForHelpOnWindowsOnly) {
  // On other hosts /? is no option: trackdice keeps it as a scenario name and routescan as a
  // directory, so help stays false.
  EXPECT_EQ(trackdice_line({"/?"}).help, kWindowsHost);
  EXPECT_EQ(routescan_line({"/?"}).help, kWindowsHost);
}

}  // namespace
}  // namespace trackdice
