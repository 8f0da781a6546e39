/*
 * Drives the BVE 5/6 scenario copy end to end over in-memory file trees. read_scenario reads a
 * scenario and its maps, and plan_scenario_copy then returns the files to write, the notes for the
 * user and the copy's name. The checks compare those with expected text. Every test but the last
 * uses kValues. Most use three stations put at 0, 1000 and 2000 m. Other tests cover what is
 * refused, what is left alone, and what is told before the questions.
 */
#include "bve5_route/scenario_plan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "bve5_route/memory_map_files.h"

namespace trackdice {
namespace {

// 68 km/h, 1.1 km/h/s, a lead of 60 s.
const traffic_parameters kValues{68, 11, 60};

// The header line and the '#key' comment give no rows. Station a has only a departure, 08:00:30.
// Station b has both times. For station c, the terminal mark t reads as no departure, so only its
// arrival, 08:05:00, counts.
const std::string kStations =
    "BveTs Station List "
    "2.00\r\n#key\r\na,A,,08:00:30\r\nb,B,08:03:10,08:03:40\r\nc,C,08:05:00,t\r\n";
const std::string kPuts =
    "0; Station['a'].Put(1,-2,2);\r\n1000; Station['b'].Put(1,-2,2);\r\n"
    "2000; Station['c'].Put(1,-2,2);\r\n";

// The files are keyed by name so that a whole tree can be compared at once. The struct stays empty
// when reading or planning failed.
struct planned {
  std::map<std::string, std::string> written;
  std::vector<std::string> notes;
  std::string scenario_copy;
};

// Replaces only the first occurrence of from. The text comes back unchanged when from is absent.
std::string replaced_once(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A failure to read or to plan records a failed expectation, with the reader's reason, and returns
// an empty planned. Later checks then fail instead of reading a missing value. A name planned
// twice keeps its last bytes.
planned plan(std::map<std::string, std::string> tree, const std::string& scenario,
             bool add_train = false) {
  memory_map_files files(tree);
  result<scenario_reading, scenario_error> read = read_scenario(files, scenario);
  EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error().why);
  if (!read.ok()) return {};
  result<scenario_copy, scenario_error> copy = plan_scenario_copy(*read, files, kValues, add_train);
  EXPECT_TRUE(copy.ok());
  if (!copy.ok()) return {};
  planned done;
  for (const planned_file& file : copy->files) done.written[file.name] = file.bytes;
  done.notes = copy->notes;
  done.scenario_copy = copy->scenario_copy;
  return done;
}

// The first point by distance is the one at 500 m, although it is written second, so it sets the
// shift for both points. The 700 m point moves from 08:01:00 to 08:01:50, and '8:0:0' is rewritten
// in full. CR LF line ends are kept.
TEST(Bve5Copy, MovesEveryPointSoThatTheFirstLeadsByTheInterval) {
  const std::string root_head = "BveTs Map 2.02\r\nStation.Load('st.csv');\r\n" + kPuts;
  // Due at 500 m: 08:00:30 + 160 s / 2 = 08:01:50; 60 s ahead is 08:00:50, 50 s later.
  planned done =
      plan({{"sc.txt", "BveTs Scenario 2.00\r\nRoute = maps\\root.txt\r\nTitle = Line\r\n"},
            {"maps/root.txt",
             root_head + "700;PreTrain.Pass('08:01:00');\r\n500; PreTrain.Pass( '8:0:0' );\r\n"},
            {"maps/st.csv", kStations}},
           "sc.txt");
  // The map copy sits beside its map under maps/, with the scenario's name before .random. The
  // Route line keeps its backslash, and the Title gains (random).
  const std::map<std::string, std::string> expected = {
      {"maps/root.sc.random.txt",
       root_head + "700;PreTrain.Pass('08:01:50');\r\n500; PreTrain.Pass( '08:00:50' );\r\n"},
      {"sc.random.txt",
       "BveTs Scenario 2.00\r\nRoute = maps\\root.sc.random.txt\r\nTitle = Line (random)\r\n"},
  };
  EXPECT_EQ(done.written, expected);
  EXPECT_EQ(done.scenario_copy, "sc.random.txt");
  ASSERT_FALSE(done.notes.empty());
  EXPECT_EQ(done.notes[0],
            "note: \"sc.txt\"'s train ahead (PreTrain) now passes 500 m at 08:00:50, 60 s before "
            "you are due there; its 2 points moved by 50 s.");
}

// 28800 s is 08:00:00 and 28860 s is 08:01:00, whether bare or quoted. Each moves 50 s and is
// written quoted as hh:mm:ss. A second note follows the move note.
TEST(Bve5Copy, WritesTimesGivenInSecondsAsTheSimulatorReadsThemAndSaysSo) {
  const std::string head = "BveTs Map 2.02\nStation.Load('st.csv');\n" + kPuts;
  planned done = plan({{"sc.txt", "BveTs Scenario 2.00\nRoute = root.txt\n"},
                       {"root.txt", head + "500; PreTrain.Pass(28800); PreTrain.Pass('28860');\n"},
                       {"st.csv", kStations}},
                      "sc.txt");
  EXPECT_EQ(done.written["root.sc.random.txt"],
            head + "500; PreTrain.Pass('08:00:50'); PreTrain.Pass('08:01:50');\n");
  ASSERT_EQ(done.notes.size(), 2u);
  EXPECT_EQ(done.notes[1],
            "note: \"sc.txt\" gave PreTrain times in seconds, which the simulator reads as "
            "00:00:00; the copy writes them as 'hh:mm:ss'.");
}

// With either list, 500 m must move from 08:00:00 to 08:00:50 by a's and b's times. That happens
// only if the map's keys find the listed ones across the encodings and the letter case.
TEST(Bve5Copy, MatchesStationKeysWrittenInEitherEncoding) {
  // 駅Ａ and 港ａ listed in UTF-8 and in Shift-JIS, keyed in a Shift-JIS map with the
  // full-width letters in the other case, which the simulator lowers as it lowers ASCII.
  for (const std::string& list :
       {std::string("BveTs Station List 2.00\n#\n\xE9\xA7\x85\xEF\xBC\xA1,A,,08:00:30\n"
                    "\xE6\xB8\xAF\xEF\xBD\x81,B,08:03:10,\n"),
        std::string("BveTs Station List 2.00:shift_jis\n#\n\x89\x77\x82\x60,A,,08:00:30\n"
                    "\x8D\x60\x82\x81,B,08:03:10,\n")}) {
    const std::string map =
        "BveTs Map 2.02:shift_jis\nStation.Load('st.csv');\n"
        "0; Station['\x89\x77\x82\x81'].Put(1,1,1); 1000; Station['\x8D\x60\x82\x60'].Put(1,1,1);\n"
        "500; PreTrain.Pass('08:00:00');\n";
    planned done = plan({{"sc.txt", "BveTs Scenario 2.00\nRoute = root.txt\n"},
                         {"root.txt", map},
                         {"st.csv", list}},
                        "sc.txt");
    EXPECT_EQ(done.written["root.sc.random.txt"], replaced_once(map, "'08:00:00'", "'08:00:50'"))
        << list;
  }
}

// The change in parts/pre.txt forces a copy of each map that includes it, up to root.txt, while
// parts/other.txt is used as it is. 'Parts/Mid.txt' finds parts/mid.txt and keeps its written case
// in the copy. The computed include 'parts' + '/pre.txt' becomes one literal. Both Route entries
// are repointed. The title comes from the scenario's name, since none is given.
TEST(Bve5Copy, CopiesEveryMapUpToTheRootThatIncludesAChangedOne) {
  const std::string root = "BveTs Map 2.02\nStation.Load('st.csv');\n" + kPuts +
                           "include 'Parts/Mid.txt';\ninclude 'parts/other.txt';\n";
  planned done = plan({{"sc.txt", "BveTs Scenario 2.00\nRoute = root.txt*2 | root.txt # twice\n"},
                       {"root.txt", root},
                       {"parts/mid.txt", "BveTs Map 2.02\ninclude 'parts' + '/pre.txt';\n"},
                       {"parts/pre.txt", "BveTs Map 2.02\n500; PreTrain.Pass('08:00:00');\n"},
                       {"parts/other.txt", "BveTs Map 2.02\n100;\n"},
                       {"st.csv", kStations}},
                      "sc.txt");
  std::string root_copy = root;
  root_copy.replace(root_copy.find("'Parts/Mid.txt'"), 15, "'Parts/Mid.sc.random.txt'");
  const std::map<std::string, std::string> expected = {
      {"root.sc.random.txt", root_copy},
      {"parts/mid.sc.random.txt", "BveTs Map 2.02\ninclude 'parts/pre.sc.random.txt';\n"},
      {"parts/pre.sc.random.txt", "BveTs Map 2.02\n500; PreTrain.Pass('08:00:50');\n"},
      {"sc.random.txt",
       "BveTs Scenario 2.00\nRoute = root.sc.random.txt*2 | root.sc.random.txt # twice\n"
       "Title = sc (random)\n"},
  };
  EXPECT_EQ(done.written, expected);
}

// part.txt includes a.txt when $n is 'a' and b.txt when it is 'b'. Only a.txt has a time to move.
// One statement cannot name both a copy and the original, so neither part.txt nor root.txt is
// copied.
TEST(Bve5Copy, SaysSoWhereAnIncludeNamesDifferentFilesAtDifferentTimes) {
  planned done =
      plan({{"sc.txt", "BveTs Scenario 2.00\nRoute = root.txt\n"},
            {"root.txt", "BveTs Map 2.02\nStation.Load('st.csv');\n" + kPuts +
                             "$n = 'a'; include 'part.txt'; $n = 'b'; include 'part.txt';\n"},
            {"part.txt", "BveTs Map 2.02\ninclude $n + '.txt';\n"},
            {"a.txt", "BveTs Map 2.02\n500; PreTrain.Pass('08:00:00');\n"},
            {"b.txt", "BveTs Map 2.02\n"},
            {"st.csv", kStations}},
           "sc.txt");
  EXPECT_FALSE(done.written.contains("part.sc.random.txt"));
  EXPECT_FALSE(done.written.contains("root.sc.random.txt"));
  EXPECT_NE(std::ranges::find(done.notes,
                              "note: \"part.txt\" includes different files with one statement, "
                              "which the copy cannot point at their copies: what they change "
                              "does not reach the route there."),
            done.notes.end());
}

// Shifted by 50 s, the one statement PreTrain.Pass($t) would have to read '08:00:50' at 500 m and
// '08:01:50' at 600 m, so no map is copied.
TEST(Bve5Copy, KeepsATimetableWhoseOneStatementWouldBeWrittenTwoWays) {
  // pass.txt is included twice, its time made of a variable that differs each time.
  planned done = plan({{"sc.txt", "BveTs Scenario 2.00\nRoute = root.txt\n"},
                       {"root.txt", "BveTs Map 2.02\nStation.Load('st.csv');\n" + kPuts +
                                        "500; $t = '08:00:00'; include 'pass.txt';\n"
                                        "600; $t = '08:01:00'; include 'pass.txt';\n"},
                       {"pass.txt", "BveTs Map 2.02\nPreTrain.Pass($t);\n"},
                       {"st.csv", kStations}},
                      "sc.txt");
  EXPECT_EQ(done.written.size(), 1u);  // the scenario alone
  EXPECT_EQ(done.notes,
            std::vector<std::string>{
                "note: \"sc.txt\"'s train ahead (PreTrain) keeps its timetable, since one of its "
                "statements would be written two ways: it is in a file included more than once, "
                "or shared with another map of the scenario, with other times."});
}

// In each row the PreTrain keeps its times. -100 m lies before a at 0 m, and 2500 m lies past c at
// 2000 m. rand() in a time or a distance is drawn anew at each load. '08:00' is neither h:m:s nor
// whole seconds. The scenario copy is still written, with the Route unchanged.
TEST(Bve5Copy, LeavesATimetableItCannotPlaceAndSaysWhy) {
  struct row {
    const char* name;
    std::string pretrain;
    std::string why;
  };
  const std::vector<row> rows = {
      {"before the first station", "-100; PreTrain.Pass('07:59:00');",
       "its first point does not lie between two stations that have times"},
      {"after the last", "2500; PreTrain.Pass('08:06:00');",
       "its first point does not lie between two stations that have times"},
      {"a drawn time", "500; PreTrain.Pass('08:0' + rand(9) + ':00');",
       "some of its times or distances are made with rand(), with which the route already draws "
       "them at every load"},
      {"a drawn distance", "500 + rand(5); PreTrain.Pass('08:00:00');",
       "some of its times or distances are made with rand(), with which the route already draws "
       "them at every load"},
      {"an unread time", "500; PreTrain.Pass('08:00');",
       "some of its times are not times the simulator reads"},
  };
  for (const row& r : rows) {
    planned done =
        plan({{"sc.txt", "BveTs Scenario 2.00\nRoute = root.txt\nTitle = T\n"},
              {"root.txt", "BveTs Map 2.02\nStation.Load('st.csv');\n" + kPuts + r.pretrain},
              {"st.csv", kStations}},
             "sc.txt");
    EXPECT_EQ(done.written.size(), 1u) << r.name;  // the scenario alone
    EXPECT_EQ(done.written["sc.random.txt"],
              "BveTs Scenario 2.00\nRoute = root.txt\nTitle = T (random)\n")
        << r.name;
    ASSERT_EQ(done.notes.size(), 1u) << r.name;
    EXPECT_EQ(done.notes[0],
              "note: \"sc.txt\"'s train ahead (PreTrain) keeps its timetable, since " + r.why + ".")
        << r.name;
  }
}

// add_train places a Pass 60 s before each station time at that station's distance. The examples
// are 08:00:30 → 07:59:30 at 0 m, 08:03:10 → 08:02:10 and 08:03:40 → 08:02:40 at 1000 m, and
// 08:05:00 → 08:04:00 at 2000 m. The lines are appended after the last line, with the map's CR LF.
TEST(Bve5Copy, AddsATrainAheadAtEachTimedStation) {
  const std::string root = "BveTs Map 2.02\r\nStation.Load('st.csv');\r\n" + kPuts + "# end";
  planned done = plan({{"sc.txt", "BveTs Scenario 2.00\r\nRoute = root.txt\r\n"},
                       {"root.txt", root},
                       {"st.csv", kStations}},
                      "sc.txt", true);
  EXPECT_EQ(done.written["root.sc.random.txt"],
            root +
                "\r\n0;\r\nPreTrain.Pass('07:59:30');\r\n1000;\r\nPreTrain.Pass('08:02:10');\r\n"
                "1000;\r\nPreTrain.Pass('08:02:40');\r\n2000;\r\nPreTrain.Pass('08:04:00');\r\n");
  // Only a is put on this map, so there is one timed station, which is too few.
  planned none = plan(
      {{"sc.txt", "BveTs Scenario 2.00\r\nRoute = root.txt\r\n"},
       {"root.txt", "BveTs Map 2.02\r\nStation.Load('st.csv');\r\n0; Station['a'].Put(1,1,1);"},
       {"st.csv", kStations}},
      "sc.txt", true);
  EXPECT_FALSE(none.written.contains("root.sc.random.txt"));
  EXPECT_EQ(none.notes, std::vector<std::string>{"note: \"sc.txt\" got no train ahead, since fewer "
                                                 "than two of its stations have times."});
}

TEST(Bve5Copy, GivesTheOtherTrainsOnYourTrackTheValuesDrawn) {
  const std::string root = "BveTs Map 2.02\nStation.Load('st.csv');\n" + kPuts +
                           "0; Train.Add('x', 't.txt', '0', 1); Train.Add('y', 't.txt', '0', -1);\n"
                           "300; Train['x'].Enable('07:58:00'); Train['X'].Stop(3, 30, 2, 90);\n"
                           "400; Train['x'].Stop(3.0, 30, , 90); Train['y'].Stop(3, 30, 2.5, 90);\n"
                           "500; PreTrain.Pass('08:00:00');\n";
  planned done = plan({{"sc.txt", "BveTs Scenario 2.00\nRoute = root.txt\n"},
                       {"root.txt", root},
                       {"t.txt", "BveTs Train 1.00\n"},
                       {"st.csv", kStations}},
                      "sc.txt");
  std::string expected = root;
  auto replace = [&](const std::string& from, const std::string& to) {
    expected.replace(expected.find(from), from.size(), to);
  };
  replace("Enable('07:58:00')", "Enable('07:58:50')");
  replace("Stop(3.0, 30, , 90)", "Stop(3.0, 30, 1.1, 68)");
  replace("Pass('08:00:00')", "Pass('08:00:50')");
  EXPECT_EQ(done.written["root.sc.random.txt"], expected);
}

// Checks what a reading tells before the user answers anything: whether trains run your way,
// whether a lead moves the PreTrain, and whether a train can be added. With its second argument
// true, lead_takes_effect holds when the lead would take effect anyway or when a train can be
// added.
TEST(Bve5Copy, TellsBeforeTheQuestionsWhatTheAnswersCanReach) {
  struct row {
    const char* name;
    std::string header;
    std::string statements;
    bool trains;     // the type and acceleration reach other trains
    bool lead;       // the lead moves the preceding train
    bool lead_note;  // the note that only the lead applies
    bool can_add;    // a preceding train can be added
    std::string stations = kStations;
  };
  const std::string untimed = "BveTs Station List 2.00\r\n#key\r\na,A,,\r\nb,B,,\r\nc,C,,\r\n";
  const std::string train = "0; Train.Add('x', 't.txt', '0', 1); Train['x'].Stop(3, 30, 2, 90);\n";
  // can_add holds only where no PreTrain is given and two stations have times. A train your way
  // brings its own note and no lead note.
  const std::vector<row> rows = {
      {"a placeable PreTrain", "2.00", "500; PreTrain.Pass('08:00:00');\n", false, true, true,
       false},
      {"a drawn PreTrain", "2.00", "500; PreTrain.Pass('08:0' + rand(9) + ':00');\n", false, false,
       false, false},
      {"no PreTrain", "2.00", "", false, false, true, true},
      {"an oncoming train", "2.00", "0; Train.Add('y', 't.txt', '0', -1);\n", false, false, true,
       true},
      {"a train your way", "2.00", train, true, false, false, true},
      {"a version OpenBVE does not load", "3.00", "500; PreTrain.Pass('08:00:00');\n", false, true,
       true, false},
      // Nothing to place an added train by: none is offered, and the notes say why.
      {"no PreTrain, no times", "2.00", "", false, false, false, false, untimed},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::map<std::string, std::string> tree = {
        {"sc.txt", "BveTs Scenario " + r.header + "\nRoute = root.txt\n"},
        {"root.txt", "BveTs Map 2.02\nStation.Load('st.csv');\n" + kPuts + r.statements},
        {"t.txt", "BveTs Train 1.00\n"},
        {"st.csv", r.stations}};
    memory_map_files files(tree);
    result<scenario_reading, scenario_error> read = read_scenario(files, "sc.txt");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(runs_trains_your_way(*read), r.trains);
    EXPECT_EQ(lead_takes_effect(*read, false), r.lead);
    EXPECT_EQ(can_add_train(*read), r.can_add);
    EXPECT_EQ(lead_takes_effect(*read, true), r.lead || r.can_add);
    const std::vector<std::string> notes = notes_before_questions(*read);
    auto told = [&](const std::string& text) {
      return std::ranges::any_of(
          notes, [&](const std::string& n) { return n.find(text) != std::string::npos; });
    };
    EXPECT_EQ(told("only the lead you choose applies"), r.lead_note);
    EXPECT_EQ(told("runs 1 other train your way"), r.trains);
    EXPECT_EQ(told("OpenBVE does not load"), r.header != "2.00");
    // Expected only with no statements and nothing addable, which here is the untimed row alone.
    EXPECT_EQ(told("none can be added, since fewer than two of its stations have times"),
              r.statements.empty() && !r.can_add);
  }
}

// Each file fails with its own name and reason. noroute.txt shows that a byte-order mark and a
// lower-case header still pass as a scenario header, so the failure falls on its missing Route.
TEST(Bve5Copy, RefusesWhatIsNotAScenarioBeforeAnythingIsWritten) {
  memory_map_files files({{"map.txt", "BveTs Map 2.02\n"},
                          {"sc.random.txt", "BveTs Scenario 2.00\nRoute = map.txt\n"},
                          {"plain.txt", "hello\n"},
                          {"noroute.txt",
                           "\xEF\xBB\xBF"
                           "bvets scenario 2.00\nTitle = x\n"},
                          {"lost.txt", "BveTs Scenario 2.00\nRoute = nothere.txt\n"}});
  struct row {
    std::string name;
    std::string why;
  };
  const std::vector<row> rows = {
      {"map.txt", "it is a map of BVE 5/6, not a scenario: drop the scenario that names it"},
      {"sc.random.txt", "it is a copy trackdice wrote; drop the scenario it was made from"},
      {"plain.txt",
       "it is not a BVE 5/6 scenario: its first line does not begin with 'BveTs Scenario'"},
      {"noroute.txt", "it names no map (Route =)"},
      {"lost.txt", "its map \"nothere.txt\" is not there"},
  };
  for (const row& r : rows) {
    result<scenario_reading, scenario_error> read = read_scenario(files, r.name);
    ASSERT_FALSE(read.ok()) << r.name;
    EXPECT_EQ(read.error(), (scenario_error{r.name, r.why}));
  }
}

}  // namespace
}  // namespace trackdice

