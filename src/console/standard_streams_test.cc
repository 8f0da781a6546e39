#include "console/standard_streams.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace trackdice {
namespace {

TEST(WindowClosesWithTool, OnlyWhenTheToolIsAloneOnItsConsole) {
  struct row {
    const char* name;
    console_facts facts;
    bool closes;
  };
  const std::vector<row> rows = {
      {"started from Explorer", {1, true, true}, true},
      {"started from a Command Prompt", {2, true, true}, false},
      {"a script's batch of tools", {3, true, true}, false},
      {"input redirected", {1, false, true}, false},
      {"output redirected", {1, true, false}, false},
      {"no console at all, as on Linux", {0, false, false}, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(window_closes_with_tool(r.facts), r.closes);
  }
}

TEST(WaitForEnter, AsksAndTakesOneLineOrTheEnd) {
  struct row {
    const char* name;
    std::string typed;
    std::string left;
  };
  const std::vector<row> rows = {
      {"enter", "\r\nrest", "rest"},
      {"words then enter", "x y\nrest", "rest"},
      {"end of input", "", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::istringstream in(r.typed);
    std::ostringstream out;
    wait_for_enter(in, out);
    EXPECT_EQ(out.str(), "\r\nPress Enter to close this window.");
    std::string left(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(left, r.left);
  }
}

}  // namespace
}  // namespace trackdice
