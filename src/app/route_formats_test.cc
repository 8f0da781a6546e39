/*
 * Checks the rw train-ahead addition against a table of routes. Each route is surveyed once and
 * planned to keep or add a train ahead. It is then rewritten, and the written text, the keys added
 * and whether a [Train] section was made are compared with the row. Every row runs at each block
 * size in kBlockSizes, so a block edge inside a key, a line end or a CR LF pair must not change
 * the result. The expected texts end every written line in CR LF, even where the route used LF.
 */
#include "app/route_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/memory_stream.h"

namespace trackdice {
namespace {

// The drawn values as the rows expect them written: 68 becomes Velocity=68, 11 becomes
// Acceleration=1.1 and 272 becomes Interval=272.
const traffic_parameters kValues{68, 11, 272};

// Block sizes that put block edges inside keys, line ends and CR LF pairs.
const std::vector<std::size_t> kBlockSizes = {1, 2, 3, 7, 13, 64, kCopyBlockSize};

// The route rewritten with the keys the look before the questions says it lacks, as
// --add-train asks for them: none where a train ahead runs already.
result<route_findings, copy_failure> rewritten_with_train(const std::string& route,
                                                          std::size_t block_size,
                                                          std::string& written) {
  // The look reads its own copy of the text. Its opener answers every included file with
  // no_such_file_or_directory, so no taken-in file adds to the survey.
  memory_source first(route);
  result<route_survey> survey =
      survey_route(first, "r.rw", route_syntax::rw,
                   [](const std::string&, const std::string&,
                      std::string&) -> result<std::unique_ptr<byte_source>> {
                     return std::make_error_code(std::errc::no_such_file_or_directory);
                   });
  EXPECT_TRUE(survey.ok());
  // A route whose survey found an interval already runs a train ahead and is kept. For example,
  // "[Train]\r\n interval = 300\r\n" keeps its train, and nothing is added.
  train_plan plan = survey->interval ? train_plan::keep : train_plan::add;
  // A fresh source, so the copy reads the route from its start again after the look has consumed
  // the first one.
  memory_source again(route);
  memory_sink sink;
  // The block size is passed through so each row is copied in blocks of every size listed.
  result<route_findings, copy_failure> copied =
      rewrite_stream(again, sink, kValues, rw_train_addition(*survey, plan), block_size);
  EXPECT_TRUE(copied.ok());
  written = sink.text();
  return copied;
}

TEST(RwTrainAddition, WritesATrainAheadWhereTheLookBeforeTheQuestionsFoundItsPlace) {
  struct row {
    const char* name;
    std::string route;
    std::string written;
    // One flag per key. The velocity row expects {false, true, true} and has Acceleration and
    // Interval added, so the order follows keys: Velocity, Acceleration, Interval.
    key_set added;
    bool section_made;
  };
  // The keys in the order they are written, each ending in CR LF.
  const std::string keys = "Velocity=68\r\nAcceleration=1.1\r\nInterval=272\r\n";
  const std::string train = "[Train]\r\n" + keys;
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
      {"the text ends at a ctrl-z",
       "[Train]\r\nx\x1A"
       "[Railway]\r\n",
       "[Train]\r\nx\r\n" + keys, all, false},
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
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Both traces are kept, so a failure names the row and the block size that gave it.
    for (std::size_t block_size : kBlockSizes) {
      SCOPED_TRACE(block_size);
      std::string written;
      result<route_findings, copy_failure> copied =
          rewritten_with_train(r.route, block_size, written);
      EXPECT_EQ(written, r.written);
      EXPECT_EQ(copied->added, r.added);
      // A section counts as made only when something was added. For example, a row with no [Train]
      // whose keys all existed would expect false.
      EXPECT_EQ(copied->train_section_made, r.section_made && r.added != none);
    }
  }
}

}  // namespace
}  // namespace trackdice
