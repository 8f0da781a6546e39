// The copy of an RW route as a run makes it: the look before the questions finds every
// place it changes, the plan writes the values there, and the copy applies the edits.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "io/utf8_source.h"
#include "route_copy/route_copy.h"
#include "route_reading/route_survey.h"
#include "route_reading/train_plan.h"
#include "testing/memory_stream.h"
#include "testing/rw_oracle.h"
#include "testing/utf16_text.h"

namespace trackdice {
namespace {

using namespace std::string_literals;

// The drawn values every copy writes unless a test passes its own. The tables show them as
// Velocity=68, Acceleration=1.1 (eleven tenths) and Interval=272.
const traffic_parameters kValues{68, 11, 272};

// Read sizes that put the edges of reads inside keys, line ends and CR LF pairs.
constexpr std::size_t kWhole = std::size_t{1} << 20;
// The 1, 2 and 3 byte reads split CR LF pairs and key names at every byte. 7 and 13 fall out of
// step with line lengths. kWhole is far longer than any table route, so each of those is read in
// one block.
const std::vector<std::size_t> kBlockSizes = {1, 2, 3, 7, 13, 64, kWhole};

// No test route's includes can be opened: any include open fails with no_such_file_or_directory. A
// look therefore sees only the text given.
include_opener no_includes() {
  return [](const std::string&, const std::string&,
            std::string&) -> result<std::unique_ptr<byte_source>> {
    return std::make_error_code(std::errc::no_such_file_or_directory);
  };
}

// What one copy leaves for the checks: the written text, the look's findings, the planned edits
// and the copy's own report of what it wrote.
struct copied_route {
  std::string written;
  route_survey survey;
  copy_edits edits;
  copy_done done;
};

// The look at a route as a run has it, in its encoding.
route_survey look_at(const std::string& route, std::size_t block_size, reading_way way,
                     text_encoding& encoding) {
  // The look reads through a utf8_source that refuses bad UTF-16 and keeps a UTF-8 mark. Line
  // numbers in the survey therefore count lines of the decoded text.
  memory_source source(route, block_size);
  utf8_source text(source, utf16_faults::refused, utf8_mark::kept);
  result<route_survey> survey = survey_route(text, "r.rw", route_syntax::rw, no_includes(), way);
  // A failed look is recorded as a test failure. An empty survey is still returned, so the copy
  // that follows plans from nothing rather than stopping the test.
  EXPECT_TRUE(survey.ok());
  // Set whether or not the look succeeded. The caller hands this encoding to copy_route, so the
  // copy decodes and re-encodes the route the same way the look read it.
  encoding = text.encoding();
  return survey.ok() ? *survey : route_survey{};
}

// The copy of a route as a run makes it, the route read block_size bytes at a time; plan
// from the look where none is given: a train ahead added where none runs, when add is set.
result<copied_route, copy_failure> copy_as_run(const std::string& route, std::size_t block_size,
                                               reading_way way = reading_way::list,
                                               bool add = false,
                                               const traffic_parameters& values = kValues) {
  copied_route copied;
  text_encoding encoding = text_encoding::bytes;
  copied.survey = look_at(route, block_size, way, encoding);
  // The addition is planned only when asked and when the look found no interval. In the addition
  // table, "[Train]\r\nInterval=300" gets keep and nothing is added, while a route with only a
  // Velocity line gets add.
  const train_plan plan = add && !copied.survey.interval ? train_plan::add : train_plan::keep;
  const pretrain_move moved = move_pretrain(copied.survey, values.interval);
  copied.edits = plan_copy(copied.survey, route_syntax::rw, values, plan, moved);
  // A second source over the same bytes, because the look has already read the first one to its
  // end. The copy starts again from the route's first byte with the same block size.
  memory_source source(route, block_size);
  memory_sink sink;
  copied.done =
      TRY(copy_route(source, encoding, sink, copied.edits.edits, copied.edits.last_lines));
  copied.written = sink.text();
  return copied;
}

// An empty string stands for a failed copy, next to the EXPECT that reports it. A table row that
// expects "" is therefore only told apart by that failure.
std::string rewritten(const std::string& route, std::size_t block_size,
                      const traffic_parameters& values = kValues) {
  result<copied_route, copy_failure> copied =
      copy_as_run(route, block_size, reading_way::list, false, values);
  EXPECT_TRUE(copied.ok());
  return copied.ok() ? copied->written : "";
}

// Each row is a single line. The expectations show the order of the rules: an exact case-sensitive
// start with a key wins, a longer word starting with a key is cut to the key, and a leading blank
// or another case leaves the line alone.
TEST(RewriteLine, AppliesTheFirstRuleThatMatches) {
  struct row {
    const char* line;
    const char* written;
  };
  const std::vector<row> rows = {
      {"Velocity=40", "Velocity=68"},
      {"Velocity", "Velocity=68"},
      {"VelocityLimit=10", "Velocity=68"},
      {"Velocity = 40 ; old", "Velocity=68"},
      {"velocity=40", "velocity=40"},
      {" Velocity=40", " Velocity=40"},
      {"Acceleration=0.5", "Acceleration=1.1"},
      {"Interval=300, 600", "Interval=272"},
      {"Interva", "Interva"},
      {"Rail(0)=3", "Rail(0)=3"},
      {"", ""},
  };
  // Every row runs at every block size, so a key split across reads must give the same line as one
  // read whole.
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    for (std::size_t block_size : kBlockSizes) {
      SCOPED_TRACE(block_size);
      // CR LF is added on both sides so each row is a complete line. The rows then test the key
      // rules alone, not the handling of a missing last line end.
      EXPECT_EQ(rewritten(r.line + "\r\n"s, block_size), r.written + "\r\n"s);
    }
  }
}

// Tenths from 5 to 11 are written with one decimal, so 10 gives "1.0", not "1". The velocity 60
// and interval 100 passed here never show, because the route has only an acceleration line.
TEST(RewriteLine, WritesTheAccelerationInTenths) {
  struct row {
    int tenths;
    const char* written;
  };
  const std::vector<row> rows = {
      {5, "Acceleration=0.5"},  {6, "Acceleration=0.6"}, {7, "Acceleration=0.7"},
      {8, "Acceleration=0.8"},  {9, "Acceleration=0.9"}, {10, "Acceleration=1.0"},
      {11, "Acceleration=1.1"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.tenths);
    // A new traffic_parameters replaces kValues for this call only. The route's old value 3 is
    // dropped, whatever its form.
    EXPECT_EQ(rewritten("Acceleration=3\r\n", kWhole, {60, r.tenths, 100}), r.written + "\r\n"s);
  }
}

// Every line end the copy writes is CR LF: lone LF and lone CR are both turned into it. A last
// line without an end gains one, and the empty route stays empty.
TEST(RewriteStream, AppliesTheLineRulesAtEveryBlockSize) {
  struct row {
    const char* name;
    std::string route;
    std::string written;
  };
  const std::vector<row> rows = {
      {"empty route", "", ""},
      {"no keys, crlf", "[Train]\r\nFile=x\r\n", "[Train]\r\nFile=x\r\n"},
      {"no keys, lf", "[Train]\nFile=x\n", "[Train]\r\nFile=x\r\n"},
      {"the three keys", "[Train]\r\nVelocity=40\r\nAcceleration=0.5\r\nInterval=300\r\n",
       "[Train]\r\nVelocity=68\r\nAcceleration=1.1\r\nInterval=272\r\n"},
      {"keys with lf ends", "Velocity=40\nInterval=9\n", "Velocity=68\r\nInterval=272\r\n"},
      {"same value for repeated keys", "Interval=1\r\nx\r\nInterval=2\r\n",
       "Interval=272\r\nx\r\nInterval=272\r\n"},
      {"longer key and blanks dropped", "VelocityLimit = 10 \r\n", "Velocity=68\r\n"},
      {"bare key", "Velocity\r\n", "Velocity=68\r\n"},
      {"case and leading blank kept", "velocity=1\r\n Velocity=1\r\n",
       "velocity=1\r\n Velocity=1\r\n"},
      {"key cut short", "Velo\r\nAccel\nInter", "Velo\r\nAccel\r\nInter\r\n"},
      {"letters that start a key", "Vx\r\nAa\r\nI\r\n", "Vx\r\nAa\r\nI\r\n"},
      {"last line without a line end", "a\r\nb", "a\r\nb\r\n"},
      {"last key line without a line end", "a\r\nVelocity=4", "a\r\nVelocity=68\r\n"},
      {"a lone cr ends a line", "a\rb\r\n", "a\r\nb\r\n"},
      {"cr at the very end", "a\r", "a\r\n"},
      {"cr cr lf", "a\r\r\n", "a\r\n\r\n"},
      {"lone crs end key lines", "[Train]\rInterval=60\rVelocity=50\rAcceleration=1\r",
       "[Train]\r\nInterval=272\r\nVelocity=68\r\nAcceleration=1.1\r\n"},
      {"key line with a lone cr inside", "Velocity\r=1\r\n", "Velocity=68\r\n=1\r\n"},
      {"blank lines", "\n\r\n\n", "\r\n\r\n\r\n"},
      {"nul inside a line", "a\0b\r\nVelocity=\0\r\n"s, "a\0b\r\nVelocity=68\r\n"s},
      // Text after a Ctrl-Z is read on, the Ctrl-Z a byte of its line; one that only ends
      // the route ends it.
      {"text after a ctrl-z is copied",
       "a\r\n\x1A"
       "Velocity=1\r\n",
       "a\r\n\x1A"
       "Velocity=1\r\n"},
      {"ctrl-z inside a line",
       "a\x1A"
       "b\r\n",
       "a\x1A"
       "b\r\n"},
      {"ctrl-z inside a key",
       "Velo\x1A"
       "city\r\n",
       "Velo\x1A"
       "city\r\n"},
      {"key lines after a ctrl-z", "a\x1A\nInterval=1\n", "a\x1A\r\nInterval=272\r\n"},
      {"ctrl-z after a key", "Interval\x1A", "Interval=272\r\n"},
      {"ctrl-z first",
       "\x1A"
       "a\r\n",
       "\x1A"
       "a\r\n"},
      {"ctrl-z then blanks and line ends ends the route", "a\r\n\x1A \r\n\t\x1A\n", "a\r\n"},
      {"key then non-key letter then lf", "Vel\n", "Vel\r\n"},
      {"shift-jis bytes", "; \x83\x65\x83\x58\x83\x67\r\n", "; \x83\x65\x83\x58\x83\x67\r\n"},
  };
  // Each route is checked at every size in kBlockSizes, so a CR at the end of one read and an LF
  // at the start of the next must still count as one line end.
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    for (std::size_t block_size : kBlockSizes) {
      SCOPED_TRACE(block_size);
      EXPECT_EQ(rewritten(r.route, block_size), r.written);
    }
  }
}

