/*
 * Sorts each list with explorer_order and compares it with the order expected.
 */
#include "catalogue/name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace trackdice {
namespace {

TEST(ExplorerOrder, SortsDigitsByValueAndLettersWithoutCase) {
  struct row {
    const char* name;
    std::vector<std::string> names;
    std::vector<std::string> sorted;
  };
  // r3, r03 and R3 tie under explorer_compare, so byte order decides: 'R' comes before 'r', and
  // "03" before "3". Twenty-digit runs compare by length and then digit by digit, beyond any
  // integer. '_' and '~' fall by byte value around the letters, and the byte 0xC3 comes last.
  const std::vector<row> rows = {
      {"numbers by value",
       {"r10.rw", "r2.rw", "r1.rw", "r12.rw", "r9.rw", "r11.rw"},
       {"r1.rw", "r2.rw", "r9.rw", "r10.rw", "r11.rw", "r12.rw"}},
      {"equal values and letters: byte order",
       {"r3.rw", "r03.rw", "R3.rw"},
       {"R3.rw", "r03.rw", "r3.rw"}},
      {"letters without case",
       {"b.rw", "A.rw", "c.rw", "B2.rw"},
       {"A.rw", "b.rw", "B2.rw", "c.rw"}},
      {"a name before its longer forms",
       {"line10.rw", "line.rw", "line1.rw"},
       {"line.rw", "line1.rw", "line10.rw"}},
      {"numbers longer than any integer",
       {"r99999999999999999999.rw", "r100000000000000000000.rw"},
       {"r99999999999999999999.rw", "r100000000000000000000.rw"}},
      {"digits against letters", {"a.rw", "1.rw"}, {"1.rw", "a.rw"}},
      // Explorer's own order is the system's; this one is Explorer's for ASCII names only.
      {"other bytes by their value",
       {"\xC3\xA9.rw", "~x.rw", "f.rw", "e.rw", "_y.rw"},
       {"_y.rw", "e.rw", "f.rw", "~x.rw", "\xC3\xA9.rw"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<std::string> names = r.names;
    std::sort(names.begin(), names.end(), explorer_order);
    EXPECT_EQ(names, r.sorted);
  }
}

}  // namespace
}  // namespace trackdice
