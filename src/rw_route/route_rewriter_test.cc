/*
 * Tests the RW line copy through rewrite_stream and rewrite_rw_route. Each case runs at many block
 * sizes so that block edges fall inside keys and line ends, and the output must not change with
 * them. Tables of routes check the line rules, the findings (replaced keys, kept lookalikes and
 * their count, the kept gravity), the handling of Ctrl-Z, CR and LF, failed reads and writes,
 * UTF-16 routes, and where a train ahead's keys are written in. A random test compares the copy
 * with a plain whole-route rewrite.
 */
#include "rw_route/route_rewriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "rw_route/line_scan.h"
#include "testing/memory_stream.h"
#include "testing/rw_oracle.h"
#include "testing/utf16_text.h"

namespace trackdice {
namespace {

using namespace std::string_literals;

// Speed 68, acceleration 11 tenths and interval 272, so replaced lines read Velocity=68,
// Acceleration=1.1 and Interval=272 in the expectations.
const traffic_parameters kValues{68, 11, 272};

// Block sizes that put block edges inside keys, line ends and CR LF pairs.
const std::vector<std::size_t> kBlockSizes = {1, 2, 3, 7, 13, 64, kCopyBlockSize};

// A failed copy is marked as a test failure here, and whatever reached the sink is still returned.
std::string rewritten(const std::string& route, std::size_t block_size,
                      const traffic_parameters& values = kValues) {
  memory_source source(route);
  memory_sink sink;
  EXPECT_TRUE(rewrite_stream(source, sink, values, block_size).ok());
  return sink.text();
}

TEST(RewriteLine, AppliesTheFirstRuleThatMatches) {
  struct row {
    const char* line;
    const char* written;
  };
  // A line that begins exactly with a key becomes key=value, and whatever followed is dropped:
  // "VelocityLimit=10" gives "Velocity=68". A key in another case, after a blank, or cut short
  // ("Interva") is left as it is.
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
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    for (std::size_t block_size : kBlockSizes) {
      SCOPED_TRACE(block_size);
      EXPECT_EQ(rewritten(r.line + "\r\n"s, block_size), r.written + "\r\n"s);
    }
  }
}

TEST(RewriteLine, WritesTheAccelerationInTenths) {
  struct row {
    int tenths;
    const char* written;
  };
  // Tenths 5 to 11 are written with one decimal: 10 gives "1.0", not "1".
  const std::vector<row> rows = {
      {5, "Acceleration=0.5"},  {6, "Acceleration=0.6"}, {7, "Acceleration=0.7"},
      {8, "Acceleration=0.8"},  {9, "Acceleration=0.9"}, {10, "Acceleration=1.0"},
      {11, "Acceleration=1.1"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.tenths);
    EXPECT_EQ(rewritten("Acceleration=3\r\n", kCopyBlockSize, {60, r.tenths, 100}),
              r.written + "\r\n"s);
  }
}

TEST(RewriteStream, AppliesTheLineRulesAtEveryBlockSize) {
  struct row {
    const char* name;
    std::string route;
    std::string written;
  };
  // Every line end comes out as CR LF, and a last line without one gains it. A lone CR stays
  // inside its line. A Ctrl-Z ends the route, even in the middle of a line or a key, so
  // "Velo\x1Acity" keeps only "Velo".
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
      {"lone cr stays in the line", "a\rb\r\n", "a\rb\r\n"},
      {"cr at the very end", "a\r", "a\r\r\n"},
      {"cr cr lf", "a\r\r\n", "a\r\r\n"},
      {"key line with a lone cr inside", "Velocity\r=1\r\n", "Velocity=68\r\n"},
      {"blank lines", "\n\r\n\n", "\r\n\r\n\r\n"},
      {"nul inside a line", "a\0b\r\nVelocity=\0\r\n"s, "a\0b\r\nVelocity=68\r\n"s},
      {"ctrl-z ends the route",
       "a\r\n\x1A"
       "Velocity=1\r\n",
       "a\r\n"},
      {"ctrl-z ends a line",
       "a\x1A"
       "b\r\n",
       "a\r\n"},
      {"ctrl-z inside a key",
       "Velo\x1A"
       "city\r\n",
       "Velo\r\n"},
      {"ctrl-z after a key", "Interval\x1A", "Interval=272\r\n"},
      {"ctrl-z first",
       "\x1A"
       "a\r\n",
       ""},
      {"key then non-key letter then lf", "Vel\n", "Vel\r\n"},
      {"shift-jis bytes", "; \x83\x65\x83\x58\x83\x67\r\n", "; \x83\x65\x83\x58\x83\x67\r\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    for (std::size_t block_size : kBlockSizes) {
      SCOPED_TRACE(block_size);
      EXPECT_EQ(rewritten(r.route, block_size), r.written);
    }
  }
}

