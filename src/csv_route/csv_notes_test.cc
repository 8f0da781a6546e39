/*
 * Checks the notes after a CSV run from end to end. notes_of surveys a route held in memory, moves
 * its train ahead, plans and runs the copy, and joins the notes with CR LF, dropping the note on
 * the values drawn. Each row compares the whole text, so the wording, order and count of the notes
 * all matter.
 */
#include "csv_route/csv_notes.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/memory_stream.h"

namespace trackdice {
namespace {

const traffic_parameters kValues{68, 11, 272};

// The notes after a run on route, named so, as they are printed, but the one on the values
// drawn, which is the same for every route that runs a train ahead.
std::string notes_of(const std::string& route, const std::string& name = "r.csv") {
  // Every $Include fails as a missing file, so only the route text itself is looked at.
  include_opener none = [](const std::string&, const std::string&,
                           std::string&) -> result<std::unique_ptr<byte_source>> {
    return std::make_error_code(std::errc::no_such_file_or_directory);
  };
  memory_source look(route);
  run_summary run;
  run.route_name = name;
  run.output_name = run.output_file = "random.csv";
  run.values = kValues;
  // The survey result is dereferenced unchecked, so every route given here must survey without
  // error.
  run.survey = *survey_route(look, name, route_syntax::csv, none);
  run.moved = move_pretrain(run.survey, kValues.interval);
  const copy_edits edits = plan_copy(run.survey, route_syntax::csv, kValues, run.plan, run.moved);
  memory_source source(route);
  memory_sink sink;
  const copy_done done = *copy_route(source, text_encoding::bytes, sink, edits.edits);
  std::vector<std::string> notes;
  add_csv_notes(notes, run, edits, done);
  std::string text;
  for (const std::string& note : notes) {
    // The notes on drawn values begin with this text and are the same for every route with a train
    // ahead, so they are dropped to keep each row short.
    if (!note.starts_with("note: the train ahead in")) text += note + "\r\n";
  }
  return text;
}

TEST(CsvNotes, TellWhatTheRouteLacksAndHolds) {
  struct row {
    std::string route;
    std::string notes;
  };
  // All three commands give no note. Two interval values (300;600) give two missing-command notes
  // and the note on trains ahead. A scripted PreTrain suppresses the missing-command notes and
  // leaves only the $If note. .RunInterval under With Route gives the spelled-out note.
  const std::vector<row> rows = {
      {"Train.Interval 300\r\nTrain.Velocity 80\r\nTrain.Acceleration 1\r\n", ""},
      {"Train.Interval 300;600\r\n",
       "note: \"r.csv\" has no Train.Velocity command, so the train type you chose changes "
       "nothing in random.csv.\r\n"
       "note: \"r.csv\" has no Train.Acceleration command, so the acceleration you chose "
       "changes nothing in random.csv.\r\n"
       "note: \"r.csv\" ran 2 trains ahead; random.csv runs one ahead, at the lead you chose.\r\n"},
      {"With Track\r\n.PreTrain 09.0300\r\nTrain.Velocity 1,"
       "Train.Acceleration 1\r\n$If(1),$EndIf\r\n",
       "note: \"r.csv\" chooses some of its commands with $If, so random.csv may not apply "
       "every value you chose.\r\n"},
      {"With Route\r\n.RunInterval 600\r\nTrain.Velocity 1,Train.Acceleration 1\r\n",
       "note: \"r.csv\" sets its interval with .RunInterval under With Route, which OpenBVE no "
       "longer reads: random.csv writes it whole, as Route.RunInterval, so that its train ahead "
       "runs.\r\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.route);
    EXPECT_EQ(notes_of(r.route), r.notes);
  }
}

TEST(CsvNotes, TellTheLineOfEachExpressionLeft) {
  std::string route = "With Train\r\n.Folder x\n";
  for (int i = 0; i < 7; ++i) route += "0,.Interval $Sub(" + std::to_string(i) + ")\r\n";
  // The values are written again at the end, where they win over the directives.
  std::string expected =
      "note: \"r.csv\" has no Train.Acceleration command, so the acceleration you chose "
      "changes nothing in random.csv.\r\n"
      "note: \"r.csv\" sets its train ahead in files it takes in, or with directives: "
      "random.csv sets your values again at its end, so that they win.\r\n";
  for (int i = 0; i < 5; ++i) {
    expected += "note: \"r.csv\" line " + std::to_string(i + 3) +
                " was left unchanged, since its value is made by a directive other than $Rnd: "
                ".Interval $Sub(" +
                std::to_string(i) + ")\r\n";
  }
  expected += "note: 2 more such lines were left unchanged.\r\n";
  EXPECT_EQ(notes_of(route), expected);
}

TEST(CsvNotes, ShowControlBytesEscaped) {
  const std::string route =
      "Train.Velocity 1,Train.Acceleration 1\r\nTrain.Interval $Sub(\x1B[2J)\r\n";
  // Both the BEL in the route name and the ESC inside the left line come out as \x escapes, so the
  // printed notes hold no raw control bytes.
  EXPECT_EQ(notes_of(route, "r\x07.csv"),
            "note: \"r\\x07.csv\" sets its train ahead in files it takes in, or with "
            "directives: random.csv sets your values again at its end, so that they win.\r\n"
            "note: \"r\\x07.csv\" line 2 was left unchanged, since its value is made by a "
            "directive other than $Rnd: Train.Interval $Sub(\\x1B[2J)\r\n");
}

}  // namespace
}  // namespace trackdice
