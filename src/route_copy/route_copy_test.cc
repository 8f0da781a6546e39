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

// The smallest format: every byte as it is, but each 'v' becomes the drawn speed, and a
// last line without an end gets a CR LF. It writes both ways a format does: runs referred
// to in the block, and texts of its own.
class speed_rules final : public copy_rules {
 public:
  explicit speed_rules(const traffic_parameters& values) : texts_(value_texts_of(values)) {}

  result<> copy(std::uint64_t offset, const char* begin, const char* end,
                block_output& out) override {
    offsets.push_back(offset);
    const char* run = begin;
    for (const char* p = begin; p < end; ++p) {
      if (*p != 'v') continue;
      TRY(out.put({run, static_cast<std::size_t>(p - run)}));
      TRY(out.put(texts_[static_cast<std::size_t>(train_key::velocity)]));
      run = p + 1;
    }
    if (end > begin) last_ = end[-1];
    return out.put({run, static_cast<std::size_t>(end - run)});
  }

  result<> finish(block_output& out) override {
    if (last_ == '\n') return {};
    return out.put("\r\n");
  }

  std::vector<std::uint64_t> offsets;

 private:
  value_texts texts_;
  char last_ = '\n';
};

const traffic_parameters kValues{68, 11, 272};
const std::vector<std::size_t> kBlockSizes = {1, 2, 3, 7, 64, kCopyBlockSize};

std::string copied(const std::string& route, std::size_t block_size,
                   std::string_view last_lines = {}) {
  memory_source source(route);
  memory_sink sink;
  speed_rules rules(kValues);
  EXPECT_TRUE(
      copy_route(source, text_encoding::bytes, sink, rules, block_size, 0, last_lines).ok());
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

TEST(CopyRoute, WritesWhatTheRulesMakeOfEveryBlockThenTheLastLines) {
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
      {"last lines", "v\r\n", "[Train]\r\n", "68\r\n[Train]\r\n"},
      {"ctrl-z ends the text", "v\r\n\x1Av\r\n", "", "68\r\n"},
      {"ctrl-z inside a line", "av\x1A\r\n", "x\r\n", "a68\r\nx\r\n"},
      {"long", std::string(300000, 'a') + "v\n", "", std::string(300000, 'a') + "68\n"},
  };
  for (const row& r : rows) {
    for (std::size_t block_size : kBlockSizes) {
      SCOPED_TRACE(std::string(r.name) + ", " + std::to_string(block_size) + " bytes a block");
      EXPECT_EQ(copied(r.route, block_size, r.last_lines), r.written);
    }
  }
}

TEST(CopyRoute, GivesTheRulesEachBlockAtItsOffsetAndReadsNothingPastACtrlZ) {
  std::string route = "abcdefg\x1A" + std::string(100000, 'b');
  memory_source source(route);
  memory_sink sink;
  speed_rules rules(kValues);
  ASSERT_TRUE(copy_route(source, text_encoding::bytes, sink, rules, 3).ok());
  EXPECT_EQ(rules.offsets, (std::vector<std::uint64_t>{0, 3, 6}));
  EXPECT_EQ(source.consumed(), 9u);
}

TEST(CopyRoute, WritesAUtf16RouteBackInItsOwnEncoding) {
  const std::u16string route = u"\u6771v\U0001D11E\nv";
  const std::u16string written = u"\u677168\U0001D11E\n68\r\nend\r\n";
  for (bool little : {true, false}) {
    SCOPED_TRACE(little ? "little endian" : "big endian");
    const std::string bytes = utf16_text(route, little);
    memory_source source(bytes, 5);
    memory_sink sink;
    speed_rules rules(kValues);
    text_encoding encoding = little ? text_encoding::utf16_little : text_encoding::utf16_big;
    ASSERT_TRUE(copy_route(source, encoding, sink, rules, 7, 0, "end\r\n").ok());
    EXPECT_EQ(sink.text(), utf16_text(written, little));
  }
}

TEST(CopyRoute, ReportsAFailedReadOrWriteWhereverItHappens) {
  const std::string route = "v\r\n" + std::string(1000, 'x') + "\r\nv";
  const std::size_t full_size = copied(route, kCopyBlockSize, "end\r\n").size();
  for (std::size_t block_size : {std::size_t{1}, std::size_t{64}, kCopyBlockSize}) {
    for (std::size_t capacity = 0; capacity < full_size; capacity += 7) {
      SCOPED_TRACE(std::to_string(block_size) + " bytes a block, disk full after " +
                   std::to_string(capacity));
      memory_source source(route);
      memory_sink sink(capacity);
      speed_rules rules(kValues);
      EXPECT_EQ(copy_route(source, text_encoding::bytes, sink, rules, block_size, 0, "end\r\n"),
                (copy_failure{false, errno_code(ENOSPC)}));
    }
    // What was read before a failed read is written, as far as it goes.
    memory_source source(route, 64, 128, errno_code(EIO));
    memory_sink sink;
    speed_rules rules(kValues);
    EXPECT_EQ(copy_route(source, text_encoding::bytes, sink, rules, block_size),
              (copy_failure{true, errno_code(EIO)}));
    EXPECT_EQ(sink.text(), copied(route.substr(0, 128), kCopyBlockSize).substr(0, 129));
  }
  // UTF-16 that turns invalid after the check fails the read; the mark alone, a full disk.
  const std::string invalid = utf16_text(u"v\n" + std::u16string(1, u'\xD800') + u"x", true);
  memory_source source(invalid);
  memory_sink sink;
  speed_rules rules(kValues);
  EXPECT_EQ(copy_route(source, text_encoding::utf16_little, sink, rules),
            (copy_failure{true, make_error_code(tool_error::lone_surrogate)}));
  const std::string valid = utf16_text(u"v\n", true);
  memory_source again(valid);
  memory_sink full(5);
  EXPECT_EQ(copy_route(again, text_encoding::utf16_little, full, rules),
            (copy_failure{false, errno_code(ENOSPC)}));
}

// However long the route and its lines, the copy holds two blocks and what the rules hold
// besides, and never the route: no write is larger.
TEST(CopyRoute, HoldsABoundedPartOfTheRoute) {
  const std::string route = std::string(3 * kCopyBlockSize, 'v') + "\r\n";
  memory_source source(route);
  memory_sink sink;
  speed_rules rules(kValues);
  ASSERT_TRUE(copy_route(source, text_encoding::bytes, sink, rules, kCopyBlockSize, 100).ok());
  std::string expected;
  for (std::size_t i = 0; i < 3 * kCopyBlockSize; ++i) expected += "68";
  EXPECT_EQ(sink.text(), expected + "\r\n");
  for (std::size_t size : sink.write_sizes()) EXPECT_LE(size, 2 * kCopyBlockSize + 100);
}

}  // namespace
}  // namespace trackdice
