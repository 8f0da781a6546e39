#include "csv_route/csv_notes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "testing/memory_stream.h"

namespace trackdice {
namespace {

const traffic_parameters kValues{68, 11, 272};

csv_route_findings findings_of(const std::string& route) {
  memory_source source(route);
  memory_sink sink;
  return *rewrite_csv_route(source, text_encoding::bytes, sink, {kValues, {}, {}});
}

TEST(CsvNotes, TellWhatTheRouteLacksAndHolds) {
  struct row {
    std::string route;
    std::string notes;
  };
  const std::vector<row> rows = {
      {"Train.Interval 300\r\nTrain.Velocity 80\r\nTrain.Acceleration 1\r\n", ""},
      {"Train.Interval 300;600\r\n",
       "note: \"r.csv\" has no Train.Velocity command, so the train type you chose changes "
       "nothing in random.csv.\r\n"
       "note: \"r.csv\" has no Train.Acceleration command, so the acceleration you chose "
       "changes nothing in random.csv.\r\n"},
      {"$Include(x.csv)\r\nWith Track\r\n.PreTrain 09.0300\r\nTrain.Velocity 1,"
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
    std::ostringstream notes;
    write_csv_route_notes(notes, "r.csv", findings_of(r.route), {});
    EXPECT_EQ(notes.str(), r.notes);
  }
}

TEST(CsvNotes, TellTheLineOfEachExpressionLeft) {
  std::string route = "With Train\r\n.Folder x\n";
  for (int i = 0; i < 7; ++i) route += "0,.Interval $Sub(" + std::to_string(i) + ")\r\n";
  std::ostringstream notes;
  write_left_notes(notes, "r.csv", findings_of(route));
  std::string expected;
  for (int i = 0; i < 5; ++i) {
    expected += "note: \"r.csv\" line " + std::to_string(i + 3) +
                " was left unchanged, since its value is made by a directive other than $Rnd: "
                ".Interval $Sub(" +
                std::to_string(i) + ")\r\n";
  }
  expected += "note: 2 more such lines were left unchanged.\r\n";
  EXPECT_EQ(notes.str(), expected);
}

TEST(CsvNotes, ShowControlBytesEscaped) {
  const std::string route = "Train.Interval $Sub(\x1B[2J)\r\n";
  std::ostringstream notes;
  write_left_notes(notes, "r\x07.csv", findings_of(route));
  EXPECT_EQ(notes.str(),
            "note: \"r\\x07.csv\" line 1 was left unchanged, since its value is made by a "
            "directive other than $Rnd: Train.Interval $Sub(\\x1B[2J)\r\n");
}

}  // namespace
}  // namespace trackdice
