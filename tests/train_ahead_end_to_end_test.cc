// The train ahead as the simulator reads it: set in files the route takes in, without a
// speed, behind an RW description that names the keys, or scripted with PreTrain. Each route
// is named on the command line (or chosen from the list) in a folder of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testing/expected_dialogue.h"
#include "tool_runner.h"

namespace fs = std::filesystem;

namespace trackdice {
namespace {

// Seed 1 with the answers 1, 1 and 1 draws 68 km/h, 1.1 and 272 s.
const std::string kDrawAnswers = "1 1 1\n";

struct case_files {
  std::string route_name;
  std::map<std::string, std::string> files;  // the route and what it takes in
};

struct finished_case {
  tool_run run;
  std::string output;  // random.rw or random.csv
  bool written = false;
};

finished_case run_case(const case_files& c, const std::vector<std::string>& options,
                       const std::string& input = kDrawAnswers) {
  scratch_directory dir;
  for (const auto& [name, text] : c.files) {
    fs::create_directories((dir.path / name).parent_path());
    write_file(dir.path / name, text);
  }
  run_options run;
  run.arguments = {"--seed", "1"};
  run.arguments.insert(run.arguments.end(), options.begin(), options.end());
  run.input = input;
  finished_case done{run_tool(dir.path, run), ""};
  const char* output = c.route_name.ends_with(".csv") ? "random.csv" : "random.rw";
  done.written = fs::exists(dir.path / output);
  if (done.written) done.output = read_file(dir.path / output);
  return done;
}

bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(TrainAheadEndToEnd, AnIncludedFileSetsTheTrainAheadAndTheToolsValuesComeLast) {
  struct row {
    const char* name;
    case_files files;
    std::string written;
  };
  const std::string csv_train = "Train.Interval 300\r\nTrain.Velocity 40\r\n";
  const std::string rw_train = "Interval=300\r\nVelocity=40\r\n";
  const std::string csv_last = "Train.Interval 272\r\nTrain.Velocity 68\r\n";
  const std::string rw_last = "[Train]\r\nInterval=272\r\nVelocity=68\r\n";
  const std::vector<row> rows = {
      {"csv, included first",
       {"line.csv",
        {{"line.csv", "$Include(parts\\train.csv)\r\nWith Track\r\n0,.Rail 1\r\n"},
         {"parts/train.csv", csv_train}}},
       "$Include(parts\\train.csv)\r\nWith Track\r\n0,.Rail 1\r\n" + csv_last},
      {"csv, included last",
       {"line.csv",
        {{"line.csv", "With Track\r\n0,.Rail 1\r\n$Include(train.csv; 1; train.csv; 2)\r\n"},
         {"train.csv", csv_train}}},
       "With Track\r\n0,.Rail 1\r\n$Include(train.csv; 1; train.csv; 2)\r\n" + csv_last},
      {"rw, included in [Train]",
       {"line.rw",
        {{"line.rw", "Line\r\n[Train]\r\n$Include(train.txt)\r\n[Railway]\r\n0\r\n"},
         {"train.txt", rw_train}}},
       "Line\r\n[Train]\r\n$Include(train.txt)\r\n[Railway]\r\n0\r\n" + rw_last},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    finished_case done = run_case(r.files, {r.files.route_name});
    EXPECT_EQ(done.run.exit_status, 0);
    // No question: the included file runs a train ahead.
    EXPECT_EQ(done.run.output,
              kQuestions + completion_for(r.files.route_name.ends_with(".csv") ? "random.csv"
                                                                               : "random.rw"));
    EXPECT_EQ(done.output, r.written);
    EXPECT_TRUE(holds(done.run.errors, "sets your values again at its end, so that they win."));
  }
}

TEST(TrainAheadEndToEnd, AMissingIncludedFileIsNoted) {
  case_files files{"line.csv", {{"line.csv", "$Include(gone.csv)\r\nTrain.Interval 300\r\n"}}};
  finished_case done = run_case(files, {"line.csv"});
  EXPECT_EQ(done.run.exit_status, 0);
  EXPECT_TRUE(holds(done.run.errors,
                    "note: \"line.csv\" takes in \"gone.csv\" with $Include, "
                    "which is not there"));
}

TEST(TrainAheadEndToEnd, AnIntervalWithoutASpeedGetsOne) {
  struct row {
    const char* name;
    case_files files;
    std::vector<std::string> options;
    std::string written;
  };
  const std::string rw = "[Train]\r\nInterval=300\r\n[Railway]\r\n0\r\n";
  const std::string csv = "With Train\r\n.Interval 300\r\n";
  const std::vector<row> rows = {
      {"rw named",
       {"line.rw", {{"line.rw", rw}}},
       {"line.rw"},
       "[Train]\r\nInterval=272\r\nVelocity=68\r\n[Railway]\r\n0\r\n"},
      {"csv named",
       {"line.csv", {{"line.csv", csv}}},
       {"line.csv"},
       "With Train\r\n.Interval 272\r\nTrain.Velocity 68\r\n"},
      // The interval an included file sets is written again too, so that the lead holds.
      {"csv, the interval in an included file",
       {"line.csv", {{"line.csv", "$Include(train.csv)\r\n"}, {"train.csv", csv}}},
       {"line.csv"},
       "$Include(train.csv)\r\nTrain.Interval 272\r\nTrain.Velocity 68\r\n"},
      {"rw from the list, --add-train",
       {"line.rw", {{"line.rw", rw}, {"filelist.txt", "line.rw\r\n"}}},
       {"--add-train"},
       "[Train]\r\nInterval=272\r\nVelocity=68\r\n[Railway]\r\n0\r\n"},
      {"rw from the list",
       {"line.rw", {{"line.rw", rw}, {"filelist.txt", "line.rw\r\n"}}},
       {},
       "[Train]\r\nInterval=272\r\n[Railway]\r\n0\r\n"},
      {"csv from the list",
       {"line.csv", {{"line.csv", csv}, {"filelist.txt", "line.csv\r\n"}}},
       {},
       "With Train\r\n.Interval 272\r\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    bool listed = r.files.files.contains("filelist.txt");
    finished_case done = run_case(r.files, r.options, (listed ? "1 " : "") + kDrawAnswers);
    EXPECT_EQ(done.run.exit_status, 0);
    EXPECT_EQ(done.output, r.written);
    // Told as a speed given, not as a train added.
    bool given = r.written.find("Velocity") != std::string::npos;
    EXPECT_EQ(holds(done.run.errors, "gave its train ahead no speed"), given) << done.run.errors;
    EXPECT_FALSE(holds(done.run.errors, "had no train ahead")) << done.run.errors;
  }
}

TEST(TrainAheadEndToEnd, AnRwDescriptionIsNeverRewritten) {
  const std::string description =
      "Velocity of the line is low.\r\nAcceleration is gentle.\r\nIntervals between trains "
      "vary.\r\n";
  // With a section line the description stays; without one every line is a line to rewrite.
  struct row {
    const char* name;
    std::string route;
    std::string written;
    bool asked;  // "This route runs no train ahead" comes before the questions
  };
  const std::vector<row> rows = {
      {"a description", description + "[Train]\r\nVelocity=40\r\nInterval=300\r\n",
       description + "[Train]\r\nVelocity=68\r\nInterval=272\r\n", false},
      {"a description and no interval", description + "[Railway]\r\n0\r\n",
       description + "[Train]\r\nVelocity=68\r\nAcceleration=1.1\r\nInterval=272\r\n"
                     "[Railway]\r\n0\r\n",
       true},
      // The line rules read every line of it: its keys are its train ahead, which runs, and
      // nothing is added.
      {"no section line", "Velocity of the line\r\nInterval=300\r\n",
       "Velocity=68\r\nInterval=272\r\n", false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    finished_case done = run_case({"line.rw", {{"line.rw", r.route}}}, {"line.rw"},
                                  (r.asked ? "1 " : "") + kDrawAnswers);
    EXPECT_EQ(done.run.exit_status, 0);
    EXPECT_EQ(done.run.output,
              (r.asked ? kAddTrainBlock : "") + kQuestions + completion_for("random.rw"));
    EXPECT_EQ(done.output, r.written);
  }
}

TEST(TrainAheadEndToEnd, APreTrainTimetableMovesToTheLead) {
  // Due at 1000 m halfway between A (leaves 09:55:00) and B (arrives 10:05:00): 10:00:00.
  // Named, the route is asked the lead alone, whose answer 1 draws seed 1's first value:
  // 241 s. 241 s earlier is 09:55:59, so every time moves back by 7 min 1 s, across an hour
  // and across minutes.
  struct row {
    const char* name;
    std::string route_name;
    std::string route;
    std::string written;
  };
  const std::vector<row> rows = {
      {"csv", "line.csv",
       "With Track\r\n0,.Sta A;09.50;09.5500\r\n1000,.PreTrain 10.0300\r\n"
       "1500,Track.PreTrain(10.04)\n2000,.Sta B;10.05;10.06\r\n",
       "With Track\r\n0,.Sta A;09.50;09.5500\r\n1000,.PreTrain 09.5559\r\n"
       "1500,Track.PreTrain(09.5659)\r\n2000,.Sta B;10.05;10.06\r\n"},
      {"rw", "line.rw",
       "Line\r\n[Railway]\r\n0@station(A,09.50,09.5500,1)\r\n1000@pretrain(10.0300)\r\n"
       "1500@pretrain(10:04)\r\n2000@station(B,10.05,10.06,1)\r\n",
       "Line\r\n[Railway]\r\n0@station(A,09.50,09.5500,1)\r\n1000@pretrain(09.5559)\r\n"
       "1500@pretrain(09:5659)\r\n2000@station(B,10.05,10.06,1)\r\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    finished_case done = run_case({r.route_name, {{r.route_name, r.route}}}, {r.route_name}, "1\n");
    EXPECT_EQ(done.run.exit_status, 0);
    // No question about adding one, and the lead alone: the route scripts its own train
    // ahead, which has no speed or acceleration of its own.
    EXPECT_EQ(done.run.output,
              kProximityBlock +
                  completion_for(r.route_name.ends_with(".csv") ? "random.csv" : "random.rw"));
    EXPECT_EQ(done.output, r.written);
    EXPECT_TRUE(holds(done.run.errors,
                      "scripts its train ahead with PreTrain: the lead you "
                      "choose moves that timetable"));
    EXPECT_TRUE(holds(done.run.errors,
                      "now passes 1000 m at 09:55:59, 241 s before you are "
                      "due there."));
  }
}

TEST(TrainAheadEndToEnd, APreTrainTimetableThatCannotBePlacedStaysAndIsNoted) {
  const std::string stations = "0,.Sta A;09.50;09.55\r\n2000,.Sta B;10.05;10.06\r\n";
  struct row {
    const char* name;
    std::string route;
    std::string why;
  };
  const std::vector<row> rows = {
      {"before the first station",
       "With Track\r\n0,.PreTrain 09.40\r\n10,.Sta A;09.50;09.55\r\n"
       "2000,.Sta B;10.05;10.06\r\n",
       "its first point does not lie between two stations that have times"},
      {"after the last station", "With Track\r\n" + stations + "3000,.PreTrain 10.10\r\n",
       "its first point does not lie between two stations that have times"},
      {"drawn by a directive", "With Track\r\n" + stations + "1000,.PreTrain 10.$Rnd(10;20)\r\n",
       "some of its times are drawn by a directive, with which the route already varies them "
       "at every load"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Named, a route that no answer can change is told so before any question, and nothing
    // is written.
    finished_case done = run_case({"line.csv", {{"line.csv", r.route}}}, {"line.csv"});
    EXPECT_EQ(done.run.exit_status, 0);
    EXPECT_EQ(done.run.output, "");
    EXPECT_FALSE(done.written);
    EXPECT_TRUE(holds(done.run.errors,
                      "note: \"line.csv\" scripts its train ahead with "
                      "PreTrain, whose timetable stays as it is, since " +
                          r.why + "."));
    EXPECT_TRUE(holds(done.run.errors,
                      "note: none of the answers could take effect in \"line.csv\", so "
                      "trackdice asks none and writes nothing."));
    // From the list, the dialogue stays as it was: asked, and copied as it is.
    scratch_directory dir;
    write_file(dir.path / "line.csv", r.route);
    write_file(dir.path / "filelist.txt", "line.csv\r\n");
    run_options listed;
    listed.input = "1 1 1 1\n";
    tool_run run = run_tool(dir.path, listed);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(read_file(dir.path / "random.csv"), r.route);  // its line ends are CR LF already
  }
}

TEST(TrainAheadEndToEnd, SeveralIntervalsAndADeclinedTrainAreToldTruly) {
  finished_case rw =
      run_case({"line.rw", {{"line.rw", "[Train]\r\nInterval=300,-120,600\r\n"}}}, {"line.rw"});
  EXPECT_TRUE(holds(rw.run.errors,
                    "note: \"line.rw\" ran 2 trains ahead and 1 behind; "
                    "random.rw runs one ahead, at the lead you chose."));
  finished_case declined = run_case({"line.rw", {{"line.rw", "[Train]\r\nVelocity=40\r\n"}}},
                                    {"line.rw"}, "2 " + kDrawAnswers);
  EXPECT_TRUE(holds(declined.run.errors,
                    "note: \"line.rw\" runs no train ahead, so none of "
                    "your answers takes effect in random.rw."));
}

// After the completion line, one note tells the values written as a driver reads them: the
// top speed in the route's unit where it sets one, and the lead as OpenBVE runs it.
TEST(TrainAheadEndToEnd, TheValuesWrittenAreTold) {
  struct row {
    const char* name;
    std::string route_name;
    std::string route;
    std::string answers;
    std::string note;
  };
  const std::string keys = "Velocity=40\r\nAcceleration=0.5\r\nInterval=300\r\n";
  const std::vector<row> rows = {
      {"rw", "line.rw", "[Train]\r\n" + keys, "1 1 1\n",
       "note: the train ahead in random.rw: top speed 68 km/h, acceleration 1.1 km/h/s (read "
       "by BVE, not OpenBVE), lead 272 s."},
      // Seed 1's third draw in 30 to 100 s: 45 s, which OpenBVE raises.
      {"miles an hour, a close lead", "line.rw",
       "[Options]\r\nUnitOfSpeed=1.609\r\n[Train]\r\n" + keys, "1 1 3\n",
       "note: the train ahead in random.rw: top speed 68 in the route's unit (109 km/h), "
       "acceleration 1.1 km/h/s (read by BVE, not OpenBVE), lead 45 s (OpenBVE runs it as "
       "120 s)."},
      {"csv without an acceleration", "line.csv", "Train.Velocity 40\r\nTrain.Interval 300\r\n",
       "1 1 1\n", "note: the train ahead in random.csv: top speed 68 km/h, lead 272 s."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    finished_case done =
        run_case({r.route_name, {{r.route_name, r.route}}}, {r.route_name}, r.answers);
    EXPECT_EQ(done.run.exit_status, 0);
    EXPECT_TRUE(holds(done.run.errors, host_lines(r.note + "\r\n"))) << done.run.errors;
  }
}

}  // namespace
}  // namespace trackdice
