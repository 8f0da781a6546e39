// The command lines of the real executables, and the notes after a run.
#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "testing/expected_dialogue.h"
#include "tool_runner.h"

namespace fs = std::filesystem;

namespace trackdice {
namespace {

// Every file below dir with its bytes, to see that nothing was touched.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  // Keyed by the path relative to dir, so two snapshots of the same directory compare equal only
  // if the same entries hold the same bytes.
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    // Entries that are not regular files, such as subdirectories, get a placeholder, so that
    // creating or removing one still changes the map.
    files[fs::relative(entry.path(), dir).string()] =
        entry.is_regular_file() ? read_file(entry.path()) : "(not a file)";
  }
  return files;
}

// One route listed in filelist.txt, with all three [Train] keys, and a random.rw whose earlier
// text shows whether a run replaced it.
void lay_out_route(const fs::path& dir) {
  write_file(dir / "filelist.txt", "line.rw\r\n");
  write_file(dir / "line.rw", "[Train]\r\nVelocity=40\r\nAcceleration=0.5\r\nInterval=300\r\n");
  write_file(dir / "random.rw", "an earlier random.rw\r\n");
}

// The seed that the last line of errors tells, if it tells one.
std::optional<std::uint32_t> told_seed(const std::string& errors) {
  std::smatch found;
  // In ECMAScript syntax $ matches only the end of the input, so the note must be the last line:
  // nothing may follow it but an optional CR and the LF. The [^\r\n]* keeps the rest of the match
  // on that one line.
  static const std::regex kNote("note: this run drew from seed ([0-9]+); [^\r\n]*\r?\n$");
  // With no note, or a note that is not last, the caller's ASSERT_TRUE on the result fails.
  if (!std::regex_search(errors, found, kNote)) return std::nullopt;
  // found[1] is the group of digits after "seed".
  return static_cast<std::uint32_t>(std::stoul(found[1]));
}

// Each row starts the tool in a fresh directory with a full route laid out, and passes answers on
// standard input so that a run that went on to the questions could change random.rw. After the run
// it checks the exit status, the start of standard output, the whole of standard error, and that
// the directory is unchanged. Status 0 is expected for help and version and 2 for a wrong command
// line.
TEST(OptionsEndToEnd, AreAnsweredBeforeAnyFileIsTouched) {
  struct row {
    tool program;
    std::vector<std::string> arguments;
    int exit_status;
    std::string output_start;  // standard output begins so
    // The whole of standard error, spelled with CRLF like every expected text here.
    std::string errors;
  };
  // In the last row "--" ends the options, so "--seed" becomes an operand and is rejected as a
  // route name for its extension, not parsed as the option.
  const std::vector<row> rows = {
      {tool::trackdice, {"--help"}, 0, "Usage: trackdice [OPTION]...\r\n", ""},
      {tool::trackdice, {"-h"}, 0, "Usage: trackdice [OPTION]...\r\n", ""},
      {tool::trackdice, {"--version"}, 0, "trackdice 1.0.0\r\n", ""},
      {tool::trackdice,
       {"--frobnicate"},
       2,
       "",
       "trackdice: unrecognized option '--frobnicate'\r\nTry 'trackdice --help'.\r\n"},
      {tool::trackdice,
       {"line.map"},
       2,
       "",
       "trackdice: 'line.map' is not a route: its name must end in .rw or .csv\r\n"
       "Try 'trackdice --help'.\r\n"},
      {tool::trackdice,
       {"--add-train", "line.rw", "random.rw"},
       2,
       "",
       "trackdice: extra operand 'random.rw': one route at a time\r\n"
       "Try 'trackdice --help'.\r\n"},
      {tool::trackdice,
       {"--seed", "x"},
       2,
       "",
       "trackdice: invalid seed 'x': give a whole number from 0 to 4294967295\r\n"
       "Try 'trackdice --help'.\r\n"},
      {tool::trackdice,
       {"--seed"},
       2,
       "",
       "trackdice: option '--seed' needs a number\r\nTry 'trackdice --help'.\r\n"},
      {tool::routescan, {"--help"}, 0, "Usage: routescan [OPTION]... [DIRECTORY]\r\n", ""},
      {tool::routescan, {"--version"}, 0, "routescan 1.0.0\r\n", ""},
      {tool::routescan,
       {"--frobnicate"},
       2,
       "",
       "routescan: unrecognized option '--frobnicate'\r\nTry 'routescan --help'.\r\n"},
      {tool::routescan,
       {"a", "b"},
       2,
       "",
       "routescan: extra operand 'b': one directory at a time\r\nTry 'routescan --help'.\r\n"},
      {tool::routescan,
       {""},
       2,
       "",
       "routescan: empty directory name: name a directory, or none for the current one\r\n"
       "Try 'routescan --help'.\r\n"},
      {tool::trackdice,
       {"--", "--seed", "1"},
       2,
       "",
       "trackdice: '--seed' is not a route: its name must end in .rw or .csv\r\n"
       "Try 'trackdice --help'.\r\n"},
  };
  for (const row& r : rows) {
    // Adds the row's arguments to any failure message, since several rows share a program.
    SCOPED_TRACE(testing::PrintToString(r.arguments));
    scratch_directory dir;
    lay_out_route(dir.path);
    const std::map<std::string, std::string> before = snapshot(dir.path);
    run_options options;
    options.program = r.program;
    options.arguments = r.arguments;
    // Four answers, enough to reach the end of the questions if a tool went on to them.
    options.input = "1 1 1 1\n";
    tool_run run = run_tool(dir.path, options);
    EXPECT_EQ(run.exit_status, r.exit_status);
    // host_lines turns the CRLF spelling into the host's line ending, so the table holds for both
    // builds.
    EXPECT_TRUE(run.output.starts_with(host_lines(r.output_start))) << run.output;
    // starts_with("") is true for any output, so a row with an empty output_start must also be
    // checked for no output at all.
    if (r.output_start.empty()) {
      EXPECT_EQ(run.output, "");
    }
    EXPECT_EQ(run.errors, host_lines(r.errors));
    // An equal snapshot means no file was created, removed or rewritten, not even random.rw.
    EXPECT_EQ(snapshot(dir.path), before);
  }
}