TEST(RewriteStream, CopiesALongLineAcrossManyBlocks) {
  std::string line(100000, 'x');
  // The first line's key is followed by 100000 bytes that are all dropped, across many blocks. The
  // last line has no line end and gains CR LF.
  std::string route = "Velocity" + line + "\r\n" + line + "\n" + line;
  std::string expected = "Velocity=68\r\n" + line + "\r\n" + line + "\r\n";
  for (std::size_t block_size : {std::size_t{7}, std::size_t{4096}}) {
    SCOPED_TRACE(block_size);
    EXPECT_EQ(rewritten(route, block_size), expected);
  }
}

// The route's lines, each with the offset it begins at, as plainly as it can be done: the
// whole route in memory, cut at a Ctrl-Z, split at each LF, a CR before it dropped.
std::vector<std::pair<std::size_t, std::string>> plain_lines(const std::string& route) {
  // Everything from the first Ctrl-Z on is cut. When there is none, find returns npos and substr
  // keeps the whole text.
  std::string text = route.substr(0, route.find('\x1A'));
  std::vector<std::pair<std::size_t, std::string>> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Only a CR directly before the LF is dropped, so "a\r\r\n" keeps one CR in its line.
    if (end != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
    lines.emplace_back(start, line);
    // A text that ends in LF adds no empty line after it, because start then equals the size.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The findings of the plain rewrite, as the copy keeps them.
route_findings plain_findings(const rw_oracle_result& plain) {
  route_findings found;
  found.replaced = plain.replaced;
  // This copies the rewriter's cap of kLookalikesKept: the oracle lists every lookalike, and only
  // the first ones are kept while all are counted.
  for (const auto& [offset, key] : plain.lookalikes) {
    if (found.lookalikes.size() < kLookalikesKept) found.lookalikes.push_back({offset, key});
  }
  found.lookalike_count = plain.lookalikes.size();
  return found;
}

// Only the fields that both the copy and the oracle fill are compared. Gravity, RunInterval and
// added keys are left out here.
void expect_same_findings(const route_findings& found, const route_findings& expected) {
  EXPECT_EQ(found.replaced, expected.replaced);
  EXPECT_EQ(found.lookalikes, expected.lookalikes);
  EXPECT_EQ(found.lookalike_count, expected.lookalike_count);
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
                                           "i"};
  // A fixed seed makes the 3000 routes the same on every run, so a failing case can be run again.
  std::mt19937 random(12345);
  for (int trial = 0; trial < 3000; ++trial) {
    std::string route;
    // Short routes in tiny blocks meet every boundary; long ones in larger blocks take the
    // scan's 64-byte steps.
    bool small = trial % 2 == 0;
    // Even trials make up to 11 pieces in blocks of 1 to 9 bytes. Odd trials make up to 199 pieces
    // in blocks of 1 to 700 bytes.
    std::size_t count = small ? random() % 12 : random() % 200;
    for (std::size_t i = 0; i < count; ++i) route += pieces[random() % pieces.size()];
    std::size_t block_size = small ? 1 + random() % 9 : 1 + random() % 700;
    SCOPED_TRACE(testing::PrintToString(route) + " in blocks of " + std::to_string(block_size));
    memory_source source(route);
    memory_sink sink;
    result<route_findings, copy_failure> copied = rewrite_stream(source, sink, kValues, block_size);
    ASSERT_TRUE(copied.ok());
    rw_oracle_result plain = rewrite_rw_plainly(route);
    ASSERT_EQ(sink.text(), plain.written);
    expect_same_findings(*copied, plain_findings(plain));
    // The test stops at the first failing trial, so the one trace that fails is not buried under
    // more.
    if (HasFailure()) return;
  }
}

TEST(RewriteStream, FindsWhatTheUserShouldBeToldAtEveryBlockSize) {
  struct row {
    const char* name;
    std::string route;
    std::array<bool, 3> replaced;
    std::vector<lookalike_line> lookalikes;
    std::size_t lookalike_count;
  };
  // The offsets are 0, 11, 23, 35, 48, 59 and 70. "Interval=5" at 48 begins exactly with the key
  // and is replaced, not noted, so six lookalikes are counted and the one at 70 is not kept.
  const std::string six_lookalikes =
      "interval=1\n interval=2\nINTERVAL =3\n\tinterval\t=4\n"
      "Interval=5\ninterval=6\ninterval=7\n";
  // Each expected lookalike is the byte offset where its line begins and a key index: {9, 2} is
  // "interval = 120", right after the 9 bytes of "[Train]\r\n".
  const std::vector<row> rows = {
      {"all three keys exact",
       "Velocity=1\r\nAcceleration=2\r\nInterval=3\r\n",
       {true, true, true},
       {},
       0},
      {"no interval", "Velocity=1\r\nAcceleration=2\r\n", {true, true, false}, {}, 0},
      {"another case", "[Train]\r\ninterval = 120\r\n", {false, false, false}, {{9, 2}}, 1},
      {"blank before", "x\n Velocity=60\n", {false, false, false}, {{2, 0}}, 1},
      {"upper case", "ACCELERATION=2\n", {false, false, false}, {{0, 1}}, 1},
      {"a key line with blanks around = is exact", "Velocity = 60\n", {true, false, false}, {}, 0},
      {"no = after the key", "interval 120\ninterval\n", {false, false, false}, {}, 0},
      {"a longer word", "intervals=3\nvelocity2=1\n", {false, false, false}, {}, 0},
      {"only the first five kept",
       six_lookalikes,
       {false, false, true},
       {{0, 2}, {11, 2}, {23, 2}, {35, 2}, {59, 2}},
       6},
      {"after a ctrl-z nothing counts", "a\n\x1A interval=1\n", {false, false, false}, {}, 0},
      // The simulator reads the train ahead's keys in [Train] only: look-alikes elsewhere
      // are no news, but the line rules apply everywhere, and a section line indented or
      // not is still found.
      {"look-alikes outside [Train] are not noted",
       "[Railway]\r\ninterval=1\r\n velocity=2\r\nVelocity=3\r\n  [train]\r\nINTERVAL=4\r\n",
       {true, false, false},
       {{59, 2}},
       1},
      {"look-alikes after [Train] ends are not noted",
       "[Train]\nvelocity=1\n[Railway]\nvelocity=2\nAcc=1\n[Train]\n acceleration=3\n",
       {false, false, false},
       {{8, 0}, {54, 1}},
       2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    for (std::size_t block_size : kBlockSizes) {
      SCOPED_TRACE(block_size);
      memory_source source(r.route);
      memory_sink sink;
      result<route_findings, copy_failure> copied =
          rewrite_stream(source, sink, kValues, block_size);
      ASSERT_TRUE(copied.ok());
      route_findings expected;
      expected.replaced = r.replaced;
      expected.lookalikes = r.lookalikes;
      expected.lookalike_count = r.lookalike_count;
      expect_same_findings(*copied, expected);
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
      {"crlf lines, whole blocks", "Rail(1)=0\r\n", "Rail(1)=0\r\n", kCopyBlockSize},
      {"lf lines, whole blocks", "Rail(1)=0\n", "Rail(1)=0\r\n", kCopyBlockSize},
      {"shrinking key lines, whole blocks", "[Train]\r\nVelocity=1000000000000000000000\r\n",
       "[Train]\r\nVelocity=68\r\n", kCopyBlockSize},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string route;
    std::string written;
    // The route is built to more than three times the larger of the block size and 100000 bytes,
    // so every row spans many blocks and writes.
    while (route.size() < 3 * std::max<std::size_t>(r.block_size, 100000)) {
      route += r.line;
      written += r.written;
    }
    EXPECT_EQ(rewritten(route, r.block_size), written);
  }
}

TEST(RewriteStream, ReportsAFailedWriteWhereverItHappens) {
  std::string route = "[Train]\r\nVelocity=1\r\nRail=2\nlast";
  // Sink capacities from 0 up to one byte short of the full output make the write fail at every
  // possible point.
  const std::size_t full_size = rewritten(route, kCopyBlockSize).size();
  for (std::size_t block_size : kBlockSizes) {
    for (std::size_t capacity = 0; capacity < full_size; ++capacity) {
      SCOPED_TRACE(std::to_string(block_size) + " bytes a block, disk full after " +
                   std::to_string(capacity));
      memory_source source(route);
      memory_sink sink(capacity);
      // The flag in copy_failure is false for this failed write and true for the failed read
      // below, which is how the two failures are told apart.
      EXPECT_EQ(rewrite_stream(source, sink, kValues, block_size),
                (copy_failure{false, errno_code(ENOSPC)}));
    }
  }
}

TEST(RewriteStream, ReportsAFailedRead) {
  memory_source source("[Train]\r\nVelocity=1\r\n", 4, 8, errno_code(EIO));
  memory_sink sink;
  EXPECT_EQ(rewrite_stream(source, sink, kValues, 4), (copy_failure{true, errno_code(EIO)}));
}

TEST(RewriteStream, StopsReadingAtCtrlZ) {
  // The Ctrl-Z is in the first 16-byte block, and the 100000 bytes after it must never be read.
  std::string route = "a\r\n\x1A" + std::string(100000, 'b');
  memory_source source(route);
  memory_sink sink;
  EXPECT_TRUE(rewrite_stream(source, sink, kValues, 16).ok());
  // Only the first 16-byte block was read.
  EXPECT_EQ(source.consumed(), 16u);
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
  // The gravity line begins with "Acceleration", so where it is not read as the gravity it becomes
  // this replaced line.
  const std::string gravity = "AccelerationDueToGravity=9.8\r\n";
  const std::string replaced = "Acceleration=1.1\r\n";
  // The gravity is kept only in a [Route] section that has been found. In [Train], in a later
  // section, before any section, after a blank, or with a longer or shorter name, the line is
  // replaced.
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
      {"before any section", gravity + "[Route]\r\n", replaced + "[Route]\r\n", false},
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
    // An empty written field means the route comes out unchanged apart from CR LF line ends. The
    // expected text is then built from plain_lines.
    std::string expected = r.written;
    if (expected.empty()) {
      for (const auto& [offset, line] : plain_lines(r.route)) expected += line + "\r\n";
    }
    for (std::size_t block_size : kBlockSizes) {
      SCOPED_TRACE(block_size);
      memory_source source(r.route);
      memory_sink sink;
      result<route_findings, copy_failure> copied =
          rewrite_stream(source, sink, kValues, block_size);
      ASSERT_TRUE(copied.ok());
      EXPECT_EQ(sink.text(), expected);
      EXPECT_EQ(copied->gravity_kept, r.gravity_kept);
      // The acceleration counts as replaced exactly when the expected output holds the replaced
      // line.
      EXPECT_EQ(copied->replaced[1], expected.find(replaced) != std::string::npos);
    }
  }
}

// No addition is asked for, so the route has no train ahead and gets none. The output equals the
// input because the input already uses CR LF.
TEST(RewriteStream, WithoutAnAdditionWritesWhatItWroteBefore) {
  // A route with no train ahead rewritten without the request keeps to the line rules.
  const std::string route = "About\r\n[Train]\r\nFolder=x\r\n[Railway]\r\n0\r\n";
  for (std::size_t block_size : kBlockSizes) {
    EXPECT_EQ(rewritten(route, block_size), route);
  }
}

TEST(RewriteStream, PutsTheAdditionBeforeTheFirstLineFromItsPlaceOn) {
  // The route may change between the scan and the rewrite: a place inside a line puts the
  // keys before the next line, and a place past the end at the end.
  struct row {
    std::string route;
    std::uint64_t at;
    std::string written;
  };
  // Place 3 falls inside "abcdef", so Interval goes in front of "x". Place 10 is past the end of
  // "ab\r\n", so it is written after the last line.
  const std::vector<row> rows = {
      {"abcdef\r\nx\r\n", 3, "abcdef\r\nInterval=272\r\nx\r\n"},
      {"ab\r\n", 10, "ab\r\nInterval=272\r\n"},
  };
  for (const auto& [route, at, written] : rows) {
    for (std::size_t block_size : kBlockSizes) {
      memory_source source(route);
      memory_sink sink;
      // Only the Interval flag is set and make_section is false, so one key line is written with
      // no "[Train]" line before it.
      const train_addition addition{{false, false, true}, false, at};
      ASSERT_TRUE(rewrite_stream(source, sink, kValues, addition, block_size).ok());
      EXPECT_EQ(sink.text(), written) << route << " in blocks of " << block_size;
    }
  }
}

// A source read in 1000-byte pieces. Any failure of the copy is marked as a test failure.
std::string rewritten_text(const std::string& route, text_encoding encoding) {
  memory_source source(route, 1000);
  memory_sink sink;
  EXPECT_TRUE(rewrite_rw_route(source, encoding, sink, kValues).ok());
  return sink.text();
}

TEST(RewriteRwRoute, WritesAUtf16RouteBackInItsOwnEncoding) {
  // The lowercase velocity line is kept, the lone LF ends become CR LF, and the NUL line stays.
  // The Ctrl-Z ends the route, so "after" is gone, in both byte orders.
  const std::u16string route =
      u"; \u6771\u6D77\u9053 \U0001D11E\n[Train]\nVelocity=45\r\nvelocity=1\nAcceleration=0.5\n"
      u"Interval=120\n\u0000x\x1A"
      u"after";
  const std::u16string written =
      u"; \u6771\u6D77\u9053 \U0001D11E\r\n[Train]\r\nVelocity=68\r\nvelocity=1\r\n"
      u"Acceleration=1.1\r\nInterval=272\r\n\u0000x\r\n";
  for (bool little : {true, false}) {
    SCOPED_TRACE(little ? "little endian" : "big endian");
    text_encoding encoding = little ? text_encoding::utf16_little : text_encoding::utf16_big;
    EXPECT_EQ(rewritten_text(utf16_text(route, little), encoding), utf16_text(written, little));
  }
}

TEST(RewriteRwRoute, RewritesAnyOtherRouteAsItsBytes) {
  struct row {
    const char* name;
    std::string route;
    std::string written;
  };
  // A UTF-8 mark is copied as plain bytes. UTF-16 bytes without a mark are split at the LF byte,
  // so "V\0\n\0" becomes the two lines "V\0" and "\0".
  const std::vector<row> rows = {
      {"plain", "Velocity=1\nInterval=2", "Velocity=68\r\nInterval=272\r\n"},
      // The mark stays in front of the first line, which then begins with no key.
      {"utf-8 mark", "\xEF\xBB\xBFVelocity=1\nVelocity=2\n",
       "\xEF\xBB\xBFVelocity=1\r\nVelocity=68\r\n"},
      {"utf-16 bytes without a mark", std::string("V\0\n\0", 4), std::string("V\0\r\n\0\r\n", 7)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(rewritten_text(r.route, text_encoding::bytes), r.written);
  }
}

TEST(RewriteRwRoute, FailsOnUtf16ThatTurnsInvalidAfterTheCheckAndOnAFailedWrite) {
  // The unpaired high surrogate U+D800 fails as a read with lone_surrogate. In the second case, a
  // 5-byte sink cannot hold the output and fails as a write with ENOSPC.
  const std::string route = utf16_text(u"Velocity=1\n" + std::u16string(1, u'\xD800') + u"x", true);
  memory_source source(route);
  memory_sink sink;
  EXPECT_EQ(rewrite_rw_route(source, text_encoding::utf16_little, sink, kValues),
            (copy_failure{true, make_error_code(tool_error::lone_surrogate)}));
  const std::string valid = utf16_text(u"Velocity=1\n", true);
  memory_sink full(5);
  memory_source again(valid);
  EXPECT_EQ(rewrite_rw_route(again, text_encoding::utf16_little, full, kValues),
            (copy_failure{false, errno_code(ENOSPC)}));
}

TEST(RewriteRwRoute, WritesATrainAheadAtItsPlaceInTheText) {
  // The place is one in the decoded text, which a UTF-16 route's bytes are twice as long as:
  // in front of "[Railway]", 29 characters in.
  const std::string route =
      utf16_text(u"About it\r\n[Train]\r\nFolder=x\r\n[Railway]\r\n0\r\n", true);
  // 29 is 10 characters for "About it\r\n", 9 for "[Train]\r\n" and 10 for "Folder=x\r\n". All
  // three keys are written before "[Railway]", and make_section is false, so no new section line
  // is added.
  const train_addition addition{{true, true, true}, false, 29};
  memory_source again(route);
  memory_sink sink;
  result<route_findings, copy_failure> copied =
      rewrite_rw_route(again, text_encoding::utf16_little, sink, kValues, addition);
  ASSERT_TRUE(copied.ok());
  EXPECT_EQ(sink.text(), utf16_text(u"About it\r\n[Train]\r\nFolder=x\r\nVelocity=68\r\n"
                                    u"Acceleration=1.1\r\nInterval=272\r\n[Railway]\r\n0\r\n",
                                    true));
}

}  // namespace
}  // namespace trackdice
