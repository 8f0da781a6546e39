/*
 * Checks that dialogue lines and prompts end with CR LF on every host, and that host lines end as
 * the host's own text files do.
 */
#include "console/console_lines.h"

#include <gtest/gtest.h>

#include <sstream>

namespace trackdice {
namespace {

TEST(ConsoleLines, EndWithCrLf) {
  std::ostringstream out;
  write_line(out, "one");
  write_blank_line(out);
  write_prompt(out, "Ask:");
  EXPECT_EQ(out.str(), "one\r\n\r\nAsk:");
}

TEST(ConsoleLines, HostLinesEndAsTheHostsTextFiles) {
  std::ostringstream out;
  write_host_line(out, "usage");
  EXPECT_EQ(out.str(), kWindowsHost ? "usage\r\n" : "usage\n");
}

}  // namespace
}  // namespace trackdice
