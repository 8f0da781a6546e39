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

// The smallest format: every line as it is, but each 'v' becomes the drawn speed.
class speed_rules final : public copy_rules {
 public:
  explicit speed_rules(const traffic_parameters& values) : texts_(value_texts_of(values)) {}

  result<> copy_line(const route_line& line, copy_output& out) override {
    numbers.push_back(line.number);
    std::string text(line.text);
    for (std::size_t at = text.find('v'); at != std::string::npos; at = text.find('v', at)) {
      text.replace(at, 1, texts_[static_cast<std::size_t>(train_key::velocity)]);
    }
    return out.put(text);
  }

  result<> finish(copy_output& out) override { return out.put(finished); }

  std::vector<std::uint64_t> numbers;
  std::string finished;

 private:
  value_texts texts_;
};

const traffic_parameters kValues{68, 11, 272};
const std::vector<std::size_t> kReadSizes = {1, 2, 3, 7, 64, 1 << 20};

std::string copied(const std::string& route, std::size_t read_size,
                   std::string_view last_lines = {}) {
  memory_source source(route, read_size);
  memory_sink sink;
  speed_rules rules(kValues);
  EXPECT_TRUE(copy_route(source, text_encoding::bytes, sink, rules, last_lines).ok());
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
      {"long", std::string(300000, 'a') + "v\n", "",
       std::string(kLineKept, 'a') + std::string(300000 - kLineKept, 'a') + "68\r\n"},
  };
  for (const row& r : rows) {
    for (std::size_t read_size : kReadSizes) {
      if (r.route.size() > 10000 && read_size < 64) continue;  // a long line in tiny reads is slow
      SCOPED_TRACE(std::string(r.name) + ", reads of " + std::to_string(read_size));
      EXPECT_EQ(copied(r.route, read_size, r.last_lines), r.written);
    }
  }
}

// Past a Ctrl-Z that only ends the text, the rules are given nothing; past one with text
// after it, they are given the rest.
TEST(CopyRoute, GivesTheRulesEachLineAndNothingPastACtrlZThatEndsTheText) {
  struct row {
    const char* name;
    std::string route;
    std::vector<std::uint64_t> numbers;
  };
  const std::vector<row> rows = {
      {"blanks after it", "a\r\nb\rc\nd\x1A" + std::string(10000, ' ') + "\r\n", {1, 2, 3, 4}},
      {"text after it", "a\r\nb\rc\nd\x1A\r\n" + std::string(100000, 'b'), {1, 2, 3, 4, 5, 5}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    memory_source source(r.route, 61);
    memory_sink sink;
    speed_rules rules(kValues);
    ASSERT_TRUE(copy_route(source, text_encoding::bytes, sink, rules).ok());
    EXPECT_EQ(rules.numbers, r.numbers);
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
    speed_rules rules(kValues);
    text_encoding encoding = little ? text_encoding::utf16_little : text_encoding::utf16_big;
    ASSERT_TRUE(copy_route(source, encoding, sink, rules, "end\r\n").ok());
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
    speed_rules rules(kValues);
    EXPECT_EQ(copy_route(source, text_encoding::bytes, sink, rules, "end\r\n"),
              (copy_failure{false, errno_code(ENOSPC)}));
  }
  // What was read before a failed read is written, as far as it goes.
  memory_source source(route, 64, 128, errno_code(EIO));
  memory_sink sink;
  speed_rules rules(kValues);
  EXPECT_EQ(copy_route(source, text_encoding::bytes, sink, rules),
            (copy_failure{true, errno_code(EIO)}));
  EXPECT_EQ(sink.text(), "68\r\n");
  // UTF-16 that turns invalid fails the read; the mark alone, a full disk.
  const std::string invalid = utf16_text(u"v\n" + std::u16string(1, u'\xD800') + u"x", true);
  memory_source bad(invalid);
  memory_sink written;
  EXPECT_EQ(copy_route(bad, text_encoding::utf16_little, written, rules),
            (copy_failure{true, make_error_code(tool_error::lone_surrogate)}));
  const std::string valid = utf16_text(u"v\n", true);
  memory_source again(valid);
  memory_sink full(5);
  EXPECT_EQ(copy_route(again, text_encoding::utf16_little, full, rules),
            (copy_failure{false, errno_code(ENOSPC)}));
}

// However long the route and its lines, the copy holds a bounded part of it: no write is
// larger than its buffer.
TEST(CopyRoute, HoldsABoundedPartOfTheRoute) {
  const std::string route = std::string(3 << 20, 'x') + "\r\n";
  memory_source source(route);
  memory_sink sink;
  speed_rules rules(kValues);
  ASSERT_TRUE(copy_route(source, text_encoding::bytes, sink, rules).ok());
  EXPECT_EQ(sink.text(), route);
  for (std::size_t size : sink.write_sizes()) EXPECT_LE(size, std::size_t{1} << 20);
}

}  // namespace
}  // namespace trackdice