// A .txt is a BVE 5/6 scenario's name: one that is not there is a file that cannot be read,
// as a route's is, not a wrong argument.
TEST(OptionsEndToEnd, AScenarioThatIsNotThereCannotBeRead) {
  // The directory is empty, so no filelist.txt or scenario is present. Status 1, a file that
  // cannot be read, is what separates this case from the usage errors above, which give status 2.
  scratch_directory dir;
  run_options options;
  options.arguments = {"nothere.txt"};
  tool_run run = run_tool(dir.path, options);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(run.errors.starts_with("trackdice: nothere.txt: ")) << run.errors;
  // The argument must not be turned away by the route-name check, which would give the "is not a
  // route" message.
  EXPECT_EQ(run.errors.find("is not a route"), std::string::npos) << run.errors;
  EXPECT_EQ(run.output, "");
}

TEST(OptionsEndToEnd, SlashQuestionMarkAsksForHelpOnWindows) {
  // GTEST_SKIP returns from the test, so the loop runs only on a Windows build.
  if (!tool_is_windows_build()) GTEST_SKIP() << "/? is the Windows spelling of --help";
  for (tool program : {tool::trackdice, tool::routescan}) {
    scratch_directory dir;
    run_options options;
    options.program = program;
    options.arguments = {"/?"};
    tool_run run = run_tool(dir.path, options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_TRUE(run.output.starts_with("Usage: ")) << run.output;
  }
}

TEST(OptionsEndToEnd, ASeedRepeatsARunByteForByte) {
  struct row {
    std::vector<std::string> arguments;
  };
  // The two spellings, a separate value and "=value", must give the same run.
  for (const row& r : std::vector<row>{{{"--seed", "1"}}, {{"--seed=1"}}}) {
    SCOPED_TRACE(testing::PrintToString(r.arguments));
    scratch_directory dir;
    lay_out_route(dir.path);
    run_options options;
    options.arguments = r.arguments;
    options.input = "1 1 1 1\n";
    tool_run run = run_tool(dir.path, options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, menu_text({"line.rw"}) + kRoutePrompt + kQuestions + kCompletion);
    // Standard error holds the note on the drawn values, then the seed note as its last line.
    EXPECT_EQ(run.errors, host_lines(kSeedOneRwDrawn + seed_note(1)));
    // Seed 1 with the answers 1 1 1 1 turns Velocity 40, Acceleration 0.5 and Interval 300 into
    // 68, 1.1 and 272.
    EXPECT_EQ(read_file(dir.path / "random.rw"),
              "[Train]\r\nVelocity=68\r\nAcceleration=1.1\r\nInterval=272\r\n");
  }
}

TEST(OptionsEndToEnd, DoubleDashEndsTheOptions) {
  scratch_directory dir;
  lay_out_route(dir.path);
  run_options options;
  // A trailing "--" ends the options and adds no operand, so the run goes on to the list and the
  // same seed gives the same file as above.
  options.arguments = {"--seed", "1", "--"};
  options.input = "1 1 1 1\n";
  tool_run run = run_tool(dir.path, options);
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(read_file(dir.path / "random.rw"),
            "[Train]\r\nVelocity=68\r\nAcceleration=1.1\r\nInterval=272\r\n");
}

// Version and error texts must match exactly after host_lines. Help is checked only for the
// presence of CR, which must match the build, and for its last line.
TEST(OptionsEndToEnd, HelpVersionAndErrorsEndLinesAsTheHostDoes) {
  // What scripts read: v=$(trackdice --version) holds no CR on Linux.
  struct row {
    tool program;
    std::vector<std::string> arguments;
    std::string output;
    std::string errors;
  };
  const std::vector<row> rows = {
      {tool::trackdice, {"--version"}, "trackdice 1.0.0\r\n", ""},
      {tool::routescan, {"--version"}, "routescan 1.0.0\r\n", ""},
      {tool::trackdice,
       {"-x"},
       "",
       "trackdice: unrecognized option '-x'\r\nTry 'trackdice --help'.\r\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.arguments));
    scratch_directory dir;
    run_options options;
    options.program = r.program;
    options.arguments = r.arguments;
    tool_run run = run_tool(dir.path, options);
    EXPECT_EQ(run.output, host_lines(r.output));
    EXPECT_EQ(run.errors, host_lines(r.errors));
  }
  run_options help;
  help.arguments = {"--help"};
  scratch_directory dir;
  tool_run run = run_tool(dir.path, help);
  // A CR anywhere in the help text must appear on a Windows build and on no other.
  EXPECT_EQ(run.output.find('\r') != std::string::npos, tool_is_windows_build()) << run.output;
  EXPECT_TRUE(run.output.ends_with(host_lines("go to standard error.\r\n"))) << run.output;
}

TEST(OptionsEndToEnd, TheToldSeedRepeatsAClockSeededRun) {
  scratch_directory dir;
  lay_out_route(dir.path);
  run_options options;
  // No --seed is given, so the first run draws from a seed it picks itself and tells in its last
  // note.
  options.input = "1 4 4 4\n";
  tool_run first = run_tool(dir.path, options);
  ASSERT_EQ(first.exit_status, 0);
  std::optional<std::uint32_t> seed = told_seed(first.errors);
  ASSERT_TRUE(seed) << first.errors;
  const std::string drawn = read_file(dir.path / "random.rw");
  // The note on the values tells what random.rw holds.
  int speed = 0, whole = 0, tenth = 0, lead = 0;
  // The acceleration is read as two integers because drawn_note takes tenths. For example, 1.1
  // gives whole 1 and tenth 1, so 10 * 1 + 1 = 11.
  ASSERT_EQ(
      std::sscanf(drawn.c_str(), "[Train]\r\nVelocity=%d\r\nAcceleration=%d.%d\r\nInterval=%d",
                  &speed, &whole, &tenth, &lead),
      4)
      << drawn;
  EXPECT_EQ(first.errors, host_lines(drawn_note("random.rw", speed, 10 * whole + tenth, lead) +
                                     seed_note(*seed)));

  // random.rw is reset so that the second run's file can only come from its own drawing.
  write_file(dir.path / "random.rw", "an earlier random.rw\r\n");
  // options.input is kept from the first run, so only the seed argument differs between the two
  // runs.
  options.arguments = {"--seed", std::to_string(*seed)};
  tool_run again = run_tool(dir.path, options);
  EXPECT_EQ(again.exit_status, 0);
  EXPECT_EQ(again.output, first.output);
  EXPECT_EQ(again.errors, first.errors);
  EXPECT_EQ(read_file(dir.path / "random.rw"), drawn);
}

// Rows: a run cancelled after two answers (status 1), an empty filelist.txt with nothing to choose
// (status 0), and a listed route that does not exist (status 1).
TEST(OptionsEndToEnd, OnlyACompletedRunTellsItsSeed) {
  struct row {
    const char* name;
    std::string list;
    std::string input;
    int exit_status;
  };
  const std::vector<row> rows = {
      {"cancelled", "line.rw\r\n", "1 1\n", 1},
      {"nothing to choose", "", "", 0},
      {"route missing", "gone.rw\r\n", "1 1 1 1\n", 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    lay_out_route(dir.path);
    // Overwrites the one-route list that lay_out_route wrote.
    write_file(dir.path / "filelist.txt", r.list);
    run_options options;
    options.input = r.input;
    tool_run run = run_tool(dir.path, options);
    EXPECT_EQ(run.exit_status, r.exit_status);
    // The word "seed" must appear nowhere on standard error, not only in the note's usual form.
    EXPECT_EQ(run.errors.find("seed"), std::string::npos) << run.errors;
  }
}

// Each row replaces line.rw and runs with seed 1 and the answers 1 1 1 1. Standard error must then
// hold the drawn-values note, then the row's notes in route-line order, then the seed note.
TEST(NotesEndToEnd, SayWhatTheAnswersCouldNotChange) {
  struct row {
    const char* name;
    std::string route;
    std::string notes;
    std::string drawn;  // the note on the values written, first of all
  };
  const std::string all_drawn = kSeedOneRwDrawn;
  // A route whose [Train] section sets no interval, or that has none, runs no train ahead.
  const std::string none_runs =
      "note: \"line.rw\" runs no train ahead, so none of your answers takes effect in "
      "random.rw; to be asked whether to add one, drop \"line.rw\" on trackdice.exe or run "
      "trackdice line.rw (with --add-train, trackdice adds one without asking).\r\n";
  // Six lines that differ from the exact key by case, a leading blank, or blanks or tabs around
  // "=". Used twice, they make twelve lookalikes.
  const std::string six_lookalikes =
      "interval=1\r\n interval=2\r\nINTERVAL =3\r\n\tinterval\t=4\r\ninterval=5\r\n"
      "interval = 6\r\n";
  const std::vector<row> rows = {
      {"all three keys exact", "[Train]\r\nVelocity=1\r\nAcceleration=2\r\nInterval=3\r\n", "",
       all_drawn},
      // No train ahead runs: no values to tell.
      {"no interval", "[Train]\r\nVelocity=1\r\nAcceleration=2\r\n", none_runs, ""},
      {"no key at all", "[Railway]\r\n0,Rail(1)\r\n", none_runs, ""},
      {"no speed", "[Train]\r\nInterval=1\r\nAcceleration=2\r\n",
       "note: \"line.rw\" has no line beginning with Velocity, so the train type you chose "
       "changes nothing in random.rw.\r\n",
       drawn_note("random.rw", 0, 11, 272)},
      {"keys in another case and after blanks",
       "[Train]\r\n interval = 120\r\nVelocity=60\r\nACCELERATION=2\r\nInterval=9\r\n",
       "note: \"line.rw\" has no line beginning with Acceleration, so the acceleration you "
       "chose changes nothing in random.rw.\r\n"
       "note: \"line.rw\" line 2 was left unchanged, since it does not begin exactly with "
       "Interval:  interval = 120\r\n"
       "note: \"line.rw\" line 4 was left unchanged, since it does not begin exactly with "
       "Acceleration: ACCELERATION=2\r\n",
       drawn_note("random.rw", 68, 0, 272)},
      {"more than five",
       "Velocity=1\r\nAcceleration=1\r\nInterval=1\r\n" + six_lookalikes + six_lookalikes,
       "note: \"line.rw\" line 4 was left unchanged, since it does not begin exactly with "
       "Interval: interval=1\r\n"
       "note: \"line.rw\" line 5 was left unchanged, since it does not begin exactly with "
       "Interval:  interval=2\r\n"
       "note: \"line.rw\" line 6 was left unchanged, since it does not begin exactly with "
       "Interval: INTERVAL =3\r\n"
       "note: \"line.rw\" line 7 was left unchanged, since it does not begin exactly with "
       "Interval: \tinterval\t=4\r\n"
       "note: \"line.rw\" line 8 was left unchanged, since it does not begin exactly with "
       "Interval: interval=5\r\n"
       "note: 7 more such lines were left unchanged.\r\n",
       all_drawn},
      {"a long line cut short",
       "Velocity=1\r\nAcceleration=1\r\nInterval=1\r\nvelocity=" + std::string(100, '9') + "\r\n",
       "note: \"line.rw\" line 4 was left unchanged, since it does not begin exactly with "
       "Velocity: velocity=" +
           std::string(51, '9') + "...\r\n",
       all_drawn},
      {"control bytes shown escaped",
       "Velocity=1\r\nAcceleration=1\r\nInterval=1\r\nvelocity=\x1B[2J\x07\x7F\r\n",
       "note: \"line.rw\" line 4 was left unchanged, since it does not begin exactly with "
       "Velocity: velocity=\\x1B[2J\\x07\\x7F\r\n",
       all_drawn},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    lay_out_route(dir.path);
    // Replaces the route that lay_out_route wrote, keeping its filelist.txt and random.rw.
    write_file(dir.path / "line.rw", r.route);
    run_options options;
    options.arguments = {"--seed", "1"};
    options.input = "1 1 1 1\n";
    tool_run run = run_tool(dir.path, options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, menu_text({"line.rw"}) + kRoutePrompt + kQuestions + kCompletion);
    // Rows with no values note have an empty drawn, so their notes come first.
    EXPECT_EQ(run.errors, host_lines(r.drawn + r.notes + seed_note(1)));
  }
}

}  // namespace
}  // namespace trackdice