// "Velocity" followed by 100000 letters is treated like "VelocityLimit": the line shrinks to
// Velocity=68. In reads of 7 bytes, that line alone spans more than fourteen thousand reads. The
// unended last line gains CR LF.
TEST(RewriteStream, CopiesALongLineAcrossManyBlocks) {
  std::string line(100000, 'x');
  std::string route = "Velocity" + line + "\r\n" + line + "\n" + line;
  std::string expected = "Velocity=68\r\n" + line + "\r\n" + line + "\r\n";
  for (std::size_t block_size : {std::size_t{7}, std::size_t{4096}}) {
    SCOPED_TRACE(block_size);
    EXPECT_EQ(rewritten(route, block_size), expected);
  }
}

// The route's lines as plainly as it can be done: the whole route in memory, cut at a
// Ctrl-Z that only ends it, split at each CR LF, LF or CR.
std::vector<std::string> plain_lines(const std::string& route) {
  // Lines are cut from text_read's result, so a Ctrl-Z that the rewriter treats as the route's end
  // is not seen here.
  std::string text = text_read(route);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The loop ends once start reaches the end of the text. A final line end therefore adds no empty
  // line, and an empty text gives no lines at all.
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    // A CR directly followed by LF is skipped as one line end, any other CR or LF as one.
    // "a\r\r\n" gives "a" and then "", matching the copy's "a\r\n\r\n".
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// The places noted as left, by line number and key, as the look keeps them.
using numbered_places = std::vector<std::pair<std::uint64_t, std::size_t>>;

numbered_places numbered(const std::vector<left_place>& places) {
  numbered_places numbers;
  for (const left_place& place : places) {
    numbers.emplace_back(place.line, static_cast<std::size_t>(place.key));
  }
  return numbers;
}

// The look keeps only the first kLeftKept look-alikes but counts them all. The expected list is
// cut to the same length, while left_count is checked against the whole list.
void expect_same_findings(const copied_route& copied, const key_set& replaced,
                          const numbered_places& lookalikes) {
  EXPECT_EQ(copied.done.values_written, replaced);
  numbered_places kept = lookalikes;
  kept.resize(std::min(kept.size(), kLeftKept));
  EXPECT_EQ(numbered(copied.survey.left), kept);
  EXPECT_EQ(copied.survey.left_count, lookalikes.size());
}

TEST(RewriteStream, AgreesWithAPlainLineByLineRewrite) {
  // Routes made of the pieces that matter: key letters in both cases, blanks, "=", CR, LF,
  // Ctrl-Z.
  const std::vector<std::string> pieces = {"Velocity",
                                           "Acceleration",
                                           "Interval",
                                           "V",
                                           "Acc",
                                           "Int",
                                           "\r",
                                           "\n",
                                           "\r\n",
                                           "\r\n",
                                           "\r\n",
                                           "x",
                                           "=5",
                                           " ",
                                           "Rail(0)=1;2;3",
                                           "\x1A",
                                           "velocity",
                                           "INTERVAL",
                                           "accel",
                                           "\t",
                                           "=",
                                           "i",
                                           "[Train]\r\n",
                                           "[railway]\n"};
  // A fixed seed makes every trial the same on each run, so a failure printed by SCOPED_TRACE can
  // be rebuilt from its route and block size. CR LF appears three times in the pieces so it is
  // drawn more often than a lone CR or LF.
  std::mt19937 random(12345);
  for (int trial = 0; trial < 3000; ++trial) {
    std::string route;
    // Short routes in tiny reads meet every boundary; long ones in larger reads too.
    bool small = trial % 2 == 0;
    std::size_t count = small ? random() % 12 : random() % 200;
    for (std::size_t i = 0; i < count; ++i) route += pieces[random() % pieces.size()];
    std::size_t block_size = small ? 1 + random() % 9 : 1 + random() % 700;
    SCOPED_TRACE(testing::PrintToString(route) + " in blocks of " + std::to_string(block_size));
    // Both reading ways are compared with rewrite_rw_plainly, each with its keys_as_read flag. The
    // named way must match the plain rewrite that rewrites every [Train] key as the simulator
    // reads it.
    for (bool keys_as_read : {false, true}) {
      SCOPED_TRACE(keys_as_read ? "every key as read" : "the line rules");
      result<copied_route, copy_failure> copied =
          copy_as_run(route, block_size, keys_as_read ? reading_way::named : reading_way::list);
      ASSERT_TRUE(copied.ok());
      rw_oracle_result plain = rewrite_rw_plainly(route, {}, keys_as_read);
      // The written text must match byte for byte before the findings are compared. A mismatch
      // stops this trial with ASSERT_EQ.
      ASSERT_EQ(copied->written, plain.written);
      expect_same_findings(*copied, plain.replaced, plain.lookalikes);
      // After the first failing trial the test returns. Without this, the remaining trials would
      // add up to thousands of reports for what is usually one fault.
      if (HasFailure()) return;
    }
  }
}

TEST(RewriteStream, FindsWhatTheUserShouldBeToldAtEveryBlockSize) {
  struct row {
    const char* name;
    std::string route;
    std::array<bool, 3> replaced;
    numbered_places lookalikes;
  };
  const std::string six_lookalikes =
      "interval=1\n interval=2\nINTERVAL =3\n\tinterval\t=4\n"
      "Interval=5\ninterval=6\ninterval=7\n";
  const std::vector<row> rows = {
      {"all three keys exact",
       "Velocity=1\r\nAcceleration=2\r\nInterval=3\r\n",
       {true, true, true},
       {}},
      {"no interval", "Velocity=1\r\nAcceleration=2\r\n", {true, true, false}, {}},
      {"another case", "[Train]\r\ninterval = 120\r\n", {false, false, false}, {{2, 2}}},
      {"blank before", "x\n Velocity=60\n", {false, false, false}, {{2, 0}}},
      {"upper case", "ACCELERATION=2\n", {false, false, false}, {{1, 1}}},
      {"a key line with blanks around = is exact", "Velocity = 60\n", {true, false, false}, {}},
      {"no = after the key", "interval 120\ninterval\n", {false, false, false}, {}},
      {"a longer word", "intervals=3\nvelocity2=1\n", {false, false, false}, {}},
      {"only the first five kept",
       six_lookalikes,
       {false, false, true},
       {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {6, 2}, {7, 2}}},
      {"a ctrl-z in front of a key hides it", "a\n\x1A interval=1\n", {false, false, false}, {}},
      {"after a ctrl-z with text after it, keys count",
       "a\x1A\ninterval=1\n",
       {false, false, false},
       {{2, 2}}},
      // The simulator reads the train ahead's keys in [Train] only: look-alikes elsewhere
      // are no news, but the line rules apply everywhere, and a section line indented or
      // not is still found.
      {"look-alikes outside [Train] are not noted",
       "[Railway]\r\ninterval=1\r\n velocity=2\r\nVelocity=3\r\n  [train]\r\nINTERVAL=4\r\n",
       {true, false, false},
       {{6, 2}}},
      {"look-alikes after [Train] ends are not noted",
       "[Train]\nvelocity=1\n[Railway]\nvelocity=2\nAcc=1\n[Train]\n acceleration=3\n",
       {false, false, false},
       {{2, 0}, {7, 1}}},
  };
  // The findings, not only the text, must be the same at every block size. A look-alike split
  // across reads must still be noted once, with its own line number.
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    for (std::size_t block_size : kBlockSizes) {
      SCOPED_TRACE(block_size);
      result<copied_route, copy_failure> copied = copy_as_run(r.route, block_size);
      ASSERT_TRUE(copied.ok());
      expect_same_findings(*copied, r.replaced, r.lookalikes);
    }
  }
}

