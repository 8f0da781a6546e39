/*
 * Checks survey_route on routes held in memory, in both syntaxes. included_files serves the files
 * a route takes in from a map and logs each name asked for, so a test can check the order and
 * count of opens. survey_of runs one survey and returns it. Most tests are tables of rows run
 * under SCOPED_TRACE, so a failure names its row. The last test also reads each route a byte at a
 * time, which must give a survey equal field by field to the one read whole.
 */
#include "route_reading/route_survey.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "testing/memory_stream.h"

namespace trackdice {
namespace {

// Included files from memory, by the name the route writes.
struct included_files {
  // Keyed by the name exactly as the route writes it; a name not in the map opens as a missing
  // file.
  std::map<std::string, std::string> files;
  // Every name asked for, in the order asked, whether it was found or not.
  std::vector<std::string> opened;
  // The lambda captures this, so the included_files must outlive every survey run with its opener.
  // The including file's folder is ignored, so a name finds the same file at any depth.
  include_opener opener() {
    return [this](const std::string&, const std::string& name,
                  std::string& found_as) -> result<std::unique_ptr<byte_source>> {
      opened.push_back(name);
      // Nested files are reported under the name the route wrote, with no folder added.
      found_as = name;
      auto file = files.find(name);
      // A missing file is an error code, not a thrown failure; the include test shows the survey
      // records the name in missing_includes and reads on.
      if (file == files.end()) return std::make_error_code(std::errc::no_such_file_or_directory);
      return std::unique_ptr<byte_source>(std::make_unique<memory_source>(file->second));
    };
  }
};

// Every route is named "r". A failed survey is recorded with EXPECT, not ASSERT, so the remaining
// rows still run.
route_survey survey_of(const std::string& route, route_syntax syntax, included_files& files) {
  memory_source source(route);
  result<route_survey> survey = survey_route(source, "r", syntax, files.opener());
  EXPECT_TRUE(survey.ok());
  return *survey;
}

// With no files to serve, every $Include the route holds ends up in missing_includes.
route_survey survey_of(const std::string& route, route_syntax syntax) {
  included_files none;
  return survey_of(route, syntax, none);
}

TEST(RouteSurvey, FindsTheTrainAheadWhereTheSimulatorReadsIt) {
  struct row {
    const char* name;
    std::string route;
    route_syntax syntax;
    bool interval;
    bool speed;
    std::size_t ahead;
    std::size_t behind;
  };
  const auto rw = route_syntax::rw;
  const auto csv = route_syntax::csv;
  // Worked rows: RW Interval=300,-120 gives one train ahead and one behind, the negative value
  // counting behind; CSV .Interval 100;200 gives two ahead. A Ctrl-Z inside a line hides the rest
  // of that line, but a line after the Ctrl-Z's line is still read.
  const std::vector<row> rows = {
      {"rw keys", "[Train]\r\nInterval=300,-120\r\nVelocity=60\r\n", rw, true, true, 1, 1},
      {"rw keys as the simulator reads them", "[train]\n ; a comment\n  interval = 90\n", rw, true,
       false, 1, 0},
      {"rw description", "Interval of trains\r\nVelocity\r\n[Railway]\r\n", rw, false, false, 0, 0},
      {"rw RunInterval", "[Route]\r\nRunInterval=200\r\n", rw, true, false, 1, 0},
      {"rw key in another section", "[Route]\r\nInterval=200\r\n", rw, false, false, 0, 0},
      {"csv With", "With Train\r\n.Interval 100;200,.Velocity(50)\r\n", csv, true, true, 2, 0},
      {"csv whole names", "Route.RunInterval $Rnd(30;60)\r\nTrain.Velocity 40\r\n", csv, true, true,
       1, 0},
      {"csv comment", ";Train.Interval 9\r\nWith Train,;.Interval 9\r\n", csv, false, false, 0, 0},
      {"rw keys in any case with blanks around =", "[Train]\r\nvelocity = 65\r\nINTERVAL=240\r\n",
       rw, true, true, 1, 0},
      {"csv a Ctrl-Z inside a line", "Train.Velocity 1\x1ATrain.Interval 9\r\n", csv, false, true,
       0, 0},
      {"csv after a Ctrl-Z with text after it", "Train.Velocity 1\x1A\r\nTrain.Interval 9\r\n", csv,
       true, true, 1, 0},
      {"csv after a Ctrl-Z that ends the text", "Train.Velocity 1\r\n\x1A \r\n", csv, false, true,
       0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    route_survey survey = survey_of(r.route, r.syntax);
    EXPECT_EQ(survey.interval, r.interval);
    EXPECT_EQ(survey.speed, r.speed);
    EXPECT_EQ(survey.trains_ahead, r.ahead);
    EXPECT_EQ(survey.trains_behind, r.behind);
  }
}

// A file with no line, or a NUL byte in the route's own text, is no route's text.
TEST(RouteSurvey, FindsAFileThatIsNoText) {
  struct row {
    const char* name;
    std::string route;
    bool empty;
    bool nul_byte;
  };
  // The mark alone counts as empty, while a bare line end is a line and does not. A NUL is found
  // in a 70000-byte line and after a Ctrl-Z, but not in a file the route takes in.
  const std::vector<row> rows = {
      {"nothing", "", true, false},
      {"the mark alone", "\xEF\xBB\xBF", true, false},
      {"a Ctrl-Z alone", "\x1A\r\n", true, false},
      {"a line end", "\r\n", false, false},
      {"a route", "[Train]\r\nInterval=90\r\n", false, false},
      {"a program", std::string("MZ\x90\0\x03\0\0\0\x04\0", 10), false, true},
      {"a NUL in a long line", std::string(70000, 'x') + '\0', false, true},
      {"a NUL after a Ctrl-Z", std::string("a\x1A\r\n\0", 5), false, true},
      {"a NUL in a file taken in", "$Include(nul.rw)\r\n", false, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    included_files files;
    // Every row can open nul.rw, but only the last row takes it in, and its NULs must not set
    // nul_byte.
    files.files = {{"nul.rw", std::string("\0\0", 2)}};
    route_survey survey = survey_of(r.route, route_syntax::rw, files);
    EXPECT_EQ(survey.empty, r.empty);
    EXPECT_EQ(survey.nul_byte, r.nul_byte);
  }
}

TEST(RouteSurvey, ReadsTheFilesTheRouteTakesIn) {
  included_files files;
  files.files = {{"train.csv", "With Train\r\n.Interval 300\r\n$Include(deep.csv)\r\n"},
                 {"deep.csv", "Train.Velocity 50\r\n"},
                 {"b.csv", "Track.PreTrain 09.00\r\n"}};
  // The second $Include names both a.csv and b.csv. The order of opens shows deep.csv, nested in
  // train.csv, is read before the route's next line.
  route_survey survey = survey_of("$Include(train.csv)\r\n$Include(a.csv; 2; b.csv:100; 1)\r\n",
                                  route_syntax::csv, files);
  EXPECT_TRUE(survey.interval && survey.interval_included);
  EXPECT_TRUE(survey.speed && survey.speed_included);
  EXPECT_EQ(files.opened, (std::vector<std::string>{"train.csv", "deep.csv", "a.csv", "b.csv"}));
  EXPECT_EQ(survey.missing_includes, std::vector<std::string>{"a.csv"});
  ASSERT_EQ(survey.pretrain.size(), 1u);
  // The PreTrain comes from b.csv, so it is marked as outside the route's own text.
  EXPECT_FALSE(survey.pretrain[0].in_route);
}

TEST(RouteSurvey, StopsIncludingAtASaneDepthAndCount) {
  // A file that takes itself in once goes as deep as is read; one that takes itself in
  // three times would be read three to the eighth times, and stops at the count.
  struct row {
    std::string loop;
    std::size_t opened;
  };
  const std::vector<row> rows = {
      {"$Include(loop.csv)\r\n", static_cast<std::size_t>(kIncludeDepth)},
      {"$Include(loop.csv;1;loop.csv;1;loop.csv;1)\r\n", kIncludesRead},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.loop);
    included_files files;
    files.files = {{"loop.csv", r.loop}};
    // The route's own text is the loop text, so opened counts only files taken in: exactly
    // kIncludeDepth for the single loop, and kIncludesRead for the threefold one.
    route_survey survey = survey_of(r.loop, route_syntax::csv, files);
    EXPECT_TRUE(survey.includes_left_unread);
    EXPECT_EQ(files.opened.size(), r.opened);
  }
}

TEST(RouteSurvey, FindsTheScriptedTrainAndTheStationsInTrackOrder) {
  // UnitOfLength 1000;20 makes a position unit 20 m, so 10 is 200 m, 30 is 600 m and 0:20 is 400
  // m. 08.0300 reads as 8 h 3 min 0 s, and 08.10 as 8 h 10 min.
  const std::string csv =
      "Options.UnitOfLength 1000;20\r\nWith Track\r\n10,.Sta A;08.00;08.01\r\n"
      "30,.PreTrain(08.0500),.Sta B;B:08.10;T:08.11\r\n0:20,.PreTrain 08.0300\r\n";
  route_survey survey = survey_of(csv, route_syntax::csv);
  ASSERT_EQ(survey.pretrain.size(), 2u);
  EXPECT_EQ(survey.pretrain[0].position, 400.0);  // 20 x 20 m, before the one at 30 x 20 m
  EXPECT_EQ(survey.pretrain[0].time, 8 * 3600 + 180);
  EXPECT_EQ(survey.pretrain[0].line, 5u);
  // The column is where the time's text begins, just after the blank that follows the command.
  EXPECT_EQ(survey.pretrain[0].column, std::string("0:20,.PreTrain ").size());
  EXPECT_EQ(survey.pretrain[1].line, 4u);
  EXPECT_EQ(survey.pretrain[1].column, std::string("30,.PreTrain(").size());
  EXPECT_TRUE(survey.pretrain[1].readable && survey.pretrain[1].in_route);
  ASSERT_EQ(survey.stations.size(), 2u);
  EXPECT_EQ(survey.stations[0].position, 200.0);
  EXPECT_EQ(survey.stations[1].arrival, 8 * 3600 + 600);
  EXPECT_EQ(survey.stations[1].departure, 8 * 3600 + 660);

  // A first line with no section is the description. station(A,08.00,08.01,1) departs at 08.01,
  // which is 8*3600+60. The $Rnd time in the second pretrain is marked drawn.
  const std::string rw =
      "Line\r\n[Railway]\r\n100@station(A,08.00,08.01,1)\r\n200@pretrain(08.02)@pretrain($Rnd(1;2))"
      "\r\n";
  survey = survey_of(rw, route_syntax::rw);
  ASSERT_EQ(survey.pretrain.size(), 2u);
  EXPECT_EQ(survey.pretrain[0].line, 4u);
  EXPECT_EQ(survey.pretrain[0].column, std::string("200@pretrain(").size());
  EXPECT_TRUE(survey.pretrain[1].drawn);
  ASSERT_EQ(survey.stations.size(), 1u);
  EXPECT_EQ(survey.stations[0].departure, 8 * 3600 + 60);
}

// Lines are counted as the simulator splits them, from the first after a byte-order mark.
TEST(RouteSurvey, KnowsWhereTheRwDescriptionEndsAndTrainKeysGo) {
  struct row {
    std::string route;
    std::uint64_t description_end;  // 0: no line ends it
    std::uint64_t keys_before;      // 0: at the end
  };
  // Lines count from 1 after the mark. description_end is the first section line. keys_before is
  // the section line after [Train], or the first section when no [Train] comes before it, and 0
  // when [Train] runs to the end. A lone CR, an LF and a CRLF each end one line.
  const std::vector<row> rows = {
      {"Interval\r\n[Train]\r\nVelocity=1\r\n[Railway]\r\n", 2, 4},
      {"About\r\n[Railway]\r\n0\r\n", 2, 2},
      {"About\r\n$Include(x.rw)\r\n[Train]\r\n", 2, 0},
      {"Interval=1\r\nno section\r\n", 0, 0},
      {"\xEF\xBB\xBF[Route]\r\nGauge=1067\r\n[Railway]\r\n0\r\n", 1, 1},
      {"About\r[Train]\rInterval=60\r[Railway]\r0\r", 2, 4},
      {"About\n[Route]\r\n[Train]\rX=1\n", 2, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.route);
    route_survey survey = survey_of(r.route, route_syntax::rw);
    EXPECT_EQ(survey.description_end, r.description_end);
    EXPECT_EQ(survey.train_keys_before, r.keys_before);
  }
}

// The simulator reads lines that a lone CR ends as any other; an RW route without a
// section line is read by the line rules, so the keys its lines begin with are its train
// ahead.
TEST(RouteSurvey, FindsTheTrainAheadWhereverTheCopyChangesIt) {
  struct row {
    const char* name;
    std::string route;
    bool interval;
    bool speed;
    bool acceleration;
  };
  // With no section line, a key must begin its line in exactly that case, so interval and VELOCITY
  // set nothing.
  const std::vector<row> rows = {
      {"lone CRs", "[Train]\rInterval=60\rVelocity=50\rAcceleration=1\r[Railway]\r0\r", true, true,
       true},
      {"no section line", "Interval=60\nVelocity=50\nAcceleration=1\n", true, true, true},
      {"no section line, keys in another case", "interval=60\nVELOCITY=50\n", false, false, false},
      {"keys in a description before a section", "Interval=60\n[Railway]\n0\n", false, false,
       false},
      // The simulator reads Structure.Interval there, which sets nothing.
      {"keys in [Object]", "[Object]\nInterval=60\nVelocity=50\n", false, false, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    route_survey survey = survey_of(r.route, route_syntax::rw);
    EXPECT_EQ(survey.interval, r.interval);
    EXPECT_EQ(survey.speed, r.speed);
    EXPECT_EQ(survey.acceleration, r.acceleration);
    // Each Interval here has one value, so one train ahead exactly where an interval is found.
    EXPECT_EQ(survey.trains_ahead, r.interval ? 1u : 0u);
  }
}

TEST(RouteSurvey, FindsCommandsAnywhereInLongLinesAndPositionsAnywhereInQuietOnes) {
  // Lines long and short, the command at every place in them, behind track commands that
  // matter to nothing but their positions.
  for (std::size_t pad = 0; pad < 40; ++pad) {
    SCOPED_TRACE(pad);
    std::string lookalike;
    for (std::size_t i = 0; i < pad; ++i) lookalike += "thin"[i % 4];
    for (const char* command : {".PreTrain 08.00", ".pretrain(08.00)", "$Include(x.csv)"}) {
      const std::string route = "With Track\r\n100,.Rail " + std::string(pad, '1') +
                                ",200,.Rail 2\r\n.Rail " + lookalike + "\r\n.Rail 3," +
                                std::string(pad, ' ') + lookalike + "," + command + "\r\n";
      route_survey survey = survey_of(route, route_syntax::csv);
      // No files are served, so the include only shows up as missing.
      if (command[0] == '$') {
        EXPECT_EQ(survey.missing_includes, std::vector<std::string>{"x.csv"});
        continue;
      }
      ASSERT_EQ(survey.pretrain.size(), 1u);
      EXPECT_EQ(survey.pretrain[0].position, 200.0);
    }
  }
  const std::string rw =
      "[Railway]\r\n100@rail(1)@200@rail(2)\r\n" + std::string(30, ' ') + "@pretrain(08.00)\r\n";
  route_survey survey = survey_of(rw, route_syntax::rw);
  ASSERT_EQ(survey.pretrain.size(), 1u);
  EXPECT_EQ(survey.pretrain[0].position, 200.0);
}

TEST(RouteSurvey, TakesTheLastPositionOfTheLinesWithoutCommands) {
  // The lines between commands count only by the last track position among them, which
  // the station after them is placed at; read whole or a byte at a time, the route gives
  // the same survey.
  struct row {
    const char* name;
    std::string route;
    route_syntax syntax;
    double station;  // where the one station stands
  };
  const auto rw = route_syntax::rw;
  const auto csv = route_syntax::csv;
  const std::string quiet(3000, '.');  // a line longer than a vector's width
  // The RW comma row expects 100 because "200,rail(1)" is no position. The Unicode-blank row
  // expects the station after the blank to be read at 150.
  const std::vector<row> rows = {
      {"csv: the last line's", "With Track\r\n100,.Rail 1\r\n200,.Rail 2\r\n.Sta A;08.00\r\n", csv,
       200},
      {"csv: a line before lines without one",
       "With Track\r\n100,.Rail 1\r\n300\r\n.Rail 2\r\n\r\n" + quiet +
           "\r\n.Wall 1,.Dike 2\r\n.Sta A;08.00\r\n",
       csv, 300},
      {"csv: after a separator", "With Track\r\n100,.Rail 1,400,.Rail 2\r\n.Rail 3\n.Sta A;08.00\n",
       csv, 400},
      {"csv: LF and CR line ends", "With Track\n100\r200\r.Rail 1\n.Sta A;08.00\n", csv, 200},
      {"csv: a position read with the units before a change",
       "With Track\r\n100\r\n0:20,.Rail 1\r\nOptions.UnitOfLength 1000;20\r\n.Sta A;08.00\r\n", csv,
       100 * 20},
      {"csv: none", "With Track\r\n.Rail 1\r\n" + quiet + "\r\n.Sta A;08.00\r\n", csv, 0},
      {"rw: the line before", "[Railway]\r\n100@rail(1)\r\n250\r\n@rail(2)\r\n@sta(A,08.00)\r\n",
       rw, 250},
      {"rw: after a separator",
       "[Railway]\r\n100@rail(1)@350@rail(2)\r\n" + quiet + "\r\nrail(3)\r\n@sta(A,08.00)\r\n", rw,
       350},
      {"rw: a comment after the position",
       "[Railway]\r\n100@rail(1)\r\n250 ; bridge\r\n" + quiet + "\r\n@sta(A,08.00)\r\n", rw, 250},
      {"rw: a comma is no separator", "[Railway]\r\n100\r\n200,rail(1)\r\n@sta(A,08.00)\r\n", rw,
       100},
      // Lines of objects are passed over whole: what is in a comment is no position, and a
      // position cut by a comment without a blank still is one.
      {"rw: a position in a comment", "[Railway]\r\n100@rail(1) ; @300\r\n@sta(A,08.00)\r\n", rw,
       100},
      {"rw: a comment right after the position", "[Railway]\r\n250;x@rail(1)\r\n@sta(A,08.00)\r\n",
       rw, 250},
      {"rw: a station after a Unicode blank",
       "[Railway]\r\n150@freeobj(0,1)@\xE3\x80\x80sta(A,08.00)\r\n", rw, 150},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    route_survey whole = survey_of(r.route, r.syntax);
    ASSERT_EQ(whole.stations.size(), 1u);
    EXPECT_EQ(whole.stations[0].position, r.station);
    // The 1 makes the stream hand out one byte per read. This checks that lines split across
    // reads, the 3000-byte quiet line among them, give the same survey.
    memory_source bytes(r.route, 1);
    included_files none;
    result<route_survey> by_bytes = survey_route(bytes, "r", r.syntax, none.opener());
    ASSERT_TRUE(by_bytes.ok());
    // route_survey's defaulted == compares every field, sites and left places included.
    EXPECT_EQ(*by_bytes, whole);
  }
}

}  // namespace
}  // namespace trackdice
