#include "csv_route/quiet_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace trackdice {
namespace {

void agrees_with_the_bytewise_search(const quiet_scan_variant& variant);

// Every fast search agrees with the bytewise one wherever the bytes it stops at lie.
TEST(FindLoud, AgreesWithTheBytewiseSearch) {
  for (const quiet_scan_variant& variant : quiet_scan_variants()) {
    SCOPED_TRACE(variant.name);
    agrees_with_the_bytewise_search(variant);
  }
}

void agrees_with_the_bytewise_search(const quiet_scan_variant& variant) {
  const std::string alphabet = "iIthHTaAnNoOuU$\x1A\r\n ,.x()";
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 300, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    const char* begin = text.data();
    const char* end = begin + text.size();
    char before = static_cast<char>(random() % 2 == 0 ? '\r' : 'x');
    if (random() % 2 == 0) {  // mostly quiet LF lines, as a route saved on Linux has
      for (char& c : text) c = random() % 30 == 0 ? '\n' : ".x,1;"[random() % 5];
    }
    SCOPED_TRACE(text);
    ASSERT_EQ(variant.find_loud(begin, end, before), find_loud_bytewise(begin, end, before));
    ASSERT_EQ(variant.find_structure(begin, end), find_structure_bytewise(begin, end));
    // From each LF alone, both copies write the same and stop at the same place, however
    // little room they are given.
    const char* lf = find_loud(begin, end, before);
    if (lf == end || *lf != '\n' || (lf > begin ? lf[-1] : before) == '\r') continue;
    std::size_t room = 2 + random() % 400;
    std::string fast(room, '\0'), plain(room, '\0');
    char* fast_end = fast.data();
    char* plain_end = plain.data();
    const char* fast_stop = variant.copy_lf_lines(lf, end, fast_end, room);
    const char* plain_stop = copy_lf_lines_bytewise(lf, end, plain_end, room);
    // The fast copy may stop earlier for want of room, never later, and never elsewhere
    // than after an LF.
    ASSERT_LE(fast_stop, plain_stop);
    ASSERT_EQ(fast_stop[-1], '\n');
    EXPECT_EQ(fast.substr(0, static_cast<std::size_t>(fast_end - fast.data())),
              plain.substr(0, static_cast<std::size_t>(fast_end - fast.data())));
  }
}

TEST(FindLoud, StopsAtWhatMayMatter) {
  struct row {
    std::string text;
    std::size_t stop;
  };
  const std::vector<row> rows = {
      {"1000,.Rail 1;2;3\r\n.Pole 0;1\r\n  ", 31},
      {"1000,.Rail 1;2;3\r\nWITH Track\r\n          ", 19},
      {"1000,.Rail 1;2;3\r\nTrain.Velocity 1\r\n          ", 20},
      {"1000,.Rail 1;2;3\r\nRoute.Runinterval 1\r\n          ", 19},
      {"1000,.Rail 1;2;3\r\n.PreTrain 1\r\n          ", 24},
      {"1000,.Rail 1;2;3\r\n.x $Sub(0)\r\n          ", 21},
      {"1000,.Rail 1;2;3\n          ", 16},
      {"1000,.Rail 1;2;3\r\n\x1A            ", 18},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    const char* begin = r.text.data();
    EXPECT_EQ(find_loud(begin, begin + r.text.size(), '\n') - begin,
              static_cast<std::ptrdiff_t>(r.stop));
  }
}

}  // namespace
}  // namespace trackdice
