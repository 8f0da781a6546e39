// A route named on the command line, as a user types it or as Explorer hands over a route
// dropped on trackdice.exe: from another folder, in either format, with or without a
// train ahead. The tool runs in a folder of its own holding a filelist.txt that cannot be
// read and a random.rw of its own, so that a run that looked at either shows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "testing/expected_dialogue.h"
#include "testing/utf16_text.h"
#include "tool_runner.h"

namespace fs = std::filesystem;

namespace trackdice {
namespace {

// Seed 1 with the answers 1, 1 and 1 draws 68 km/h, 1.1 and 272 s.
constexpr const char* kSeed = "1";
const std::string kAnswers = "1 1 1\n";
const std::string kHere = "elsewhere";  // where the tool runs
const std::string kEarlierOutput = "an earlier output\r\n";

// How the route is named: from the folder the tool runs in, or as a full path, which on
// Windows (under Wine) is a Windows path, as Explorer gives a dropped file.
enum class named { relative, full };

// The name of file in folder below root, as the tool is given it.
std::string name_for(const fs::path& root, const std::string& folder, const std::string& file,
                     named how) {
  if (how == named::relative) return "../" + folder + "/" + file;
  std::string full = (root / folder / file).string();
  if (!tool_is_windows_build()) return full;
  std::ranges::replace(full, '/', '\\');
  return "Z:" + full;
}

// A root holding the folder the tool runs in and the route's folder, with the route.
struct route_layout {
  scratch_directory root;
  fs::path here;
  fs::path folder;
  route_layout(const std::string& folder_name, const std::string& file, const std::string& route)
      : here(root.path / kHere), folder(root.path / folder_name) {
    fs::create_directories(here);
    fs::create_directories(folder);
    fs::create_directory(here / "filelist.txt");
    write_file(here / "random.rw", kEarlierOutput);
    write_file(folder / file, route);
  }
};

tool_run run_on(const route_layout& layout, std::vector<std::string> arguments,
                const std::string& input) {
  run_options options;
  options.arguments = {"--seed", kSeed};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  options.input = input;
  return run_tool(layout.here, options);
}

// In UTF-8, as the tool takes names on every host.
const std::string kTokaidoFolder = "\xE6\x9D\xB1\xE6\xB5\xB7\xE9\x81\x93";  // 東海道

const std::string kRwRoute =
    "North line\r\n"
    "[Route]\r\n"
    "Gauge=1067\r\n"
    "[Train]\r\n"
    "Velocity=40\r\n"
    "Acceleration=0.5\n"
    "Interval=300\r\n"
    "[Railway]\r\n"
    "0,Rail(1)\r\n";
const std::string kRwRewritten =
    "North line\r\n"
    "[Route]\r\n"
    "Gauge=1067\r\n"
    "[Train]\r\n"
    "Velocity=68\r\n"
    "Acceleration=1.1\r\n"
    "Interval=272\r\n"
    "[Railway]\r\n"
    "0,Rail(1)\r\n";
const std::string kCsvRoute =
    "; East line\r\n"
    "With Train\r\n"
    ".Interval 120\r\n"
    "train.velocity(60)\r\n"
    "TRAIN.ACCELERATION 0.5\r\n"
    "With Track\r\n"
    "0,.Rail 1\n";
const std::string kCsvRewritten =
    "; East line\r\n"
    "With Train\r\n"
    ".Interval 272\r\n"
    "train.velocity(68)\r\n"
    "TRAIN.ACCELERATION 1.1\r\n"
    "With Track\r\n"
    "0,.Rail 1\r\n";

// ASCII text as Notepad saves "Unicode": UTF-16, little endian, behind its mark.
std::string little_utf16(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

TEST(RouteArgumentEndToEnd, ARouteFromAnotherFolderIsRewrittenBesideIt) {
  struct row {
    const char* name;
    std::string folder;
    std::string file;
    named how;
    std::string route;
    std::string output_file;
    std::string rewritten;
  };
  const std::vector<row> rows = {
      {"rw, relative", "lines", "north.rw", named::relative, kRwRoute, "random.rw", kRwRewritten},
      {"rw, full path", "lines", "NORTH.RW", named::full, kRwRoute, "random.rw", kRwRewritten},
      {"rw, a folder with blanks", "My Routes", "north.Rw", named::full, kRwRoute, "random.rw",
       kRwRewritten},
      {"csv, relative", "lines", "east.csv", named::relative, kCsvRoute, "random.csv",
       kCsvRewritten},
      {"csv, full path in Japanese", kTokaidoFolder, kTokaidoFolder + ".CSV", named::full,
       kCsvRoute, "random.csv", kCsvRewritten},
      {"csv in UTF-16", "lines", "east.csv", named::relative, little_utf16(kCsvRoute), "random.csv",
       little_utf16(kCsvRewritten)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    route_layout layout(r.folder, r.file, r.route);
    const fs::path root = layout.root.path;
    tool_run run = run_on(layout, {name_for(root, r.folder, r.file, r.how)}, kAnswers);
    EXPECT_EQ(run.exit_status, 0);
    // No menu: the questions, then the completion lines naming the output as the route is
    // named.
    EXPECT_EQ(run.output,
              kQuestions + completion_for(name_for(root, r.folder, r.output_file, r.how)));
    // The route in the command as the user's shell takes it: a blank calls for quotes.
    std::string route = name_for(root, r.folder, r.file, r.how);
    if (route.find(' ') != std::string::npos) {
      route = tool_is_windows_build() ? "\"" + route + "\"" : "'" + route + "'";
    }
    EXPECT_EQ(run.errors,
              host_lines(drawn_note(name_for(root, r.folder, r.output_file, r.how), 68, 11, 272) +
                         seed_note(1, " " + route)));
    EXPECT_EQ(read_file(layout.folder / r.output_file), r.rewritten);
    EXPECT_EQ(read_file(layout.folder / r.file), r.route);
    EXPECT_EQ(read_file(layout.here / "random.rw"), kEarlierOutput);
    EXPECT_FALSE(fs::exists(layout.here / "random.csv"));
  }
}

// The CSV spellings, end to end; the rewriter's own tests go through all of them.
TEST(RouteArgumentEndToEnd, CsvSpellings) {
  struct row {
    const char* name;
    std::string route;
    std::string rewritten;
    std::string notes;  // after "note: \"../lines/line.csv\" "
  };
  const std::string keys = "Train.Velocity 40\r\nTrain.Acceleration 0.5\r\n";
  const std::string drawn = "Train.Velocity 68\r\nTrain.Acceleration 1.1\r\n";
  const std::vector<row> rows = {
      {"several values", keys + "Train.Interval 100;-60;200\r\n", drawn + "Train.Interval 272\r\n",
       "ran 2 trains ahead and 1 behind; random.csv runs one ahead, at the lead you chose."},
      {"With Route and .RunInterval", "With Route\r\n.RunInterval(90)\r\n" + keys,
       "With Route\r\nRoute.RunInterval 272\r\n" + drawn,
       "sets its interval with .RunInterval under With Route, which OpenBVE no longer reads: "
       "random.csv writes it whole, as Route.RunInterval, so that its train ahead runs."},
      {"$Rnd, a comment and an index",
       keys + ";Train.Interval 9\r\nTrain.Interval(0) $Rnd(30;60)\r\n",
       drawn + ";Train.Interval 9\r\nTrain.Interval(0) 272\r\n", ""},
      // The route runs a train ahead, though its lead is not the tool's to set: no question.
      // Written again at the end, where the simulator keeps it.
      {"a lead that $Sub makes", "$Sub(0) = 300\r\n" + keys + "Train.Interval $Sub(0)\r\n",
       "$Sub(0) = 300\r\n" + drawn +
           "Train.Interval $Sub(0)\r\nTrain.Interval 272\r\n"
           "Train.Velocity 68\r\n",
       "sets its train ahead in files it takes in, or with directives: random.csv sets your "
       "values again at its end, so that they win.\r\nnote: \"../lines/line.csv\" line 4 was "
       "left unchanged, since its value is made by a directive other than $Rnd: "
       "Train.Interval $Sub(0)"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    route_layout layout("lines", "line.csv", r.route);
    tool_run run = run_on(layout, {"../lines/line.csv"}, kAnswers);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, kQuestions + completion_for("../lines/random.csv"));
    EXPECT_EQ(read_file(layout.folder / "random.csv"), r.rewritten);
    const std::string notes =
        r.notes.empty() ? "" : "note: \"../lines/line.csv\" " + r.notes + "\r\n";
    EXPECT_EQ(run.errors, host_lines(drawn_note("../lines/random.csv", 68, 11, 272) + notes +
                                     seed_note(1, " ../lines/line.csv")));
  }
}

// A route that runs no train ahead gets one when the user agrees or --add-train asks; one
// whose train ahead is scripted never gets a second.
TEST(RouteArgumentEndToEnd, ATrainAheadWhereTheRouteHasNone) {
  struct row {
    const char* name;
    std::string file;
    std::string route;
    std::vector<std::string> options;  // before the route
    std::string input;
    bool asked;  // the question came before the three questions
    std::string rewritten;
    std::vector<std::string> notes;  // each after "note: \"../lines/FILE\" "
  };
  const std::string csv_no_train = "With Train\r\n.Velocity 40\r\n";
  const std::string csv_added = "Train.Interval 272\r\nTrain.Velocity 68\r\n";
  const std::string csv_kept = "With Train\r\n.Velocity 68\r\n";
  const std::string csv_added_note =
      "had no train ahead: random.csv ends with Train.Interval and Train.Velocity lines that "
      "add one.";
  const std::string pretrain = "Train.Velocity 40\r\n0,Track.PreTrain 10:00:00\r\n";
  const std::string pretrain_note =
      "scripts its train ahead with PreTrain, whose timetable stays as it is, since some of its "
      "times are not times the simulator reads.";
  const std::string declined_csv =
      "runs no train ahead, so none of your answers takes effect in random.csv.";
  const std::string no_acceleration =
      "has no Train.Acceleration command, so the acceleration you chose changes nothing in "
      "random.csv.";
  const std::string rw_no_train = "[Train]\r\nVelocity=40\r\nAcceleration=0.5\r\n";
  const std::string rw_kept = "[Train]\r\nVelocity=68\r\nAcceleration=1.1\r\n";
  const std::string rw_added = "[Train]\r\nVelocity=68\r\nAcceleration=1.1\r\nInterval=272\r\n";
  // A description, no [Train] section: one is made before the first section line.
  const std::string rw_no_section = "South line\r\n[Railway]\r\n0,Rail(1)\r\n";
  const std::string rw_section_made =
      "South line\r\n[Train]\r\nVelocity=68\r\nAcceleration=1.1\r\nInterval=272\r\n"
      "[Railway]\r\n0,Rail(1)\r\n";
  const std::string rw_added_note =
      "had no train ahead: random.rw adds one, with Interval= in its [Train] section.";
  const std::vector<row> rows = {
      {"rw, yes", "line.rw", rw_no_train, {}, "1 " + kAnswers, true, rw_added, {rw_added_note}},
      {"rw, --add-train",
       "line.rw",
       rw_no_train + "[Railway]\r\n0,Rail(1)\r\n",
       {"--add-train"},
       kAnswers,
       false,
       rw_added + "[Railway]\r\n0,Rail(1)\r\n",
       {rw_added_note}},
      {"rw without a [Train] section, --add-train",
       "line.rw",
       rw_no_section,
       {"--add-train"},
       kAnswers,
       false,
       rw_section_made,
       {"had no train ahead: random.rw adds one, with Velocity=, Acceleration= and Interval= in "
        "a new [Train] section."}},
      {"csv, yes",
       "line.csv",
       csv_no_train,
       {},
       "1 " + kAnswers,
       true,
       csv_kept + csv_added,
       {csv_added_note}},
      {"csv, no", "line.csv", csv_no_train, {}, "2 " + kAnswers, true, csv_kept, {declined_csv}},
      {"csv, --add-train",
       "line.csv",
       csv_no_train,
       {"--add-train"},
       kAnswers,
       false,
       csv_kept + csv_added,
       {csv_added_note}},
      {"csv with a train, --add-train",
       "line.csv",
       kCsvRoute,
       {"--add-train"},
       kAnswers,
       false,
       kCsvRewritten,
       {}},
      {"rw, no",
       "line.rw",
       rw_no_train,
       {},
       "2 " + kAnswers,
       true,
       rw_kept,
       {"runs no train ahead, so none of your answers takes effect in random.rw."}},
      {"rw with a train, --add-train",
       "line.rw",
       kRwRoute,
       {"--add-train"},
       kAnswers,
       false,
       kRwRewritten,
       {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    route_layout layout("lines", r.file, r.route);
    std::vector<std::string> arguments = r.options;
    arguments.push_back("../lines/" + r.file);
    tool_run run = run_on(layout, arguments, r.input);
    const std::string output_file = r.file.ends_with(".csv") ? "random.csv" : "random.rw";
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, (r.asked ? kAddTrainBlock : "") + kQuestions +
                              completion_for("../lines/" + output_file));
    EXPECT_EQ(read_file(layout.folder / output_file), r.rewritten);
    std::string notes;
    for (const std::string& note : r.notes) {
      notes += "note: \"../lines/" + r.file + "\" " + note + "\r\n";
    }
    // The values written, but where no train ahead runs; a CSV route given one gets no
    // acceleration (OpenBVE ignores it).
    std::string drawn;
    if (!r.input.starts_with("2 ")) {
      drawn = drawn_note("../lines/" + output_file, 68, r.route == csv_no_train ? 0 : 11, 272);
    }
    std::string rest = r.options.empty() ? "" : " " + r.options[0];
    EXPECT_EQ(run.errors, host_lines(drawn + notes + seed_note(1, rest + " ../lines/" + r.file)));
  }
  // A route whose scripted train ahead no lead can move takes none of the answers: named,
  // with --add-train or not, it is told so before any question, and nothing is written.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"--add-train"}}) {
    SCOPED_TRACE(options.empty() ? "csv, PreTrain" : "csv, PreTrain, --add-train");
    route_layout layout("lines", "line.csv", pretrain);
    std::vector<std::string> arguments = options;
    arguments.push_back("../lines/line.csv");
    tool_run run = run_on(layout, arguments, kAnswers);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_FALSE(fs::exists(layout.folder / "random.csv"));
    EXPECT_EQ(run.errors, host_lines("note: \"../lines/line.csv\" " + pretrain_note +
                                     "\r\nnote: none of the answers could take effect in "
                                     "\"../lines/line.csv\", so trackdice asks none and writes "
                                     "nothing.\r\n"));
  }
}

// The list's path and a named route read an RW route alike: the route's gravity stays,
// and --add-train works on both. Without the option the list's path asks nothing.
TEST(RouteArgumentEndToEnd, TheListsPathAndANamedRouteAgree) {
  struct row {
    const char* name;
    std::string route;
    std::vector<std::string> options;
    std::string rewritten;
  };
  const std::string gravity =
      "[Route]\r\nAccelerationDueToGravity=9.81\r\n[Train]\r\nAcceleration=0.5\r\n"
      "Interval=300\r\nVelocity=40\r\n";
  const std::string gravity_kept =
      "[Route]\r\nAccelerationDueToGravity=9.81\r\n[Train]\r\nAcceleration=1.1\r\n"
      "Interval=272\r\nVelocity=68\r\n";
  const std::string no_train = "[Train]\r\nVelocity=40\r\n[Railway]\r\n";
  const std::vector<row> rows = {
      {"the gravity line", gravity, {}, gravity_kept},
      {"--add-train",
       no_train,
       {"--add-train"},
       "[Train]\r\nVelocity=68\r\nAcceleration=1.1\r\nInterval=272\r\n[Railway]\r\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    for (bool listed : {true, false}) {
      SCOPED_TRACE(listed ? "listed" : "named");
      route_layout layout("lines", "line.rw", r.route);
      std::vector<std::string> arguments = r.options;
      std::string input = kAnswers;
      fs::path written = layout.folder / "random.rw";
      if (listed) {
        fs::remove(layout.here / "filelist.txt");
        write_file(layout.here / "filelist.txt", "line.rw\r\n");
        write_file(layout.here / "line.rw", r.route);
        input = "1 " + kAnswers;
        written = layout.here / "random.rw";
      } else {
        arguments.push_back("../lines/line.rw");
      }
      tool_run run = run_on(layout, arguments, input);
      EXPECT_EQ(run.exit_status, 0);
      EXPECT_EQ(run.output, listed
                                ? menu_text({"line.rw"}) + kRoutePrompt + kQuestions + kCompletion
                                : kQuestions + completion_for("../lines/random.rw"));
      EXPECT_EQ(read_file(written), r.rewritten);
    }
  }
}

// The route is opened once a run, however much of it the run reads: the look before the
// questions, the check of its encoding, the copy and the notes that quote its lines all
// read the one open file. The same for the list.
TEST(RouteArgumentEndToEnd, ARunOpensTheRouteAndTheListOnce) {
  if (!tool_runs_natively() || !preloads_reach_the_tool()) {
    GTEST_SKIP() << "the log library loads into Linux programs only, without AddressSanitizer";
  }
  struct row {
    const char* name;
    const char* file;
    std::string route;
    std::string input;  // after the seed's answers' place: a Yes to "Add one?" first
    bool listed;
  };
  const std::vector<row> rows = {
      {"RW, a look-alike line quoted in a note", "line.rw",
       "[Train]\r\nvelocity=45\r\nInterval=120\r\n", kAnswers, false},
      {"RW, asked whether to add a train", "line.rw", "[Railway]\r\n", "1 " + kAnswers, false},
      {"RW in UTF-16", "line.rw", utf16_text(u"[Train]\r\nInterval=300\r\n", true), kAnswers,
       false},
      {"CSV", "line.csv", "With Train\r\n.Interval 300\r\n.Velocity 40\r\n", kAnswers, false},
      {"CSV, asked whether to add a train", "line.csv", "Track.Rail 0\r\n", "1 " + kAnswers, false},
      {"RW from the list", "line.rw", "[Train]\r\nvelocity=45\r\nInterval=120\r\n", "1 " + kAnswers,
       true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    route_layout layout("lines", r.file, r.route);
    scratch_directory log_dir;
    run_options options;
    options.arguments = {"--seed", kSeed};
    if (r.listed) {
      fs::remove(layout.here / "filelist.txt");
      write_file(layout.here / "filelist.txt", std::string(r.file) + "\r\n");
      write_file(layout.here / r.file, r.route);
    } else {
      options.arguments.push_back("../lines/" + std::string(r.file));
    }
    options.input = r.input;
    options.environment = {{"LD_PRELOAD", TRACKDICE_DISK_CALLS_LIBRARY},
                           {"TRACKDICE_OPEN_LOG", (log_dir.path / "log").string()}};
    tool_run run = run_tool(layout.here, options);
    EXPECT_EQ(run.exit_status, 0) << run.output << run.errors;
    std::string log = read_file(log_dir.path / "log");
    auto opened = [&](const std::string& name) {
      std::size_t count = 0;
      for (std::size_t at = log.find("fopen " + name + " "); at != std::string::npos;
           at = log.find("fopen " + name + " ", at + 1)) {
        ++count;
      }
      return count;
    };
    EXPECT_EQ(opened(r.file), 1u) << log;
    EXPECT_EQ(opened("filelist.txt"), r.listed ? 1u : 0u) << log;
  }
}

// What a run leaves of the output beside the route.
enum class left_output { untouched, absent };

std::vector<std::string> unfinished_files(const fs::path& dir) {
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with("trackdice-unfinished-")) found.push_back(name);
  }
  return found;
}

// The list's guarantees hold for a route named on the command line: it is read only when
// it is a regular file and is not the output itself, and a run that does not complete
// leaves the output as it was.
TEST(RouteArgumentEndToEnd, FaultsEndTheRunWithAMessageAndTheRightStatus) {
  struct row {
    const char* name;
    std::string argument;                          // below ../lines/
    std::function<void(const fs::path&)> arrange;  // in the route's folder
    std::string input;
    std::string output;  // standard output; "../lines/" stands for itself
    int exit_status;
    bool needs_linux_devices = false;
  };
  const std::vector<row> rows = {
      {"random.rw as the route", "random.rw", nullptr, "1 1 1 1\n",
       "Route file \"../lines/random.rw\" is the output file ../lines/random.rw itself - "
       "choose another route.\r\n",
       1},
      {"random.csv as the route", "random.csv", nullptr, "1 1 1 1\n",
       "Route file \"../lines/random.csv\" is the output file ../lines/random.csv itself - "
       "choose another route.\r\n",
       1},
      {"random.csv through a link", "link.csv",
       [](const fs::path& d) { fs::create_symlink("random.csv", d / "link.csv"); }, "1 1 1 1\n",
       "Route file \"../lines/link.csv\" is the output file ../lines/random.csv itself - "
       "choose another route.\r\n",
       1, true},
      {"missing route", "west.csv", nullptr, "1 1 1 1\n",
       "Route file \"../lines/west.csv\" cannot be read: No such file or directory\r\n", 1},
      {"route is a directory", "folder.rw",
       [](const fs::path& d) { fs::create_directory(d / "folder.rw"); }, "1 1 1 1\n",
       "Route file \"../lines/folder.rw\" cannot be read: Is a directory\r\n", 1},
      {"route is a pipe with no writer", "pipe.csv",
       [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "pipe.csv").c_str(), 0644), 0); }, "1 1 1 1\n",
       "Route file \"../lines/pipe.csv\" cannot be read: Not a regular file\r\n", 1, true},
      {"random.csv is read-only", "east.csv",
       [](const fs::path& d) { fs::permissions(d / "random.csv", fs::perms::owner_read); },
       "1 1 1 1\n", "Output file ../lines/random.csv cannot be written: Permission denied\r\n", 1},
      {"input ends at the question", "east.csv", nullptr, "", kAddTrainBlock + kCancelled, 1},
      {"input ends at the proximity", "east.csv", nullptr, "2 1 1",
       kAddTrainBlock + kQuestions + kCancelled, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.needs_linux_devices && tool_is_windows_build()) continue;
    route_layout layout("lines", "east.csv", "Train.Velocity 40\r\n");
    write_file(layout.folder / "random.rw", kEarlierOutput);
    write_file(layout.folder / "random.csv", kEarlierOutput);
    if (r.arrange) r.arrange(layout.folder);
    tool_run run = run_on(layout, {"../lines/" + r.argument}, r.input);
    EXPECT_EQ(run.exit_status, r.exit_status);
    EXPECT_EQ(run.output, r.output);
    EXPECT_EQ(read_file(layout.folder / "random.rw"), kEarlierOutput);
    EXPECT_EQ(read_file(layout.folder / "random.csv"), kEarlierOutput);
    EXPECT_EQ(unfinished_files(layout.folder), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace trackdice