// Named by the user, a route's [Train] keys take the drawn values wherever the simulator
// reads them; from the list, only the lines that begin exactly with a key do, and the others
// are noted.
TEST(RewriteStream, GivesEveryTrainKeyAsReadTheValueWhenAsked) {
  struct row {
    const char* name;
    std::string route;
    // The route copied with keys_as_read, where any [Train] key the simulator reads is rewritten
    // whatever its case, blanks or missing "=".
    std::string named;                 // written with keys_as_read; the list's copy leaves the keys
    std::string from_list;             // empty: the route as it is, with CR LF
    std::array<bool, 3> replaced;      // with keys_as_read
    std::vector<std::uint64_t> noted;  // lines noted as left unchanged, from the list
  };
  const std::vector<row> rows = {
      {"another case and blanks around =",
       "[Train]\r\nvelocity = 65\r\nINTERVAL=240\r\n",
       "[Train]\r\nVelocity=68\r\nInterval=272\r\n",
       "",
       {true, false, true},
       {2, 3}},
      {"blanks before the key and tabs",
       "[train]\n\tAcceleration\t= 0.5\n  interval=90,-60 ; two\n",
       "[train]\r\n\tAcceleration=1.1\r\n  Interval=272\r\n",
       "",
       {false, true, true},
       {2, 3}},
      {"a long line",
       "[Train]\r\nvelocity=" + std::string(70000, '6') + "\r\nx\r\n",
       "[Train]\r\nVelocity=68\r\nx\r\n",
       "",
       {true, false, false},
       {2}},
      {"exact lines as ever",
       "[Train]\r\nVelocity=1\r\n[Railway]\r\nInterval=2\r\n",
       "[Train]\r\nVelocity=68\r\n[Railway]\r\nInterval=272\r\n",
       "[Train]\r\nVelocity=68\r\n[Railway]\r\nInterval=272\r\n",
       {true, false, true},
       {}},
      {"RunInterval in [Route], which the simulator reads as the interval",
       "[Route]\r\n runinterval = 300 ; a comment\r\n[Train]\r\n",
       "[Route]\r\n RunInterval=272\r\n[Train]\r\n",
       "",
       {false, false, true},
       {}},
      // The simulator reads no train ahead's key outside [Train], nor any in the
      // description: neither taken nor noted.
      {"outside [Train]",
       "[Route]\r\ninterval=200\r\n[Railway]\r\nvelocity=1\r\n",
       "[Route]\r\ninterval=200\r\n[Railway]\r\nvelocity=1\r\n",
       "",
       {false, false, false},
       {}},
      {"in the description",
       "interval = 9\r\n[Train]\r\n",
       "interval = 9\r\n[Train]\r\n",
       "",
       {false, false, false},
       {}},
      {"not a key",
       "[Train]\r\nintervals=3\r\n",
       "[Train]\r\nintervals=3\r\n",
       "",
       {false, false, false},
       {}},
      {"a key without =, which the simulator reads all the same",
       "[Train]\r\ninterval 300\r\nvelocity 70\r\n",
       "[Train]\r\nInterval=272\r\nVelocity=68\r\n",
       "",
       {true, false, true},
       {2, 3}},
      {"a command after @, which the line rule keeps",
       "[Train]\r\nInterval=60 @ Velocity=80\r\n",
       "[Train]\r\nInterval=272 @ Velocity=68\r\n",
       "[Train]\r\nInterval=272 @ Velocity=80\r\n",
       {true, false, true},
       {2}},
      {"a Unicode blank in front of a key",
       "[Train]\r\n\xE3\x80\x80Interval=300\r\n",
       "[Train]\r\n\xE3\x80\x80Interval=272\r\n",
       "",
       {false, false, true},
       {2}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string from_list = r.from_list;
    // An empty from_list means the list's copy only changes line ends. The expectation is then
    // rebuilt as each plain line followed by CR LF.
    if (from_list.empty()) {
      for (const std::string& line : plain_lines(r.route)) from_list += line + "\r\n";
    }
    // Two sizes only: 7 bytes splits the 70000-digit velocity and the three-byte ideographic blank
    // across reads, and kWhole reads each route at once.
    for (std::size_t block_size : {std::size_t{7}, kWhole}) {
      SCOPED_TRACE(block_size);
      result<copied_route, copy_failure> named =
          copy_as_run(r.route, block_size, reading_way::named);
      ASSERT_TRUE(named.ok());
      EXPECT_EQ(named->written, r.named);
      EXPECT_EQ(named->done.values_written, r.replaced);
      // The same route copied a second time, from the list, to check that its text and its noted
      // lines differ from the named copy where the table says.
      result<copied_route, copy_failure> listed = copy_as_run(r.route, block_size);
      ASSERT_TRUE(listed.ok());
      EXPECT_EQ(listed->written, from_list);
      std::vector<std::uint64_t> noted;
      // Only line numbers are compared here. Which key each line held is checked by the findings
      // test.
      for (const left_place& place : listed->survey.left) noted.push_back(place.line);
      EXPECT_EQ(noted, r.noted);
    }
  }
}

TEST(RewriteStream, WritesEveryLineOfARouteManyBlocksLong) {
  struct row {
    const char* name;
    std::string line;
    std::string written;
    std::size_t block_size;
  };
  // Lines keep their length, gain a CR, or shrink to the replacement, short or long, in
  // blocks smaller than a write unit and in whole ones.
  const std::vector<row> rows = {
      {"short lf lines", "Rail(1)=0\n", "Rail(1)=0\r\n", 4096},
      {"short crlf lines", "Rail(1)=0\r\n", "Rail(1)=0\r\n", 4096},
      {"key lines", "Velocity=1\r\nRail=2\n", "Velocity=68\r\nRail=2\r\n", 4096},
      {"long lines", std::string(10000, 'x') + "\n", std::string(10000, 'x') + "\r\n", 4096},
      {"crlf lines, whole blocks", "Rail(1)=0\r\n", "Rail(1)=0\r\n", kWhole},
      {"lf lines, whole blocks", "Rail(1)=0\n", "Rail(1)=0\r\n", kWhole},
      {"shrinking key lines, whole blocks", "[Train]\r\nVelocity=1000000000000000000000\r\n",
       "[Train]\r\nVelocity=68\r\n", kWhole},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string route;
    std::string written;
    // Each route is repeated until it is at least three times the larger of its block size and
    // 100000 bytes. For kWhole that is over three megabytes, so even whole reads need several
    // blocks.
    while (route.size() < 3 * std::max<std::size_t>(r.block_size, 100000)) {
      route += r.line;
      written += r.written;
    }
    // The "shrinking key lines" row cuts each repeated 33-byte velocity line to 13 bytes, so the
    // output falls behind the input over many blocks.
    EXPECT_EQ(rewritten(route, r.block_size), written);
  }
}

TEST(RewriteStream, ReportsAFailedWriteWhereverItHappens) {
  std::string route = "[Train]\r\nVelocity=1\r\nRail=2\nlast";
  // A whole copy first gives the edits and the full output length. The loop below then has a disk
  // that fills at every byte before the end.
  result<copied_route, copy_failure> whole = copy_as_run(route, kWhole);
  ASSERT_TRUE(whole.ok());
  for (std::size_t block_size : kBlockSizes) {
    // Every capacity from 0 to one short of the full output gives a write failure, so the failure
    // is met at each byte position and for each block size.
    for (std::size_t capacity = 0; capacity < whole->written.size(); ++capacity) {
      SCOPED_TRACE(std::to_string(block_size) + " bytes a block, disk full after " +
                   std::to_string(capacity));
      memory_source source(route, block_size);
      memory_sink sink(capacity);
      // The first member of copy_failure is false for a failed write, and true for a failed read
      // in the next test. The ENOSPC from the sink must come back unchanged.
      EXPECT_EQ(copy_route(source, text_encoding::bytes, sink, whole->edits.edits),
                (copy_failure{false, errno_code(ENOSPC)}));
    }
  }
}

TEST(RewriteStream, ReportsAFailedRead) {
  // The source is set up to fail with EIO part of the way through. The copy must report that error
  // as a read failure, not turn it into a write failure or a short copy.
  memory_source source("[Train]\r\nVelocity=1\r\n", 4, 8, errno_code(EIO));
  memory_sink sink;
  EXPECT_EQ(copy_route(source, text_encoding::bytes, sink, {}),
            (copy_failure{true, errno_code(EIO)}));
}

}  // namespace
}  // namespace trackdice

