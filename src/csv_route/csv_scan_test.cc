#include "csv_route/csv_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trackdice {
namespace {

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
      {"1000,.Rail 1;2;3\r\n\x1A            ", 31},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    const char* begin = r.text.data();
    EXPECT_EQ(find_loud(begin, begin + r.text.size(), '\n') - begin,
              static_cast<std::ptrdiff_t>(r.stop));
  }
}

// Whatever stands where in the sixteen bytes looked at together, and in the bytes on
// either side of them, the search stops at the first loud one; a CR in front of an LF, a
// triple cut by the end, and bytes with the high bit set are not loud.
TEST(FindLoud, FindsEachLoudBytePlacedAnywhere) {
  struct row {
    const char* name;
    std::string inserted;
    int loud_at;  // in inserted; -1: nothing loud
  };
  const std::vector<row> rows = {
      {"dollar", "$", 0},     {"lone lf", "x\n", 1}, {"with", "wItH", 1},
      {"train", "trAIN", 2},  {"route", "rOUte", 1}, {"crlf", "\r\n", -1},
      {"it", "it ", -1},      {"ai", "ai;", -1},     {"high bit", "\xE9\xF4\xE8", -1},
      {"ctrl-z", "\x1A", -1}, {"ou", "o u", -1},
  };
  for (const row& r : rows) {
    for (std::size_t at = 0; at < 40; ++at) {
      SCOPED_TRACE(std::string(r.name) + " at " + std::to_string(at));
      std::string text = std::string(at, '.') + r.inserted + std::string(40, ';');
      const char* begin = text.data();
      const char* found = find_loud(begin, begin + text.size(), '\r');
      std::size_t expected = r.loud_at < 0 ? text.size() : at + static_cast<std::size_t>(r.loud_at);
      EXPECT_EQ(static_cast<std::size_t>(found - begin), expected);
    }
  }
  // A triple whose last byte is the last of the data is not whole yet.
  const std::string cut = std::string(30, '.') + "wit";
  EXPECT_EQ(find_loud(cut.data(), cut.data() + cut.size(), '\n'), cut.data() + cut.size());
}

TEST(FindStructure, StopsAtWhatEndsAnExpressionOrNestsIt) {
  for (char c : std::string(",()\n\r")) {
    for (std::size_t at = 0; at < 40; ++at) {
      std::string text = std::string(at, 'x') + c + std::string(40, 'y');
      EXPECT_EQ(find_structure(text.data(), text.data() + text.size()), text.data() + at)
          << static_cast<int>(c) << " at " << at;
    }
  }
  const std::string none = std::string(50, 'x') + ";$.\x1A\xFF";
  EXPECT_EQ(find_structure(none.data(), none.data() + none.size()), none.data() + none.size());
}

TEST(CopyLfLines, CopiesQuietLfLinesWithTheirCrsUntilOneMayMatter) {
  struct row {
    const char* name;
    std::string text;  // from the lone LF at its start
    std::size_t room;
    std::string written;
    std::size_t stop;
  };
  const std::string long_line(40, 'x');
  const std::vector<row> rows = {
      {"quiet lines", "\n1;2\n3;4\n5", 100, "\r\n1;2\r\n3;4\r\n", 9},
      {"a crlf line among them", "\n1;2\r\n3\nx", 100, "\r\n1;2\r\n3\r\n", 8},
      {"a loud line", "\n1;2\nWith Train\n", 100, "\r\n1;2\r\n", 5},
      {"little room", "\n1;2\n3;4\n", 6, "\r\n", 1},
      {"room for one line", "\n1;2\n3;4\n", 7, "\r\n1;2\r\n", 5},
      {"long lines", "\n" + long_line + "\n" + long_line + "\nx", 200,
       "\r\n" + long_line + "\r\n" + long_line + "\r\n", 83},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string out(r.room, '#');
    char* to = out.data();
    const char* stop = copy_lf_lines(r.text.data(), r.text.data() + r.text.size(), to, r.room);
    EXPECT_EQ(out.substr(0, static_cast<std::size_t>(to - out.data())), r.written);
    EXPECT_EQ(static_cast<std::size_t>(stop - r.text.data()), r.stop);
  }
}

}  // namespace
}  // namespace trackdice
