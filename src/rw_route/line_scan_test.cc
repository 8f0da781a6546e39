#include "rw_route/line_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trackdice {
namespace {

TEST(NeedsALook, TakesTheBytesALookalikeKeyOrASectionLineMayBeginWith) {
  // The few bytes that come along with them are let through too.
  for (char c : std::string("VAIvai \t[\0!(){", 15)) {
    EXPECT_TRUE(needs_a_look(c)) << static_cast<int>(c);
  }
  for (char c : std::string("XBrx;]$\r\n1FQ=\x1A\xD6\xC1\xE1\xDB\x7D")) {
    EXPECT_FALSE(needs_a_look(c)) << static_cast<int>(c);
  }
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
      {"lf first, cr before", "\nxb", true, -1},
      {"lf first, no cr before", "\nxb", false, 0},
      {"key in lower case after crlf", "xb\r\nvel", false, 3},
      {"blank after crlf", "xb\r\n Vel", false, 3},
      {"section line after crlf", "xb\r\n[Train]", false, 3},
      {"tab after crlf", "xb\r\n\tVel", false, 3},
      {"lone lf after crlf lines", "ab\r\ncd\r\nef\ngh", false, 10},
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
    const char* found = find_stop(begin, end, r.cr_before);
    EXPECT_EQ(found == nullptr ? -1 : found - begin, r.stop);
  }
}

}  // namespace
}  // namespace trackdice
