// What the copy keeps and what it changes, as a user meets it: a route with text after a
// Ctrl-Z, keys of the train ahead written as the simulator reads them, named and from the
// list, and files that are no route's text, named and from the list. The tools run in a
// route folder of their own, whose filelist.txt lists the route.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/utf16_text.h"
#include "tool_runner.h"

namespace fs = std::filesystem;

// A namespace of its own: the tests are compiled several files at a time.
namespace trackdice::copy_rules {
namespace {

// Seed 1 with the answers 1, 1 and 1 draws 68 km/h, 1.1 and 272 s.
const std::string kNamedAnswers = "1 1 1\n";
const std::string kListAnswers = "1 1 1 1\n";  // the route first

struct way {
  const char* name;
  bool named;
};
const std::vector<way> kWays = {{"named", true}, {"from the list", false}};

// Runs trackdice in folder on file, named or chosen from the list that holds it alone.
tool_run run_on(const fs::path& folder, const std::string& file, bool named) {
  write_file(folder / "filelist.txt", file + "\r\n");
  run_options options;
  options.arguments = {"--seed", "1"};
  if (named) options.arguments.push_back(file);
  options.input = named ? kNamedAnswers : kListAnswers;
  return run_tool(folder, options);
}

bool has_line(const std::string& text, const std::string& line) {
  return text.find(host_lines(line + "\r\n")) != std::string::npos;
}

// Stations after a Ctrl-Z on a line of its own, and after one at the end of a station's
// line: the simulator reads all four, and so it must in the copy.
TEST(CopyRulesEndToEnd, ARouteWithTextAfterACtrlZIsCopiedWhole) {
  struct row {
    const char* name;
    std::string file;
    std::string route;
    std::string written;
    std::string output;
  };
  const std::string rw_stations =
      "[Railway]\r\n0 @Station(A,,,1,ATS,) @Stop(1)\r\n\x1A\r\n"
      "1000 @Station(B,,,1,ATS,) @Stop(1)\r\n2000 @Station(C,,,1,ATS,)\x1A\n"
      "2100 @Stop(1)\r\n3000 @Station(D,,,1,ATS,) @Stop(1)\r\n";
  const std::string csv_stations =
      "0,Track.Sta A,Track.Stop\r\n\x1A\r\n1000,Track.Sta B,Track.Stop\r\n"
      "2000,Track.Sta C\x1A\n2100,Track.Stop\r\n3000,Track.Sta D,Track.Stop\r\n";
  const std::string csv_written =
      "0,Track.Sta A,Track.Stop\r\n\x1A\r\n1000,Track.Sta B,Track.Stop\r\n"
      "2000,Track.Sta C\x1A\r\n2100,Track.Stop\r\n3000,Track.Sta D,Track.Stop\r\n";
  const std::string rw_written =
      "[Railway]\r\n0 @Station(A,,,1,ATS,) @Stop(1)\r\n\x1A\r\n"
      "1000 @Station(B,,,1,ATS,) @Stop(1)\r\n2000 @Station(C,,,1,ATS,)\x1A\r\n"
      "2100 @Stop(1)\r\n3000 @Station(D,,,1,ATS,) @Stop(1)\r\n";
  const std::vector<row> rows = {
      {"RW", "line.rw",
       "Test line\r\n[Train]\r\nVelocity=60\r\nAcceleration=0.8\r\nInterval=300\r\n" + rw_stations,
       "Test line\r\n[Train]\r\nVelocity=68\r\nAcceleration=1.1\r\nInterval=272\r\n" + rw_written,
       "random.rw"},
      {"CSV", "line.csv", "Train.Interval 300\r\nTrain.Velocity 60\r\n" + csv_stations,
       "Train.Interval 272\r\nTrain.Velocity 68\r\n" + csv_written, "random.csv"},
  };
  for (const row& r : rows) {
    for (const way& w : kWays) {
      SCOPED_TRACE(std::string(r.name) + ", " + w.name);
      scratch_directory folder;
      write_file(folder.path / r.file, r.route);
      tool_run run = run_on(folder.path, r.file, w.named);
      EXPECT_EQ(run.exit_status, 0) << run.output << run.errors;
      EXPECT_EQ(read_file(folder.path / r.output), r.written);
      const std::size_t after = r.route.size() - r.route.find('\x1A') - 1;
      EXPECT_TRUE(has_line(run.errors, "note: \"" + r.file +
                                           "\" has a Ctrl-Z byte, which old editors end a text "
                                           "with, and " +
                                           std::to_string(after) + " more bytes after it; " +
                                           r.output +
                                           " keeps them all, the Ctrl-Z too, since the simulator "
                                           "reads past it."))
          << run.errors;
    }
  }
}

// The simulator reads [Train] keys, and RunInterval in [Route], in any case and with blanks
// around "=". Named, they take the drawn values; from the list, the line rule leaves them and
// says so.
TEST(CopyRulesEndToEnd, NamedEveryTrainKeyAsTheSimulatorReadsItTakesTheValues) {
  struct row {
    const char* name;
    std::string route;
    std::string named_written;
    std::string list_written;
    std::vector<std::string> list_notes;
  };
  const std::string stations = "[Railway]\r\n0 @Station(A,,,1,ATS,) @Stop(1)\r\n";
  const std::vector<row> rows = {
      {"[Train] keys",
       "Test line\r\n[Train]\r\nvelocity = 65\r\nAcceleration=0.8\r\nINTERVAL=240\r\n" + stations,
       "Test line\r\n[Train]\r\nVelocity=68\r\nAcceleration=1.1\r\nInterval=272\r\n" + stations,
       "Test line\r\n[Train]\r\nvelocity = 65\r\nAcceleration=1.1\r\nINTERVAL=240\r\n" + stations,
       {"note: \"line.rw\" has no line beginning with Velocity, so the train type you chose "
        "changes nothing in random.rw.",
        "note: \"line.rw\" has no line beginning with Interval, so the lead you chose changes "
        "nothing in random.rw.",
        "note: \"line.rw\" line 3 was left unchanged, since it does not begin exactly with "
        "Velocity: velocity = 65",
        "note: \"line.rw\" line 5 was left unchanged, since it does not begin exactly with "
        "Interval: INTERVAL=240"}},
      {"RunInterval in [Route]",
       "Test line\r\n[Route]\r\n runinterval = 300\r\n[Train]\r\nVelocity=60\r\n" + stations,
       "Test line\r\n[Route]\r\n RunInterval=272\r\n[Train]\r\nVelocity=68\r\n" + stations,
       "Test line\r\n[Route]\r\n runinterval = 300\r\n[Train]\r\nVelocity=68\r\n" + stations,
       {"note: \"line.rw\" has no line beginning with Interval (its RunInterval line in [Route] "
        "is left as it is), so the lead you chose changes nothing in random.rw."}},
  };
  for (const row& r : rows) {
    for (const way& w : kWays) {
      SCOPED_TRACE(std::string(r.name) + ", " + w.name);
      scratch_directory folder;
      write_file(folder.path / "line.rw", r.route);
      tool_run run = run_on(folder.path, "line.rw", w.named);
      EXPECT_EQ(run.exit_status, 0) << run.output << run.errors;
      EXPECT_EQ(read_file(folder.path / "random.rw"), w.named ? r.named_written : r.list_written);
      // Neither way asks to add a train ahead: the simulator runs one by the interval.
      EXPECT_EQ(run.output.find("Add one?"), std::string::npos) << run.output;
      for (const std::string& note : r.list_notes) {
        EXPECT_EQ(has_line(run.errors, note), !w.named) << note << "\n" << run.errors;
      }
    }
  }
}

// Forms of the train ahead's keys that the simulator reads, each as a small route of its own.
// Named, every one takes the drawn values; the expected copies were read once by OpenBVE's
// own parser (openbve-reader): each runs a train ahead at 272 s and 68 km/h. From the list,
// the line rules replace only a line that begins with a key, and keep what follows its '@'.
TEST(CopyRulesEndToEnd, EveryFormOfAKeyTheSimulatorReadsTakesTheValue) {
  struct row {
    const char* name;
    std::string file;
    std::string route;
    std::string written;  // named
    std::vector<std::string> notes;
  };
  const std::string rw_track =
      "[Railway]\r\n0@Sta(A,,08.00)\r\n1000@Sta(B,08.02,08.03)\r\n2000@Stop(1)\r\n";
  const std::string csv_track =
      "0,Track.Sta A;;08.00\r\n1000,Track.Sta B;08.02;08.03\r\n2000,Track.Stop\r\n";
  const std::vector<row> rows = {
      // The simulator joins one space after "Train." (it read 300 s and 70 km/h).
      {"CSV Train. Interval",
       "route.csv",
       "Train. Interval 300\r\nTrain.Velocity 70\r\n" + csv_track,
       "Train. Interval 272\r\nTrain.Velocity 68\r\n" + csv_track,
       {}},
      // It trims U+3000 as it trims a space.
      {"RW key after an ideographic space",
       "route.rw",
       "[Train]\r\n\xE3\x80\x80Interval=300\r\nVelocity=70\r\n" + rw_track,
       "[Train]\r\n\xE3\x80\x80Interval=272\r\nVelocity=68\r\n" + rw_track,
       {}},
      // It reads both commands of the line (it read 120 s, raised from 60, and 80 km/h).
      {"RW commands after @",
       "route.rw",
       "[Train]\r\nInterval=60 @ Velocity=80\r\n" + rw_track,
       "[Train]\r\nInterval=272 @ Velocity=68\r\n" + rw_track,
       {}},
      // It reads a key without "=" (300 s and 70 km/h).
      {"RW keys without =",
       "route.rw",
       "[Train]\r\ninterval 300\r\nvelocity 70\r\n" + rw_track,
       "[Train]\r\nInterval=272\r\nVelocity=68\r\n" + rw_track,
       {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory folder;
    write_file(folder.path / r.file, r.route);
    tool_run run = run_on(folder.path, r.file, true);
    EXPECT_EQ(run.exit_status, 0) << run.output << run.errors;
    // The look sees the train ahead the copy writes to: no train is offered.
    EXPECT_EQ(run.output.find("Add one?"), std::string::npos) << run.output;
    const std::string output = r.file.ends_with(".rw") ? "random.rw" : "random.csv";
    EXPECT_EQ(read_file(folder.path / output), r.written);
    EXPECT_TRUE(has_line(run.errors, "note: the train ahead in " + output + ": top speed 68 km/h" +
                                         (r.file.ends_with(".rw") ? "" : ", lead 272 s.")) ||
                run.errors.find("top speed 68 km/h") != std::string::npos)
        << run.errors;
  }
  // From the list, the line rule keeps the command after '@', and says what it left there
  // (the simulator reads 272 s and 80 km/h).
  scratch_directory folder;
  write_file(folder.path / "route.rw", "[Train]\r\nInterval=60 @ Velocity=80\r\n" + rw_track);
  tool_run run = run_on(folder.path, "route.rw", false);
  EXPECT_EQ(run.exit_status, 0) << run.output << run.errors;
  EXPECT_EQ(read_file(folder.path / "random.rw"),
            "[Train]\r\nInterval=272 @ Velocity=80\r\n" + rw_track);
  EXPECT_TRUE(has_line(run.errors,
                       "note: \"route.rw\" line 2 has Velocity after its first @, which was left "
                       "unchanged, since only a line that begins with Velocity is replaced: "
                       "Interval=60 @ Velocity=80"))
      << run.errors;
}

// A route takes in a file named in another case than the file's own, as a pack made on
// Windows has it on Linux: the simulator finds it, and so does the look (it read 300 s and
// 70 km/h from it; the copy's values, written again at its end, read 272 s and 68 km/h).
TEST(CopyRulesEndToEnd, AnIncludeNamedInAnotherCaseIsFound) {
  scratch_directory folder;
  const std::string track =
      "0,Track.Sta A;;08.00\r\n1000,Track.Sta B;08.02;08.03\r\n2000,Track.Stop\r\n";
  fs::create_directories(folder.path / "parts");
  write_file(folder.path / "route.csv", "$Include(PARTS\\TRAIN.CSV)\r\n" + track);
  write_file(folder.path / "parts" / "train.csv", "Train.Interval 300\r\nTrain.Velocity 70\r\n");
  tool_run run = run_on(folder.path, "route.csv", true);
  EXPECT_EQ(run.exit_status, 0) << run.output << run.errors;
  EXPECT_EQ(run.output.find("Add one?"), std::string::npos) << run.output;
  EXPECT_EQ(run.errors.find("is not there"), std::string::npos) << run.errors;
  EXPECT_EQ(
      read_file(folder.path / "random.csv"),
      "$Include(PARTS\\TRAIN.CSV)\r\n" + track + "Train.Interval 272\r\nTrain.Velocity 68\r\n");
}

// An empty file, or a program renamed as a route: named, it is refused before the questions
// and nothing is written; from the list, a note says so and the run goes on.
TEST(CopyRulesEndToEnd, AFileThatIsNoTextIsRefusedNamedAndNotedFromTheList) {
  struct row {
    const char* name;
    std::string content;
    std::string why;
  };
  // The tool under test is a program, whatever it is built for.
  run_options tool_itself;
  const std::string program = read_file(command_words(tool_itself).back());
  const std::vector<row> rows = {
      {"empty", "", "it is empty"},
      {"a program", program,
       "it holds NUL bytes, which a route's text never does (is it a program or an image?)"},
  };
  for (const row& r : rows) {
    for (const way& w : kWays) {
      SCOPED_TRACE(std::string(r.name) + ", " + w.name);
      scratch_directory folder;
      write_file(folder.path / "x.rw", r.content);
      tool_run run = run_on(folder.path, "x.rw", w.named);
      if (w.named) {
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(run.errors, host_lines("trackdice: x.rw: " + r.why +
                                         ", so it is no route - nothing is "
                                         "written.\r\n"));
        EXPECT_EQ(run.output.find("Train type"), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(folder.path / "random.rw"));
      } else {
        EXPECT_EQ(run.exit_status, 0) << run.output << run.errors;
        const std::string note =
            host_lines("note: \"x.rw\" looks like no route: " + r.why + ".\r\n");
        const std::size_t at = run.errors.find(note);
        EXPECT_NE(at, std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find(note, at + 1), std::string::npos) << run.errors;
        EXPECT_TRUE(fs::exists(folder.path / "random.rw"));
      }
    }
  }
}

// A UTF-16 route holds NUL bytes by right, a U+0000 in a comment too: it is text, on both
// ways.
TEST(CopyRulesEndToEnd, AUtf16RouteWithItsNulBytesIsText) {
  const std::u16string nul(1, u'\0');
  const std::string route =
      utf16_text(u"[Train]\r\nVelocity=60\r\nInterval=300\r\n;" + nul + u"\r\n", true);
  for (const way& w : kWays) {
    SCOPED_TRACE(w.name);
    scratch_directory folder;
    write_file(folder.path / "x.rw", route);
    tool_run run = run_on(folder.path, "x.rw", w.named);
    EXPECT_EQ(run.exit_status, 0) << run.output << run.errors;
    EXPECT_EQ(run.errors.find("no route"), std::string::npos) << run.errors;
    EXPECT_EQ(read_file(folder.path / "random.rw"),
              utf16_text(u"[Train]\r\nVelocity=68\r\nInterval=272\r\n;" + nul + u"\r\n", true));
  }
}

}  // namespace
}  // namespace trackdice::copy_rules