namespace trackdice {
namespace {

TEST(RewriteStream, KeepsTheRoutesGravityAtEveryBlockSize) {
  struct row {
    const char* name;
    std::string route;
    std::string written;  // empty: the route as it is, with CR LF line ends
    bool gravity_kept;
  };
  // Written as CR LF so that a kept line appears unchanged in the expected text. In each failing
  // row it becomes the replaced line below, because the acceleration line rule matches its first
  // twelve letters.
  const std::string gravity = "AccelerationDueToGravity=9.8\r\n";
  const std::string replaced = "Acceleration=1.1\r\n";
  const std::vector<row> rows = {
      {"in [Route]", "[Route]\r\n" + gravity, "", true},
      {"lf line ends", "[Route]\n" + gravity, "", true},
      {"section line after a utf-8 mark", "\xEF\xBB\xBF[Route]\r\n" + gravity, "", true},
      {"section in another case, with blanks", "[ rOUTE ]\t\r\n" + gravity, "", true},
      {"section line with a comment", "[Route] ; the line's own\r\n" + gravity, "", true},
      {"section line after blanks", "[Train]\r\n  [Route]\r\n" + gravity, "", true},
      {"name in another case", "[Route]\r\nAccelerationdueTOgravity = 9.8\r\n", "", true},
      {"arguments in parentheses", "[Route]\r\nAccelerationDueToGravity(9.8)\r\n", "", true},
      {"name alone, no line end", "[Route]\r\nAccelerationDueToGravity", "", true},
      {"ctrl-z after the name", "[Route]\r\nAccelerationDueToGravity\x1A",
       "[Route]\r\nAccelerationDueToGravity\r\n", true},
      {"description ended by a directive", "Mine\r\n$Include(a.rw)\r\n [Route]\r\n" + gravity, "",
       true},
      {"description ended by a line that is no section", "[Notes] on it\r\n [Route]\r\n" + gravity,
       "", true},
      {"in [Train]", "[Train]\r\n" + gravity, "[Train]\r\n" + replaced, false},
      {"in a later section", "[Route]\r\n[Railway]\r\n" + gravity,
       "[Route]\r\n[Railway]\r\n" + replaced, false},
      {"in the description, which the copy keeps", gravity + "[Route]\r\n", "", false},
      {"blank-led section line in the description", " [Route]\r\n" + gravity,
       " [Route]\r\n" + replaced, false},
      {"not a section line", "[Train]\r\n[Route] x\r\n" + gravity,
       "[Train]\r\n[Route] x\r\n" + replaced, false},
      {"a longer name", "[Route]\r\nAccelerationDueToGravityX=1\r\n", "[Route]\r\n" + replaced,
       false},
      {"a shorter name", "[Route]\r\nAccelerationDue=1\r\n", "[Route]\r\n" + replaced, false},
      {"the acceleration itself", "[Route]\r\nAcceleration=0.5\r\n", "[Route]\r\n" + replaced,
       false},
      {"blank before the name: left as ever", "[Route]\r\n " + gravity, "", false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string expected = r.written;
    // An empty written field means the route is copied as it is. A leading UTF-8 mark is put back
    // first, then each line of the rest, each with CR LF.
    if (expected.empty()) {
      if (r.route.starts_with("\xEF\xBB\xBF")) expected = "\xEF\xBB\xBF";
      for (const std::string& line : plain_lines(r.route.substr(expected.size()))) {
        expected += line + "\r\n";
      }
    }
    for (std::size_t block_size : kBlockSizes) {
      SCOPED_TRACE(block_size);
      result<copied_route, copy_failure> copied = copy_as_run(r.route, block_size);
      ASSERT_TRUE(copied.ok());
      EXPECT_EQ(copied->written, expected);
      EXPECT_EQ(copied->survey.gravity_kept, r.gravity_kept);
      // The acceleration is counted as written exactly when the replaced line appears in the
      // output. So every row where gravity is kept must also leave values_written[1] false.
      EXPECT_EQ(copied->done.values_written[1], expected.find(replaced) != std::string::npos);
    }
  }
}

TEST(RewriteStream, WithoutAnAdditionWritesWhatItWroteBefore) {
  // A route with no train ahead rewritten without the request keeps to the line rules.
  const std::string route = "About\r\n[Train]\r\nFolder=x\r\n[Railway]\r\n0\r\n";
  // The route already ends each line with CR LF and has no key line, so with no plan to add, each
  // block size must give the route back byte for byte.
  for (std::size_t block_size : kBlockSizes) {
    EXPECT_EQ(rewritten(route, block_size), route);
  }
}

// Lines written in go in front of the line the plan names; at the end, after the last line,
// where it names none; an edit on a line the text does not have is not made.
TEST(RewriteStream, PutsTheAdditionBeforeItsLine) {
  struct row {
    std::string route;
    std::uint64_t before;  // 0: the last lines
    std::string written;
  };
  const std::vector<row> rows = {
      {"abcdef\r\nx\r\n", 2, "abcdef\r\nInterval=272\r\nx\r\n"},
      {"a\rb\nx\r\n", 3, "a\r\nb\r\nInterval=272\r\nx\r\n"},
      {"\xEF\xBB\xBF[Route]\r\nGauge=1067\r\n", 1,
       "\xEF\xBB\xBFInterval=272\r\n[Route]\r\nGauge=1067\r\n"},
      {"ab\r\n", 0, "ab\r\nInterval=272\r\n"},
      {"ab\r\n", 10, "ab\r\n"},
  };
  const std::string added = "Interval=272\r\n";
  for (const auto& [route, before, written] : rows) {
    for (std::size_t block_size : kBlockSizes) {
      memory_source source(route, block_size);
      memory_sink sink;
      std::vector<line_edit> edits;
      // An edit is made only when a line number is given. A zero instead sends the text as the
      // last lines, which are written after the route's final line.
      if (before != 0) edits.push_back({before, 0, 0, added, false, std::nullopt});
      result<copy_done, copy_failure> copied =
          copy_route(source, text_encoding::bytes, sink, edits, before == 0 ? added : "");
      ASSERT_TRUE(copied.ok());
      EXPECT_EQ(sink.text(), written) << route << " in blocks of " << block_size;
      EXPECT_EQ(copied->edits_made, before != 0 && before < 10 ? 1u : 0u);
    }
  }
}

TEST(RwTrainAddition, WritesATrainAheadWhereTheLookBeforeTheQuestionsFoundItsPlace) {
  struct row {
    const char* name;
    std::string route;
    std::string written;
    key_set added;
    bool section_made;
  };
  const std::string keys = "Velocity=68\r\nAcceleration=1.1\r\nInterval=272\r\n";
  const std::string train = "[Train]\r\n" + keys;
  // The key_set order matches values_written: velocity, acceleration, interval. all means the
  // three lines were added, none that nothing was.
  const key_set all = {true, true, true};
  const key_set none = {};
  const std::vector<row> rows = {
      {"at the end of [Train]", "About it\r\n[Train]\r\nFolder=x\r\n\r\n[Railway]\r\n0,Rail\r\n",
       "About it\r\n[Train]\r\nFolder=x\r\n\r\n" + keys + "[Railway]\r\n0,Rail\r\n", all, false},
      {"lf line ends", "[Train]\nFolder=x\n[Railway]\n",
       "[Train]\r\nFolder=x\r\n" + keys + "[Railway]\r\n", all, false},
      {"[Train] last, no line end", "[Railway]\r\n0\r\n[Train]\r\nFolder=x",
       "[Railway]\r\n0\r\n[Train]\r\nFolder=x\r\n" + keys, all, false},
      {"[Train] with a comment, blanks and another case",
       "[ train ] ; ahead\r\nx\r\n  [Railway]\r\n",
       "[ train ] ; ahead\r\nx\r\n" + keys + "  [Railway]\r\n", all, false},
      {"the first of two [Train] sections", "[Train]\r\na\r\n[Railway]\r\n[Train]\r\nb\r\n",
       "[Train]\r\na\r\n" + keys + "[Railway]\r\n[Train]\r\nb\r\n", all, false},
      {"a [Train] line that is no section line", "[Train]\r\n[Railway] x\r\n",
       "[Train]\r\n[Railway] x\r\n" + keys, all, false},
      {"no [Train]: made before the first section, the description first",
       "My route\r\n\r\n[Route]\r\nAccelerationDueToGravity=9.8\r\n[Railway]\r\n0\r\n",
       "My route\r\n\r\n" + train + "[Route]\r\nAccelerationDueToGravity=9.8\r\n[Railway]\r\n0\r\n",
       all, true},
      {"no [Train], no description", "[Railway]\r\n0\r\n", train + "[Railway]\r\n0\r\n", all, true},
      {"a [Train] line after a utf-8 mark", "\xEF\xBB\xBF[Train]\r\nx\r\n[Railway]\r\n",
       "\xEF\xBB\xBF[Train]\r\nx\r\n" + keys + "[Railway]\r\n", all, false},
      {"no section line at all", "just text\n", "just text\r\n" + train, all, true},
      {"an empty route", "", train, all, true},
      {"the text ends at a ctrl-z", "[Train]\r\nx\x1A\r\n", "[Train]\r\nx\r\n" + keys, all, false},
      {"text after a ctrl-z is read on", "[Train]\r\nx\x1A\r\n[Railway]\r\n",
       "[Train]\r\nx\x1A\r\n" + keys + "[Railway]\r\n", all, false},
      {"a ctrl-z inside a section line",
       "[Train]\r\nx\x1A"
       "[Railway]\r\n",
       "[Train]\r\nx\x1A"
       "[Railway]\r\n" +
           keys,
       all, false},
      {"a velocity: the others are added",
       "[Train]\r\nVelocity=40\r\n[Railway]\r\n",
       "[Train]\r\nVelocity=68\r\nAcceleration=1.1\r\nInterval=272\r\n[Railway]\r\n",
       {false, true, true},
       false},
      // The simulator reads no acceleration of the train ahead there: one goes in [Train],
      // and the line rule still rewrites the other.
      {"an acceleration in a later section", "[Train]\r\n[Railway]\r\nAcceleration=2\r\n",
       "[Train]\r\n" + keys + "[Railway]\r\nAcceleration=1.1\r\n", all, false},
      {"an interval: nothing added", "[Train]\r\nInterval=300\r\n", "[Train]\r\nInterval=272\r\n",
       none, false},
      {"RunInterval in [Route]: nothing added", "[Route]\r\n runinterval = 300\r\n[Train]\r\n",
       "[Route]\r\n runinterval = 300\r\n[Train]\r\n", none, false},
      {"RunInterval elsewhere does not count", "[Train]\r\nRunInterval=300\r\n",
       "[Train]\r\nRunInterval=300\r\n" + keys, all, false},
      // The simulator reads it: a train ahead runs, and nothing is added.
      {"an interval in another case", "[Train]\r\n interval = 300\r\n",
       "[Train]\r\n interval = 300\r\n", none, false},
  };
  // Each row is asked for an addition. The plan comes from the look, so the place found, and the
  // keys a route lacks, must be the same at every block size.
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    for (std::size_t block_size : kBlockSizes) {
      SCOPED_TRACE(block_size);
      result<copied_route, copy_failure> copied =
          copy_as_run(r.route, block_size, reading_way::list, true);
      ASSERT_TRUE(copied.ok());
      EXPECT_EQ(copied->written, r.written);
      EXPECT_EQ(copied->edits.added, r.added);
      // A [Train] section is made only where the route has none and something is added. In every
      // other row the keys go into the first existing [Train].
      EXPECT_EQ(copied->edits.train_section_made, r.section_made && r.added != none);
    }
  }
}

// A block of 1000 bytes reads each of these short routes in one read.
std::string rewritten_text(const std::string& route) {
  return rewritten(route, 1000);
}

TEST(RewriteRwRoute, WritesAUtf16RouteBackInItsOwnEncoding) {
  const std::u16string route =
      u"; \u6771\u6D77\u9053 \U0001D11E\n[Train]\nVelocity=45\r\nvelocity=1\nAcceleration=0.5\n"
      u"Interval=120\n\u0000x\x1A"
      u"after";
  const std::u16string written =
      u"; \u6771\u6D77\u9053 \U0001D11E\r\n[Train]\r\nVelocity=68\r\nvelocity=1\r\n"
      u"Acceleration=1.1\r\nInterval=272\r\n\u0000x\r\n";
  // The same text in both byte orders. utf16_text gives the test's expectation in the same order,
  // so a copy that switched byte order, or dropped the mark, would fail.
  for (bool little : {true, false}) {
    SCOPED_TRACE(little ? "little endian" : "big endian");
    EXPECT_EQ(rewritten_text(utf16_text(route, little)), utf16_text(written, little));
  }
}

// Only a leading UTF-16 mark makes a route UTF-16. The unmarked row is rewritten byte by byte: its
// LF becomes CR LF, and its final NUL forms a last line that gains CR LF.
TEST(RewriteRwRoute, RewritesAnyOtherRouteAsItsBytes) {
  struct row {
    const char* name;
    std::string route;
    std::string written;
  };
  const std::vector<row> rows = {
      {"plain", "Velocity=1\nInterval=2", "Velocity=68\r\nInterval=272\r\n"},
      // The mark stays in front of the first line, which the simulator reads without it.
      {"utf-8 mark", "\xEF\xBB\xBFVelocity=1\nVelocity=2\n",
       "\xEF\xBB\xBFVelocity=68\r\nVelocity=68\r\n"},
      {"utf-16 bytes without a mark", std::string("V\0\n\0", 4), std::string("V\0\r\n\0\r\n", 7)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(rewritten_text(r.route), r.written);
  }
}

TEST(RewriteRwRoute, FailsOnUtf16ThatTurnsInvalidAfterTheCheckAndOnAFailedWrite) {
  // An unpaired high surrogate after the first line. It is passed straight to copy_route with no
  // encoding check first, so the copy must itself refuse it as a read failure.
  const std::string route = utf16_text(u"Velocity=1\n" + std::u16string(1, u'\xD800') + u"x", true);
  memory_source source(route);
  memory_sink sink;
  EXPECT_EQ(copy_route(source, text_encoding::utf16_little, sink, {}),
            (copy_failure{true, make_error_code(tool_error::lone_surrogate)}));
  const std::string valid = utf16_text(u"Velocity=1\n", true);
  // A sink that holds only five bytes cannot take even the first line, so the write fails while
  // the valid UTF-16 route is being written back.
  memory_sink full(5);
  memory_source again(valid);
  EXPECT_EQ(copy_route(again, text_encoding::utf16_little, full, {}),
            (copy_failure{false, errno_code(ENOSPC)}));
}

TEST(RewriteRwRoute, WritesATrainAheadAtItsPlaceInTheText) {
  // In front of "[Railway]", the fourth line of the decoded text.
  const std::string route =
      utf16_text(u"About it\r\n[Train]\r\nFolder=x\r\n[Railway]\r\n0\r\n", true);
  // The look counts lines in the decoded text, so [Railway] is its fourth line. The addition goes
  // in front of it and is encoded back to UTF-16 with the rest.
  result<copied_route, copy_failure> copied = copy_as_run(route, kWhole, reading_way::list, true);
  ASSERT_TRUE(copied.ok());
  EXPECT_EQ(copied->written, utf16_text(u"About it\r\n[Train]\r\nFolder=x\r\nVelocity=68\r\n"
                                        u"Acceleration=1.1\r\nInterval=272\r\n[Railway]\r\n0\r\n",
                                        true));
}

}  // namespace
}  // namespace trackdice
