#include "route_copy/route_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "testing/memory_stream.h"
#include "testing/utf16_text.h"

namespace trackdice {
namespace {

const traffic_parameters kValues{68, 11, 272};
const std::vector<std::size_t> kReadSizes = {1, 2, 3, 7, 64, 1 << 20};

// The smallest plan: each 'v' of the route's text becomes the drawn speed, found as the look
// finds places, through route_lines.
std::vector<line_edit> speed_edits(const std::string& route) {
  memory_source source(route);
  route_lines lines(source);
  route_line line;
  std::vector<line_edit> edits;
  while (*lines.next(line)) {
    if (line.continued) continue;
    for (std::size_t at = line.text.find('v'); at != std::string_view::npos;
         at = line.text.find('v', at + 1)) {
      edits.push_back({line.number, at, 1, value_texts_of(kValues)[0], false, std::size_t{0}});
    }
  }
  return edits;
}

std::string copied(const std::string& route, std::size_t read_size,
                   std::string_view last_lines = {}) {
  memory_source source(route, read_size);
  memory_sink sink;
  EXPECT_TRUE(copy_route(source, text_encoding::bytes, sink, speed_edits(route), last_lines).ok());
  return sink.text();
}

TEST(ValueTexts, WriteTheDrawnValuesAsTheSimulatorReadsThem) {
  struct row {
    traffic_parameters values;
    value_texts texts;
  };
  const std::vector<row> rows = {
      {{68, 11, 272}, {"68", "1.1", "272"}},
      {{0, 5, 0}, {"0", "0.5", "0"}},
      {{120, 9, 43200}, {"120", "0.9", "43200"}},
      {{1, 10, 30}, {"1", "1.0", "30"}},
  };
  for (const row& r : rows) EXPECT_EQ(value_texts_of(r.values), r.texts);
}

TEST(CopyRoute, WritesWhatTheRulesMakeOfEveryLineThenTheLastLines) {
  struct row {
    const char* name;
    std::string route;
    std::string last_lines;
    std::string written;
  };
  const std::vector<row> rows = {
      {"empty", "", "", ""},
      {"one line", "a v b\r\n", "", "a 68 b\r\n"},
      {"last line cut short", "v\r\nv", "", "68\r\n68\r\n"},
      {"every line end becomes CR LF", "v\nv\rv\r\n", "", "68\r\n68\r\n68\r\n"},
      {"the mark stays in front", "\xEF\xBB\xBFv\n", "",
       "\xEF\xBB\xBF"
       "68\r\n"},
      {"the mark alone", "\xEF\xBB\xBF", "x\r\n", "\xEF\xBB\xBFx\r\n"},
      {"last lines", "v\r\n", "[Train]\r\n", "68\r\n[Train]\r\n"},
      {"ctrl-z ends the text", "v\r\n\x1A \r\n\x1A", "", "68\r\n"},
      {"text after a ctrl-z is copied with it", "v\r\n\x1Av\r\n", "",
       "68\r\n\x1A"
       "68\r\n"},
      {"ctrl-z inside a line", "av\x1A\r\n", "x\r\n", "a68\r\nx\r\n"},
      // Places are found as far as a line is read (kLineKept); the rest is copied as it is.
      {"long", "v" + std::string(300000, 'a') + "v\n", "",
       "68" + std::string(300000, 'a') + "v\r\n"},
  };
  for (const row& r : rows) {
    for (std::size_t read_size : kReadSizes) {
      if (r.route.size() > 10000 && read_size < 64) continue;  // a long line in tiny reads is slow
      SCOPED_TRACE(std::string(r.name) + ", reads of " + std::to_string(read_size));
      EXPECT_EQ(copied(r.route, read_size, r.last_lines), r.written);
    }
  }
}

// Past a Ctrl-Z that only ends the text, no edit is made; past one with text after it, the
// edits of the lines after it are; one that does not lie whole in its line is not, and the
// values written are those of the edits made.
TEST(CopyRoute, MakesTheEditsOfTheLinesReadAndNoOther) {
  struct row {
    const char* name;
    std::string route;
    std::vector<line_edit> edits;
    std::size_t made;
  };
  auto at_line = [](std::uint64_t line, std::size_t column = 0, std::size_t length = 1) {
    return line_edit{line, column, length, "68", false, std::size_t{0}};
  };
  const std::vector<row> rows = {
      {"blanks after it",
       "v\r\nv\rv\nv\x1A" + std::string(10000, ' ') + "\r\n",
       {at_line(1), at_line(2), at_line(3), at_line(4), at_line(5)},
       4},
      {"text after it", "v\r\nv\x1A\r\nv" + std::string(100000, 'b'), {at_line(1), at_line(3)}, 2},
      {"past the line's end", "ab\r\n", {at_line(1, 1, 2)}, 0},
      {"overlapping the one before", "abc\r\n", {at_line(1, 0, 2), at_line(1, 1, 1)}, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    memory_source source(r.route, 61);
    memory_sink sink;
    result<copy_done, copy_failure> done = copy_route(source, text_encoding::bytes, sink, r.edits);
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(done->edits_made, r.made);
    EXPECT_EQ(done->values_written[0], r.made > 0);
  }
}

TEST(CopyRoute, WritesAUtf16RouteBackInItsOwnEncoding) {
  const std::u16string route = u"\u6771v\U0001D11E\nv";
  const std::u16string written = u"\u677168\U0001D11E\r\n68\r\nend\r\n";
  for (bool little : {true, false}) {
    SCOPED_TRACE(little ? "little endian" : "big endian");
    const std::string bytes = utf16_text(route, little);
    memory_source source(bytes, 5);
    memory_sink sink;
    text_encoding encoding = little ? text_encoding::utf16_little : text_encoding::utf16_big;
    // The places are those of the text in UTF-8, as the look reads it.
    const std::vector<line_edit> edits = {{1, 3, 1, "68", false, std::size_t{0}},
                                          {2, 0, 1, "68", false, std::size_t{0}}};
    ASSERT_TRUE(copy_route(source, encoding, sink, edits, "end\r\n").ok());
    EXPECT_EQ(sink.text(), utf16_text(written, little));
  }
}

TEST(CopyRoute, ReportsAFailedReadOrWriteWhereverItHappens) {
  const std::string route = "v\r\n" + std::string(1000, 'x') + "\r\nv";
  const std::size_t full_size = copied(route, 1 << 20, "end\r\n").size();
  for (std::size_t capacity = 0; capacity < full_size; capacity += 7) {
    SCOPED_TRACE("disk full after " + std::to_string(capacity));
    memory_source source(route);
    memory_sink sink(capacity);
    EXPECT_EQ(copy_route(source, text_encoding::bytes, sink, speed_edits(route), "end\r\n"),
              (copy_failure{false, errno_code(ENOSPC)}));
  }
  // What was read before a failed read is written, as far as it goes.
  memory_source source(route, 64, 128, errno_code(EIO));
  memory_sink sink;
  EXPECT_EQ(copy_route(source, text_encoding::bytes, sink, speed_edits(route)),
            (copy_failure{true, errno_code(EIO)}));
  EXPECT_EQ(sink.text(), "68\r\n");
  // UTF-16 that turns invalid fails the read; the mark alone, a full disk.
  const std::string invalid = utf16_text(u"v\n" + std::u16string(1, u'\xD800') + u"x", true);
  memory_source bad(invalid);
  memory_sink written;
  EXPECT_EQ(copy_route(bad, text_encoding::utf16_little, written, {}),
            (copy_failure{true, make_error_code(tool_error::lone_surrogate)}));
  const std::string valid = utf16_text(u"v\n", true);
  memory_source again(valid);
  memory_sink full(5);
  EXPECT_EQ(copy_route(again, text_encoding::utf16_little, full, {}),
            (copy_failure{false, errno_code(ENOSPC)}));
}

// However long the route and its lines, the copy holds a bounded part of it: no write is
// larger than its buffer.
TEST(CopyRoute, HoldsABoundedPartOfTheRoute) {
  const std::string route = std::string(3 << 20, 'x') + "\r\n";
  memory_source source(route);
  memory_sink sink;
  ASSERT_TRUE(copy_route(source, text_encoding::bytes, sink, {}).ok());
  EXPECT_EQ(sink.text(), route);
  for (std::size_t size : sink.write_sizes()) EXPECT_LE(size, std::size_t{1} << 20);
}

}  // namespace
}  // namespace trackdice
