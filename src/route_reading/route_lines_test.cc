#include "route_reading/route_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/memory_stream.h"

namespace trackdice {
namespace {

// A line as the test writes it: its text, "+" in front of a continued piece, "|" after
// the piece that completes it.
std::vector<std::string> lines_of(const std::string& text, std::size_t chunk, bool& marked,
                                  ctrl_z_tail& tail) {
  memory_source source(text, chunk);
  route_lines lines(source);
  std::vector<std::string> seen;
  route_line line;
  std::uint64_t last = 0;
  for (;;) {
    result<bool> got = lines.next(line);
    EXPECT_TRUE(got.ok());
    if (!got.ok() || !*got) break;
    EXPECT_EQ(line.number, line.continued ? last : last + 1);
    last = line.number;
    seen.push_back((line.continued ? "+" : "") + std::string(line.text) +
                   (line.complete ? "|" : ""));
  }
  marked = lines.marked();
  result<ctrl_z_tail> read = lines.tail();
  EXPECT_TRUE(read.ok());
  tail = read.ok() ? *read : ctrl_z_tail{};
  return seen;
}

TEST(RouteLines, SplitsAsTheSimulatorDoes) {
  struct row {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
    bool marked = false;
  };
  const std::vector<row> rows = {
      {"none", "", {}},
      {"CR LF", "a\r\nb\r\n", {"a|", "b|"}},
      {"LF", "a\nb\n", {"a|", "b|"}},
      {"a lone CR", "[Train]\rInterval=60\r", {"[Train]|", "Interval=60|"}},
      {"CR CR LF is two lines", "a\r\r\nb", {"a|", "|", "b|"}},
      {"LF CR is two line ends", "a\n\rb", {"a|", "|", "b|"}},
      {"the last line without an end", "a\r\nb", {"a|", "b|"}},
      {"empty lines", "\n\n", {"|", "|"}},
      {"the mark", "\xEF\xBB\xBF[Route]\r\nx", {"[Route]|", "x|"}, true},
      {"the mark alone", "\xEF\xBB\xBF", {}, true},
      {"a mark later is text", "a\r\n\xEF\xBB\xBF", {"a|", "\xEF\xBB\xBF|"}},
      {"part of a mark is text", "\xEF\xBBx", {"\xEF\xBBx|"}},
  };
  for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 20}) {
    for (const row& r : rows) {
      SCOPED_TRACE(std::string(r.name) + ", reads of " + std::to_string(chunk));
      bool marked = false;
      ctrl_z_tail tail;
      EXPECT_EQ(lines_of(r.text, chunk, marked, tail), r.lines);
      EXPECT_EQ(marked, r.marked);
      EXPECT_FALSE(tail.found);
    }
  }
}

// A Ctrl-Z that only ends the text ends the lines; one with text after it is a byte of its
// line, as the simulator reads it, and the lines go on.
TEST(RouteLines, EndAtACtrlZThatEndsTheTextAndReadOnPastOthers) {
  struct row {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
    ctrl_z_tail tail;
  };
  const std::string pads(kPadsLooked, ' ');
  const std::string many_pads(kPadsLooked + 1, ' ');
  const std::vector<row> rows = {
      {"in a line", "a\r\nb\x1A\r\nc", {"a|", "b\x1A|", "c|"}, {true, 3, true}},
      {"at a line's start", "a\r\n\x1A", {"a|"}, {true, 0, false}},
      {"padding after it", "a\x1A \t\r\n\x1A\x1A", {"a|"}, {true, 6, false}},
      {"a NUL after it",
       std::string("a\x1A\0", 3),
       {std::string("a\x1A\0", 3) + "|"},
       {true, 1, true}},
      {"text after padding", "a\x1A\r\n \x1A\r\nb", {"a\x1A|", " \x1A|", "b|"}, {true, 7, true}},
      {"a second Ctrl-Z after text", "a\x1A\r\nb\x1A", {"a\x1A|", "b\x1A|"}, {true, 4, true}},
      {"as much padding as is looked at", "a\x1A" + pads, {"a|"}, {true, kPadsLooked, false}},
      {"more padding than is looked at",
       "a\x1A" + many_pads,
       {"a\x1A" + many_pads + "|"},
       {true, kPadsLooked + 1, true}},
      {"far after it",
       "a\x1A" + std::string(70000, ' ') + "x",
       {"a\x1A" + std::string(kLineKept - 2, ' '),
        "+" + std::string(70000 - kLineKept + 2, ' ') + "x|"},
       {true, 70001, true}},
  };
  for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
    for (const row& r : rows) {
      if (r.text.size() > 1000 && chunk == 1) continue;  // long texts in tiny reads are slow
      SCOPED_TRACE(std::string(r.name) + ", reads of " + std::to_string(chunk));
      bool marked = false;
      ctrl_z_tail tail;
      EXPECT_EQ(lines_of(r.text, chunk, marked, tail), r.lines);
      EXPECT_EQ(tail, r.tail);
    }
  }
}

// A line longer than kLineKept comes in pieces, read by no one after the first, which
// together hold every byte; its end and the line after it are found as for any line.
TEST(RouteLines, ALongLineComesInPieces) {
  const std::string long_line = std::string(kLineKept, 'x') + std::string(10, 'y');
  for (const std::string end : {"\r\n", "\r", "\x1A", ""}) {
    SCOPED_TRACE(end.empty() ? "no end" : end == "\x1A" ? "Ctrl-Z" : end == "\r" ? "CR" : "CR LF");
    bool marked = false;
    ctrl_z_tail tail;
    const std::string after = end == "\x1A" || end.empty() ? "" : "next";
    std::vector<std::string> lines = lines_of(long_line + end + after, 4096, marked, tail);
    std::vector<std::string> expected = {std::string(kLineKept, 'x'), "+yyyyyyyyyy|"};
    if (!after.empty()) expected.push_back(after + "|");
    EXPECT_EQ(lines, expected);
  }
  // Exactly kLineKept bytes and the data's end: an empty piece completes the line.
  bool marked = false;
  ctrl_z_tail tail;
  EXPECT_EQ(lines_of(std::string(kLineKept, 'x'), 1 << 20, marked, tail),
            (std::vector<std::string>{std::string(kLineKept, 'x'), "+|"}));
}

TEST(RouteLines, AFailedReadIsAnError) {
  memory_source source("a\r\nb\r\n", 3, 3, std::make_error_code(std::errc::io_error));
  route_lines lines(source);
  route_line line;
  ASSERT_TRUE(lines.next(line).ok());
  EXPECT_EQ(line.text, "a");
  result<bool> next = lines.next(line);
  ASSERT_FALSE(next.ok());
  EXPECT_EQ(next.error(), std::make_error_code(std::errc::io_error));
}

}  // namespace
}  // namespace trackdice
