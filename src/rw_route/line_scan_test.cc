#include "rw_route/line_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace trackdice {
namespace {

// Each lane width, bytewise first: it is the reference the wider ones must agree with. A
// width this build or processor does not have is skipped, and says so.
class LineScanWidth : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    for (const line_scan_variant& built : line_scan_variants()) {
      if (built.name == GetParam()) variant = built;
    }
    if (variant.name == nullptr) {
      GTEST_SKIP() << GetParam() << " lanes are not built for this target or this processor";
    }
  }
  line_scan_variant variant{};
};

INSTANTIATE_TEST_SUITE_P(Lanes, LineScanWidth, testing::Values("bytewise", "sse2", "avx512bw"),
                         [](const auto& lanes) { return lanes.param; });

TEST(LineScanVariants, TheBytewiseLanesComeFirstAndTheScanUsesTheLast) {
  std::vector<line_scan_variant> variants = line_scan_variants();
  ASSERT_FALSE(variants.empty());
  EXPECT_STREQ(variants.front().name, "bytewise");
  const std::string text = std::string(100, 'x') + "\n" + std::string(100, 'x');
  const char* end = text.data() + text.size();
  EXPECT_EQ(find_stop(text.data(), end, false), variants.back().find_stop(text.data(), end, false));
}

TEST(NeedsALook, TakesTheBytesALookalikeKeyOrASectionLineMayBeginWith) {
  // The few bytes that come along with them are let through too.
  for (char c : std::string("VAIvai \t[\0!(){", 15)) {
    EXPECT_TRUE(needs_a_look(c)) << static_cast<int>(c);
  }
  for (char c : std::string("XBrx;]$\r\n1FQ=\x1A\xD6\xC1\xE1\xDB\x7D")) {
    EXPECT_FALSE(needs_a_look(c)) << static_cast<int>(c);
  }
}