namespace trackdice {
namespace {

// A map read before the questions and changed before its copy is written gives no copy:
// its times would be written at the places of the old text.
TEST(Bve5Copy, AFileChangedAfterTheLookGivesNoCopy) {
  // The test reads first, changes one file, and then plans with a 241 s lead. The map that is read
  // again must fail with changed_while_asking, naming it. The station list, read only before the
  // change, still gives a copy.
  const std::string map =
      "BveTs Map 2.02\nStation.Load('st.csv');\n" + kPuts + "500; PreTrain.Pass('08:00:00');\n";
  struct row {
    const char* name;
    std::string file;  // the file changed, and named
    std::string bytes;
    bool read_again;  // the copy reads it again, and finds it changed there
  };
  // 15 is the length of "BveTs Map 2.02\n", so the changed map is the same text with a comment
  // line added.
  const std::vector<row> rows = {
      {"the map copied", "root.txt", "BveTs Map 2.02\n// a comment\n" + map.substr(15), true},
      {"the station list, not copied", "st.csv", kStations + "d,D,08:10:00,08:10:30\r\n", false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    memory_map_files files({{"sc.txt", "BveTs Scenario 2.00\nRoute = root.txt\n"},
                            {"root.txt", map},
                            {"st.csv", kStations}});
    result<scenario_reading, scenario_error> read = read_scenario(files, "sc.txt");
    ASSERT_TRUE(read.ok());
    files.change(r.file, r.bytes);
    result<scenario_copy, scenario_error> copy =
        plan_scenario_copy(*read, files, {68, 11, 241}, false);
    EXPECT_EQ(files.changed_file(), r.file);
    ASSERT_EQ(copy.ok(), !r.read_again);
    if (!copy.ok()) {
      EXPECT_EQ(copy.error().what, r.file);
      EXPECT_EQ(copy.error().why, make_error_code(tool_error::changed_while_asking).message());
    }
  }
}

}  // namespace
}  // namespace trackdice
