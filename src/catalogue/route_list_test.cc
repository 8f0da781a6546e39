/*
 * Tests read_route_list and choose_route with in-memory list files and string streams. They cover
 * which listed names the menu offers and how it shows them, the fifty-name capacity and its note,
 * and over-long lines. They also cover the output a read error leaves and how a menu number picks
 * a name.
 */
#include "catalogue/route_list.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include "testing/expected_dialogue.h"
#include "testing/memory_stream.h"

namespace trackdice {
namespace {

TEST(ReadRouteList, OffersTheLinesThatHoldDotRwOrEndInDotCsv) {
  struct row {
    const char* name;
    std::string list;
    std::vector<std::string> names;
    // Empty means the menu shows the names as read. Control bytes are shown escaped as \xNN, so a
    // lone CR shows as \x0D.
    std::vector<std::string> shown = {};  // in the menu, when not the names themselves
  };
  // Only LF ends a line, and a CR just before it is dropped, so "  a.rw \t\r\n" keeps its blanks
  // and tab. A lone CR stays in the name. A Ctrl-Z byte ends the list, so "b.rw" after it is never
  // read.
  const std::vector<row> rows = {
      {"empty list", "", {}},
      {"file order, others ignored", "b.rw\r\nreadme.txt\r\na.rw\r\n", {"b.rw", "a.rw"}},
      {"case-sensitive", "ROUTE.RW\nroute.Rw\nold.rw.bak\n", {"old.rw.bak"}},
      {"anywhere in the line", "x.rwz\n.rw\nmy.rw route\n", {"x.rwz", ".rw", "my.rw route"}},
      {"last line without a line end", "a.rw\nc.rw", {"a.rw", "c.rw"}},
      {"duplicates offered twice", "a.rw\na.rw\n", {"a.rw", "a.rw"}},
      {"blanks kept", "  a.rw \t\r\n", {"  a.rw \t"}},
      {"lone cr stays in the name", "a.rw\r\rb.rw\n", {"a.rw\r\rb.rw"}, {"a.rw\\x0D\\x0Db.rw"}},
      {"escape sequences are shown, not sent",
       "\x1B]0;title\x07.rw\n\x1B[2Jb.rw\x7F\n",
       {"\x1B]0;title\x07.rw", "\x1B[2Jb.rw\x7F"},
       {"\\x1B]0;title\\x07.rw", "\\x1B[2Jb.rw\\x7F"}},
      {"ctrl-z ends the list",
       "a.rw\n\x1A"
       "b.rw\n",
       {"a.rw"}},
      {"headings and blank lines", "Routes\n\n= list =\nmain.rw\n", {"main.rw"}},
      {"csv at the end in any case, with rw in file order",
       "b.CSV\na.rw\nc.csv\nd.Csv\nx.rw.csv\n",
       {"b.CSV", "a.rw", "c.csv", "d.Csv", "x.rw.csv"}},
      {"csv only at the end", "a.csv.bak\nb.csvx\nc.csv \ncsv\n.csv\nnotes.txt\n", {".csv"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    memory_source list(r.list);
    std::ostringstream out;
    // No scenario test is passed, so only the .rw and .csv rules decide; every row stays under the
    // capacity, so left_out is 0.
    run_step<route_list> routes = read_route_list(list, out);
    ASSERT_TRUE(routes.ok());
    EXPECT_EQ(routes->names, r.names);
    EXPECT_EQ(routes->left_out, 0u);
    EXPECT_EQ(out.str(), menu_text(r.shown.empty() ? r.names : r.shown));
  }
}

TEST(ReadRouteList, NumbersWithoutPaddingPastNine) {
  std::string list;
  for (int i = 1; i <= 12; ++i) list += "r" + std::to_string(i) + ".rw\n";
  memory_source source(list);
  std::ostringstream out;
  ASSERT_TRUE(read_route_list(source, out).ok());
  // With twelve routes the ninth line is "9 r9.rw" and the tenth "10 r10.rw", with no blank added
  // before single digits.
  EXPECT_NE(out.str().find("\r\n9 r9.rw\r\n10 r10.rw\r\n"), std::string::npos);
}

TEST(ReadRouteList, KeepsTheFirstFiftyAndSaysHowManyWereLeftOut) {
  struct row {
    const char* name;
    int candidates;
    std::size_t left_out;
  };
  const std::vector<row> rows = {
      {"exactly fifty", 50, 0}, {"fifty-one", 51, 1}, {"many", 10000, 9950}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string list;
    // Each candidate is followed by a "note" line the menu does not offer, so only candidates
    // count: 10000 of them keep route1.rw to route50.rw and leave 9950 out.
    for (int i = 1; i <= r.candidates; ++i) list += "route" + std::to_string(i) + ".rw\r\nnote\r\n";
    memory_source source(list);
    std::ostringstream out;
    run_step<route_list> routes = read_route_list(source, out);
    ASSERT_TRUE(routes.ok());
    ASSERT_EQ(routes->names.size(), kRouteListCapacity);
    EXPECT_EQ(routes->names.back(), "route50.rw");
    EXPECT_EQ(routes->left_out, r.left_out);
    std::string tail = "50 route50.rw\r\n";
    if (r.left_out > 0) {
      tail += "Only the first 50 route files can be chosen; " + std::to_string(r.left_out) +
              (r.left_out == 1 ? " more was left out.\r\n" : " more were left out.\r\n");
    }
    tail += "\r\n";
    ASSERT_GE(out.str().size(), tail.size());
    // Only the tail is compared: the fiftieth menu line, the note when anything was left out, then
    // the closing blank line.
    EXPECT_EQ(out.str().substr(out.str().size() - tail.size()), tail);
  }
}

TEST(ReadRouteList, PassesOverLinesTooLongToNameAFile) {
  // long_line plus ".rw" is exactly kLongestListedName characters and is kept. One more "x" makes
  // it one too long, so it is passed over, as is the line of 2^20 "y"s. Reading then resumes with
  // b.rw.
  const std::string long_line(kLongestListedName - 3, 'x');  // with ".rw", just long enough
  std::string list = "a.rw\r\n" + long_line + ".rw\r\n" + long_line + "x.rw\r\n" +
                     std::string(1 << 20, 'y') + ".rw\nb.rw\n";
  memory_source source(list, 1000);
  std::ostringstream out;
  run_step<route_list> routes = read_route_list(source, out);
  ASSERT_TRUE(routes.ok());
  EXPECT_EQ(routes->names, (std::vector<std::string>{"a.rw", long_line + ".rw", "b.rw"}));
}

TEST(ReadRouteList, AReadErrorEndsTheRunAfterTheMenuLinesSoFar) {
  // The source fails with EIO before the second line is read whole, so only "1 a.rw" is printed
  // before the error message.
  memory_source source("a.rw\r\nb.rw\r\nc.rw\r\n", 4, 9, errno_code(EIO));
  std::ostringstream out;
  run_step<route_list> read = read_route_list(source, out);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(tell_stop(read.error(), "t", out, out), run_end::failed);
  EXPECT_EQ(out.str(), kMenuHeader + "1 a.rw\r\n" +
                           "List file filelist.txt cannot be read: Input/output error\r\n");
}

TEST(ChooseRoute, ReturnsTheNameInTheChosenSlot) {
  route_list routes{{"b.rw", "a.rw"}, 0};
  // With two names, 3 is out of range and draws one retry line for 1..2. Then 2 picks the second
  // slot, "a.rw", which stays in file order rather than sorted.
  std::istringstream in("3\n2\n");
  std::ostringstream out;
  EXPECT_EQ(choose_route(routes, in, out), run_step<std::string>("a.rw"));
  EXPECT_EQ(out.str(), kRoutePrompt + retry_line(1, 2));
}

TEST(ChooseRoute, EndOfInputCancelsTheRun) {
  route_list routes{{"a.rw"}, 0};
  std::istringstream in("");
  std::ostringstream out;
  run_step<std::string> chosen = choose_route(routes, in, out);
  ASSERT_FALSE(chosen.ok());
  EXPECT_EQ(chosen.error().end, run_end::cancelled);
}

}  // namespace
}  // namespace trackdice

namespace trackdice {
namespace {

// A listed .txt is offered where it is a scenario; the rest of the list is read as ever.
TEST(ReadRouteList, OffersTheScenariosItLists) {
  // Every name but notes.txt passes this test, yet s.random.txt is still refused by
  // is_scenario_candidate. Line.TXT is kept, since ".txt" matches in any case, and it keeps its
  // file-order place between the routes.
  const scenario_test is_scenario = [](const std::string& name) { return name != "notes.txt"; };
  memory_source list("a.rw\r\nnotes.txt\r\nLine.TXT\r\ns.random.txt\r\nb.csv\r\n");
  std::ostringstream out;
  run_step<route_list> routes = read_route_list(list, out, is_scenario);
  ASSERT_TRUE(routes.ok());
  EXPECT_EQ(routes->names, (std::vector<std::string>{"a.rw", "Line.TXT", "b.csv"}));
  EXPECT_EQ(out.str(), menu_text(routes->names));
}

}  // namespace
}  // namespace trackdice