TEST_P(LineScanWidth, FindStopStopsAtTheLineEndsThatNeedALook) {
  struct row {
    const char* name;
    std::string text;
    bool cr_before;
    std::ptrdiff_t stop;  // -1 for none
  };
  const std::vector<row> rows = {
      {"crlf lines pass", "ab\r\ncd\r\nef", false, -1},
      {"lone lf", "ab\r\ncd\nef", false, 6},
      {"key after crlf", "ab\r\nVel", false, 3},
      {"lf in the last byte", "ab\r\n", false, 3},
      {"lf first, cr before", "\nxb", true, -1},
      {"lf first, no cr before", "\nxb", false, 0},
      {"key in lower case after crlf", "xb\r\nvel", false, 3},
      {"blank after crlf", "xb\r\n Vel", false, 3},
      {"section line after crlf", "xb\r\n[Train]", false, 3},
      {"tab after crlf", "xb\r\n\tVel", false, 3},
      {"ctrl-z", "ab\r\ncd\x1A\r\n", false, 6},
      {"ctrl-z first", "\x1A\r\n", true, 0},
      {"ctrl-z before a lone lf", "a\x1A\n", false, 1},
      // A long line puts the stops inside the wide steps, not only in the bytewise tail.
      {"ctrl-z deep in a line", std::string(100, 'x') + "\x1A" + std::string(100, 'x'), false, 100},
      {"section line deep in a line", std::string(100, 'x') + "\r\n[" + std::string(100, 'x'),
       false, 101},
      {"key letter deep in a line", std::string(100, 'x') + "\r\nI" + std::string(100, 'x'), false,
       101},
      // Letters that share their low four bits with a key letter, with and without the
      // high bit, must not pass for one.
      {"look-alike letters",
       std::string(70, 'x') + "\r\nF\r\nQ\r\nY\r\n\xD6\r\n\xC1\r\n" + std::string(70, 'x'), false,
       -1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const char* begin = r.text.data();
    const char* end = begin + r.text.size();
    const char* found = variant.find_stop(begin, end, r.cr_before);
    EXPECT_EQ(found == nullptr ? -1 : found - begin, r.stop);
  }
}

TEST_P(LineScanWidth, FindStopTellsEveryByteValueApartInTheWideSteps) {
  // Each byte value in front of an LF, behind it and on its own, deep inside a line where
  // only the wide steps look at it.
  const std::string pad(70, 'x');
  for (int value = 0; value < 256; ++value) {
    char c = static_cast<char>(value);
    for (const std::string& middle :
         {std::string{c, '\n', 'x'}, std::string{'\r', '\n', c}, std::string{'x', c, 'x'}}) {
      std::string text = pad + middle + pad;
      const char* begin = text.data();
      const char* end = begin + text.size();
      ASSERT_EQ(variant.find_stop(begin, end, false), find_stop_bytewise(begin, end, false))
          << testing::PrintToString(middle);
    }
  }
}

TEST_P(LineScanWidth, FindStopAgreesWithTheBytewiseScan) {
  // Long stretches of CR LF lines with the odd lone LF, key letter, CR or Ctrl-Z, at every
  // alignment, so that the 64-byte steps meet them at every position.
  // Ctrl-Z, and bytes that a table lookup by the low four bits might take for key letters.
  const std::string alphabet = "\r\n\r\n\r\nxxxxxxxxxxxxxxxxxxxxxxxxxxVAIFQY\xD6\xC1\xC9\x1A";
  std::mt19937 random(99);
  for (int trial = 0; trial < 5000; ++trial) {
    std::string text(random() % 300, ' ');
    for (char& c : text) {
      // Now and then any byte at all, so that no byte value passes for a key letter.
      c = random() % 8 == 0 ? static_cast<char>(random() % 256)
                            : alphabet[random() % alphabet.size()];
    }
    std::size_t from = text.empty() ? 0 : random() % text.size();
    bool cr_before = random() % 2 == 0;
    const char* begin = text.data() + from;
    const char* end = text.data() + text.size();
    ASSERT_EQ(variant.find_stop(begin, end, cr_before), find_stop_bytewise(begin, end, cr_before))
        << testing::PrintToString(text) << " from " << from;
  }
}

// What copy_lines must have written for [from, stop): the bytes, a CR before each LF that
// has none.
std::string with_crs(const char* from, const char* stop) {
  std::string written;
  for (const char* p = from; p < stop; ++p) {
    if (*p == '\n' && p[-1] != '\r') written += '\r';
    written += *p;
  }
  return written;
}

TEST_P(LineScanWidth, CopyLinesCopiesWithCrsUpToTheFirstByteToLookAt) {
  // Mostly LF lines, some CR LF ones, key letters, Ctrl-Z and any byte now and then.
  const std::string alphabet = "\n\n\n\r\nxxxxxxxxxxxxxxxxxxxxxxxxVAIFQ\xD6\x1A";
  std::mt19937 random(7);
  for (int trial = 0; trial < 5000; ++trial) {
    std::string text(1 + random() % 600, ' ');
    for (char& c : text) {
      c = random() % 16 == 0 ? static_cast<char>(random() % 256)
                             : alphabet[random() % alphabet.size()];
    }
    const char* from = text.data() + 1 + random() % text.size() / 2;
    const char* end = text.data() + text.size();
    SCOPED_TRACE(testing::PrintToString(text) + " from " + std::to_string(from - text.data()));
    // Room for twice the bytes and the spill, and a guard after it that must stay.
    const std::size_t room = 2 * static_cast<std::size_t>(end - from) + kCopyLinesSpill;
    std::string buffer(room + 16, '#');
    char* out = buffer.data();
    const char* stop = variant.copy_lines(from, end, out);
    ASSERT_GE(stop, from);
    ASSERT_LE(stop, end);
    std::string written(buffer.data(), out);
    EXPECT_EQ(written, with_crs(from, stop));
    EXPECT_EQ(buffer.substr(room), std::string(16, '#'));
    // Nothing copied is a byte to look at: no Ctrl-Z, no LF before a key letter.
    for (const char* p = from; p < stop; ++p) {
      ASSERT_NE(*p, '\x1A');
      ASSERT_FALSE(*p == '\n' && needs_a_look(p[1]));
    }
    // Every width goes as far as the bytewise one.
    std::string reference(room, '#');
    char* reference_out = reference.data();
    EXPECT_EQ(stop, line_scan_variants().front().copy_lines(from, end, reference_out));
  }
}

TEST_P(LineScanWidth, CopyLinesGoesOnThroughLfLinesAndStopsAtCrLfOnes) {
  struct row {
    const char* name;
    std::string text;
    std::size_t copied_at_least;
    std::size_t copied_at_most;
  };
  const std::string lf_lines = [] {
    std::string lines;
    while (lines.size() < 1000) lines += "1100,Rail(1;2)\n";
    return lines;
  }();
  const std::string crlf_lines = [] {
    std::string lines;
    while (lines.size() < 1000) lines += "1100,Rail(1;2)\r\n";
    return lines;
  }();
  const std::vector<row> rows = {
      // All but the last stretch, which the 64-byte moves must not read past.
      {"lf lines", "x" + lf_lines, 1000 - 192, 1000},
      {"crlf lines: nothing to copy", "x" + crlf_lines, 0, 0},
      // The LF before a key letter is left to the caller.
      {"a key line", "x" + lf_lines.substr(0, 300) + "Velocity=1\n" + lf_lines, 299, 299},
      {"a ctrl-z", "x" + lf_lines.substr(0, 300) + "xb\x1A" + lf_lines, 302, 302},
      {"a line in lower case", "x" + lf_lines.substr(0, 300) + "interval=1\n" + lf_lines, 299, 299},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string buffer(2 * r.text.size() + kCopyLinesSpill, '#');
    char* out = buffer.data();
    const char* from = r.text.data() + 1;
    std::size_t copied = static_cast<std::size_t>(
        variant.copy_lines(from, r.text.data() + r.text.size(), out) - from);
    EXPECT_GE(copied, r.copied_at_least);
    EXPECT_LE(copied, r.copied_at_most);
  }
}

}  // namespace
}  // namespace trackdice
