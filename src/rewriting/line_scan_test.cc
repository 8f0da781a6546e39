#include "rewriting/line_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

TEST(StartsAKey, KnowsEachKeysFirstLetter) {
  for (std::string_view key : kKeys) EXPECT_TRUE(starts_a_key(key[0])) << key;
  for (char c : std::string("vaiXBrx;[ \r\n")) EXPECT_FALSE(starts_a_key(c)) << c;
}

TEST(FindStop, StopsAtTheLineEndsThatNeedALook) {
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
      {"lf first, cr before", "\nab", true, -1},
      {"lf first, no cr before", "\nab", false, 0},
      {"ctrl-z", "ab\r\ncd\x1A\r\n", false, 6},
      {"ctrl-z first", "\x1A\r\n", true, 0},
      {"ctrl-z before a lone lf", "a\x1A\n", false, 1},
      // A long line puts the stops inside the wide steps, not only in the bytewise tail.
      {"ctrl-z deep in a line", std::string(100, 'x') + "\x1A" + std::string(100, 'x'), false, 100},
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
    for (const find_stop_variant& variant : find_stop_variants()) {
      SCOPED_TRACE(variant.name);
      const char* found = variant.find(begin, end, r.cr_before);
      EXPECT_EQ(found == nullptr ? -1 : found - begin, r.stop);
    }
  }
}

TEST(FindStop, TellsEveryByteValueApartInTheWideSteps) {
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
      for (const find_stop_variant& variant : find_stop_variants()) {
        ASSERT_EQ(variant.find(begin, end, false), find_stop_bytewise(begin, end, false))
            << variant.name << " on " << testing::PrintToString(middle);
      }
    }
  }
}

TEST(FindStop, AgreesWithTheBytewiseScan) {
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
    for (const find_stop_variant& variant : find_stop_variants()) {
      ASSERT_EQ(variant.find(begin, end, cr_before), find_stop_bytewise(begin, end, cr_before))
          << variant.name << " on " << testing::PrintToString(text) << " from " << from;
    }
  }
}

}  // namespace
