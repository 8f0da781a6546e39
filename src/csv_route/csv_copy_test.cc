// The copy of a CSV route as a run makes it: the look before the questions finds every
// command that sets the train ahead, the plan writes the values there, and the copy applies
// the edits.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "route_copy/route_copy.h"
#include "route_reading/route_survey.h"
#include "route_reading/train_plan.h"
#include "testing/memory_stream.h"

namespace trackdice {
namespace {

const traffic_parameters kWritten{68, 11, 272};

// Read sizes that put the edges of reads inside names, arguments and CR LF pairs.
const std::vector<std::size_t> kBlockSizes = {1, 2, 3, 7, 13, 64, std::size_t{1} << 20};

// What the notes after a run are made of: what the copy wrote, and what the look found.
struct csv_found {
  key_set replaced{};
  key_set keys_made{};
  bool pretrain = false;
  bool conditions = false;
  std::vector<left_place> left;
  std::size_t left_count = 0;
  bool operator==(const csv_found&) const = default;
};

csv_found rewrite(const std::string& route, std::string& written, std::size_t block_size) {
  include_opener none = [](const std::string&, const std::string&,
                           std::string&) -> result<std::unique_ptr<byte_source>> {
    return std::make_error_code(std::errc::no_such_file_or_directory);
  };
  memory_source look(route, block_size);
  result<route_survey> survey = survey_route(look, "r.csv", route_syntax::csv, none);
  EXPECT_TRUE(survey.ok());
  const copy_edits edits =
      plan_copy(*survey, route_syntax::csv, kWritten, train_plan::keep, pretrain_move{});
  memory_source source(route, block_size);
  memory_sink sink;
  result<copy_done, copy_failure> copied =
      copy_route(source, text_encoding::bytes, sink, edits.edits, edits.last_lines);
  EXPECT_TRUE(copied.ok());
  written = sink.text();
  return {copied->values_written, survey->keys_made, !survey->pretrain.empty(),
          survey->conditions,     survey->left,      survey->left_count};
}

constexpr std::size_t kVelocity = 0, kAcceleration = 1, kInterval = 2;

TEST(RewriteCsv, ReplacesTheArgumentsOfEverySpelling) {
  struct row {
    std::string route;
    std::string written;
    std::vector<std::size_t> replaced;  // by csv_key
  };
  const std::vector<row> rows = {
      {"Train.Interval 300\r\n", "Train.Interval 272\r\n", {kInterval}},
      {"train.interval 300\n", "train.interval 272\r\n", {kInterval}},
      {"TRAIN.VELOCITY 80\r\n", "TRAIN.VELOCITY 68\r\n", {kVelocity}},
      {"Train.Acceleration 0.5\r\n", "Train.Acceleration 1.1\r\n", {kAcceleration}},
      {"Route.RunInterval 600\r\n", "Route.RunInterval 272\r\n", {kInterval}},
      {"With Train\r\n.Interval 300\r\n.velocity(80)\r\n",
       "With Train\r\n.Interval 272\r\n.velocity(68)\r\n",
       {kInterval, kVelocity}},
      {"with train,,\r\n.interval 300,,\r\n", "with train,,\r\n.interval 272,,\r\n", {kInterval}},
      // Current simulators refuse the dotted form under With Route: it is written whole.
      {"With Route\r\n .RunInterval 600 ,.Gauge 1435\r\n",
       "With Route\r\n Route.RunInterval 272 ,.Gauge 1435\r\n",
       {kInterval}},
      {"Train.Interval(300)\r\n", "Train.Interval(272)\r\n", {kInterval}},
      {"Train.Interval( 300 )\r\n", "Train.Interval( 272 )\r\n", {kInterval}},
      {"Train.Interval(0) 300\r\n", "Train.Interval(0) 272\r\n", {kInterval}},
      {"Train.Interval (0) 300\r\n", "Train.Interval (0) 272\r\n", {kInterval}},
      {"Train.Interval(0) (300)\r\n", "Train.Interval(0) (272)\r\n", {kInterval}},
      {"Train.Interval   300   \r\n", "Train.Interval   272   \r\n", {kInterval}},
      {"Train.Interval\t300\r\n", "Train.Interval\t272\r\n", {kInterval}},
      {"Train.Interval 300; 600; -60\r\n", "Train.Interval 272\r\n", {kInterval}},
      {"0,Train.Interval 300,Train.Velocity 80\r\n",
       "0,Train.Interval 272,Train.Velocity 68\r\n",
       {kInterval, kVelocity}},
      // A comma inside parentheses does not end the expression.
      {"Train.Interval(300,600),Train.Velocity 1\r\n",
       "Train.Interval(272),Train.Velocity 68\r\n",
       {kInterval, kVelocity}},
      {"Track.FreeObj(0,1) 2,Train.Velocity 1\r\n",
       "Track.FreeObj(0,1) 2,Train.Velocity 68\r\n",
       {kVelocity}},
      {"Train.Interval $Rnd(100;200)\r\n", "Train.Interval 272\r\n", {kInterval}},
      // Comments, and the expression after one.
      {";Train.Interval 300\r\n", ";Train.Interval 300\r\n", {}},
      {"; Train.Interval 300, Train.Velocity 80\r\n",
       "; Train.Interval 300, Train.Velocity 68\r\n",
       {kVelocity}},
      {"  ;.Interval 300\r\n", "  ;.Interval 300\r\n", {}},
      // Not the commands: other With, other names, no arguments.
      {"With Route\r\n.Interval 300\r\n", "With Route\r\n.Interval 300\r\n", {}},
      {"With Train\r\n.RunInterval 300\r\n", "With Train\r\n.RunInterval 300\r\n", {}},
      {".Interval 300\r\n", ".Interval 300\r\n", {}},
      {"Train.Intervals 300\r\n", "Train.Intervals 300\r\n", {}},
      {"Train.Interval\r\n", "Train.Interval\r\n", {}},
      {"Train.Interval()\r\n", "Train.Interval()\r\n", {}},
      // The simulator joins one space after "Train.", not two.
      {"Train.  Interval 300\r\n", "Train.  Interval 300\r\n", {}},
      {"Train.Folder Interval 300\r\n", "Train.Folder Interval 300\r\n", {}},
      {"Route.Comment Train.Interval 300\r\n", "Route.Comment Train.Interval 300\r\n", {}},
      // A lone CR ends a line for the simulator, and for the copy: CR LF, as every line end.
      {"Train.Interval 300\rTrain.Velocity 80\r\n",
       "Train.Interval 272\r\nTrain.Velocity 68\r\n",
       {kInterval, kVelocity}},
      // The UTF-8 byte-order mark is not part of the first name; a second one is (the
      // simulator reads no interval there).
      {"\xEF\xBB\xBFTrain.Interval 300\n", "\xEF\xBB\xBFTrain.Interval 272\r\n", {kInterval}},
      {"\xEF\xBB\xBF\xEF\xBB\xBFTrain.Interval 300\n",
       "\xEF\xBB\xBF\xEF\xBB\xBFTrain.Interval 300\r\n",
       {}},
      // Line ends and the end of the text, as the RW rewriter has them.
      {"Train.Interval 300", "Train.Interval 272\r\n", {kInterval}},
      {"Train.Interval 300\x1A"
       "Train.Velocity 1\r\n",
       "Train.Interval 272\r\n",
       {kInterval}},
      {"a\n\x1A junk", "a\r\n\x1A junk\r\n", {}},
      {"a\n\x1A \r\n\x1A", "a\r\n", {}},
      {"a\r", "a\r\n", {}},
      {"", "", {}},
      {"\xE9\x89\x84\xE9\x81\x93,Train.Velocity 80\n",
       "\xE9\x89\x84\xE9\x81\x93,Train.Velocity 68\r\n",
       {kVelocity}},
      // The simulator joins a name split by one space after "Train.", and trims Unicode
      // blanks (U+3000, U+00A0) as it trims ASCII ones.
      {"Train. Interval 300\r\n", "Train. Interval 272\r\n", {kInterval}},
      {"train. velocity(80)\r\n", "train. velocity(68)\r\n", {kVelocity}},
      {"\xE3\x80\x80Train.Interval 300\r\n", "\xE3\x80\x80Train.Interval 272\r\n", {kInterval}},
      {"Train.Interval\xC2\xA0"
       "300\xC2\xA0\r\n",
       "Train.Interval\xC2\xA0"
       "272\xC2\xA0\r\n",
       {kInterval}},
  };
  for (const row& r : rows) {
    for (std::size_t block_size : kBlockSizes) {
      SCOPED_TRACE(testing::Message() << r.route << " in blocks of " << block_size);
      std::string written;
      csv_found copied = rewrite(r.route, written, block_size);
      EXPECT_EQ(written, r.written);
      key_set replaced{};
      for (std::size_t k : r.replaced) replaced[k] = true;
      EXPECT_EQ(copied.replaced, replaced);
      EXPECT_TRUE(copied.left.empty());
    }
  }
}

TEST(RewriteCsv, FindsWhatTheNotesTell) {
  struct row {
    std::string route;
    csv_found found;
  };
  auto left = [](std::uint64_t line, left_reason reason, std::string text) {
    return left_place{line, reason, train_key::interval, false, std::move(text)};
  };
  std::vector<row> rows;
  rows.push_back({"Train.Interval 300;600;900\r\n", {}});
  rows.back().found.replaced[kInterval] = true;
  rows.push_back({"With Track\r\n.PreTrain 09.0300\r\n", {}});
  rows.back().found.pretrain = true;
  rows.push_back({"$Include(a.csv)\r\n", {}});
  rows.push_back({"$If($Rnd(0;1)),Train.Velocity 80,$EndIf()\r\n", {}});
  rows.back().found.conditions = true;
  rows.back().found.replaced[kVelocity] = true;
  // Values and names that only the simulator's preprocessor knows.
  rows.push_back({"$Sub(0) = 300\r\nTrain.Interval $Sub(0) \r\n", {}});
  rows.back().found.left = {left(2, left_reason::unknown_value, "Train.Interval $Sub(0)")};
  rows.back().found.left_count = 1;
  rows.back().found.keys_made[kInterval] = true;
  rows.push_back({"$Sub(1) 300\r\n", {}});
  rows.back().found.left = {left(1, left_reason::unknown_name, "$Sub(1) 300")};
  rows.back().found.left_count = 1;
  rows.push_back({"Train.$Chr(73)nterval 300\r\n", {}});
  rows.back().found.left = {left(1, left_reason::unknown_name, "Train.$Chr(73)nterval 300")};
  rows.back().found.left_count = 1;
  rows.push_back({"With $Sub(2)\r\n.Interval 300,.Folder x\r\n", {}});
  rows.back().found.left = {left(2, left_reason::unknown_name, ".Interval 300")};
  rows.back().found.left_count = 1;
  // A long expression is read as far as kLineKept, and a key cut there is left.
  rows.push_back({"Train.Interval " + std::string(5000, '1') + "\r\n", {}});
  rows.back().found.replaced[kInterval] = true;
  rows.push_back({"Train.Interval " + std::string(kLineKept, '1') + "\r\n", {}});
  rows.back().found.left = {
      left(1, left_reason::too_long, "Train.Interval " + std::string(45, '1') + "...")};
  rows.back().found.left_count = 1;
  rows.push_back({std::string(7, '$') + "\r\n", {}});
  rows.back().found.left = {left(1, left_reason::unknown_name, std::string(7, '$'))};
  rows.back().found.left_count = 1;
  for (const row& r : rows) {
    for (std::size_t block_size : kBlockSizes) {
      SCOPED_TRACE(testing::Message() << r.route.substr(0, 40) << " in blocks of " << block_size);
      std::string written;
      csv_found copied = rewrite(r.route, written, block_size);
      EXPECT_EQ(copied, r.found);
      // What is left stays as it is; the values may be written again after it.
      if (r.found.left_count > 0) {
        EXPECT_TRUE(written.starts_with(r.route)) << written;
      }
    }
  }
}

TEST(RewriteCsv, KeepsTheFirstLeftExpressionsAndCountsTheRest) {
  std::string route;
  for (int i = 0; i < 8; ++i) route += "Train.Interval $Sub(0)\r\n";
  std::string written;
  csv_found copied = rewrite(route, written, 5);
  ASSERT_EQ(copied.left.size(), kLeftKept);
  EXPECT_EQ(copied.left_count, 8u);
  EXPECT_EQ(copied.left[4].line, 5u);
}

TEST(RewriteCsv, MakesTheEditsWhereThePlanPutsThem) {
  // The times at the lines and columns where the look found them, a long line's too.
  const std::string long_line = "500,Track.PreTrain 9.5900;" + std::string(5000, 'x');
  const std::string route =
      "With Track\n100,.PreTrain 09.0300,.Rail 1;2\r\n200,Track.PreTrain(9.05)\n" + long_line +
      "\n";
  const std::vector<line_edit> edits = {
      {2, 14, 7, "08.5830", false, std::nullopt},
      {3, 19, 4, "09.00", false, std::nullopt},
      {4, 19, 6, "10.0000", false, std::nullopt},
  };
  for (std::size_t block_size : kBlockSizes) {
    SCOPED_TRACE(block_size);
    memory_source source(route, block_size);
    memory_sink sink;
    result<copy_done, copy_failure> copied = copy_route(source, text_encoding::bytes, sink, edits);
    ASSERT_TRUE(copied.ok());
    EXPECT_EQ(copied->edits_made, 3u);
    const std::string& written = sink.text();
    EXPECT_EQ(written,
              "With Track\r\n100,.PreTrain 08.5830,.Rail 1;2\r\n200,Track.PreTrain(09.00)\r\n"
              "500,Track.PreTrain 10.0000;" +
                  std::string(5000, 'x') + "\r\n");
  }
}

TEST(RewriteCsv, ReportsFailedReadsAndWrites) {
  const std::string route = "Train.Interval 300\r\n" + std::string(1000, 'x') + "\r\n";
  {
    memory_source source(route, 64, 100, errno_code(EIO));
    memory_sink sink;
    const std::vector<line_edit> edits = {{1, 15, 3, "272", false, std::size_t{2}}};
    result<copy_done, copy_failure> copied = copy_route(source, text_encoding::bytes, sink, edits);
    EXPECT_EQ(copied, (copy_failure{true, errno_code(EIO)}));
    EXPECT_EQ(sink.text().substr(0, 20), "Train.Interval 272\r\n");
  }
  {
    memory_source source(route);
    memory_sink sink(10);
    result<copy_done, copy_failure> copied = copy_route(source, text_encoding::bytes, sink, {});
    EXPECT_EQ(copied, (copy_failure{false, errno_code(ENOSPC)}));
  }
}

}  // namespace
}  // namespace trackdice
