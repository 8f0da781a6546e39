/*
 * Checks the scenario reading against whole scenario texts: which Route paths are found, and what
 * the copy's edits make of the text when every route is copied with the tag "t" and the stem "s".
 * It then checks which first lines count as a scenario or as another file kind, and which versions
 * OpenBVE would refuse.
 */
#include "bve5_route/scenario_file.h"

#include <gtest/gtest.h>

namespace trackdice {
namespace {

std::vector<std::string> route_paths(const scenario_text& scenario) {
  std::vector<std::string> paths;
  for (const route_entry& route : scenario.routes) paths.push_back(route.path);
  return paths;
}

// Applies the edits from last to first, so each edit's offset still points into bytes not yet
// changed; this needs them in ascending offset order, as scenario_copy_edits returns them.
std::string edited(std::string bytes, const std::vector<text_edit>& edits) {
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
    bytes.replace(static_cast<std::size_t>(edit->offset), edit->length, edit->text);
  }
  return bytes;
}

TEST(Bve5Scenario, ReadsTheLastRouteListAndTheTitle) {
  struct row {
    std::string bytes;
    std::vector<std::string> routes;
    std::string copy;  // every route copied
  };
  // A copied path a.txt becomes a.t.random.txt. The second row shows that only the last Route line
  // counts, keys match in any case and after blanks, and weights and a ';' comment stay. Rows
  // without a Title gain one in the first line's line end, with one added first where the text
  // ends without it.
  const std::vector<row> rows = {
      {"BveTs Scenario 2.00\r\nRoute = a.txt\r\nTitle = A line # the line\r\n",
       {"a.txt"},
       "BveTs Scenario 2.00\r\nRoute = a.t.random.txt\r\nTitle = A line (random) # the line\r\n"},
      {"BveTs Scenario 2.00\nroute=old.txt\n ROUTE = x\\a.txt *2 |b.map* 1 ; weights\ntitle=T",
       {"x\\a.txt", "b.map"},
       "BveTs Scenario 2.00\nroute=old.txt\n ROUTE = x\\a.t.random.txt *2 |b.t.random.map* 1 ; "
       "weights\ntitle=T (random)"},
      // In Shift-JIS, ポ ends in '|', which does not part the list.
      {"BveTs Scenario 2.00:shift_jis\nRoute = \x83\x7C\\m.txt | n.txt\n",
       {"\x83\x7C\\m.txt", "n.txt"},
       "BveTs Scenario 2.00:shift_jis\nRoute = \x83\x7C\\m.t.random.txt | n.t.random.txt\n"
       "Title = s (random)\n"},
      {"BveTs Scenario 2.00\r\nRoute = m.txt",
       {"m.txt"},
       "BveTs Scenario 2.00\r\nRoute = m.t.random.txt\r\nTitle = s (random)\r\n"},
      // An empty title is the file's name, as a missing one is.
      {"BveTs Scenario 2.00\r\nTitle =\r\nRoute = m.txt\r\n",
       {"m.txt"},
       "BveTs Scenario 2.00\r\nTitle =s (random)\r\nRoute = m.t.random.txt\r\n"},
      {"BveTs Scenario 2.00\r\nTitle =   # none\r\nRoute = m.txt\r\n",
       {"m.txt"},
       "BveTs Scenario 2.00\r\nTitle =   s (random)# none\r\nRoute = m.t.random.txt\r\n"},
  };
  for (const row& r : rows) {
    scenario_text scenario = read_scenario_text(r.bytes);
    EXPECT_EQ(route_paths(scenario), r.routes) << r.bytes;
    // Every route copied, its copy named by the tag "t".
    std::vector<std::string> tags(scenario.routes.size(), "t");
    // The edits' offsets come from the same bytes they are applied to.
    EXPECT_EQ(edited(r.bytes, scenario_copy_edits(r.bytes, scenario, tags, "s")), r.copy);
  }
}

TEST(Bve5Scenario, IsToldByItsFirstLine) {
  EXPECT_TRUE(is_scenario_text("BveTs Scenario 2.00\n"));
  EXPECT_TRUE(
      is_scenario_text("\xEF\xBB\xBF"
                       "bvets scenario 2.00:utf-8\r\n"));
  // Only the first line counts, and a blank before the header keeps it from matching.
  EXPECT_FALSE(is_scenario_text(" BveTs Scenario 2.00\n"));
  EXPECT_FALSE(is_scenario_text("BveTs Map 2.02\nBveTs Scenario\n"));
  EXPECT_EQ(bve5_file_kind("BveTs Map 2.02:shift_jis\n"), "a map");
  EXPECT_EQ(bve5_file_kind("BVETS STATION LIST 2.00\n"), "a station list");
  EXPECT_EQ(bve5_file_kind("hello\n"), "");
}

TEST(Bve5Scenario, TellsTheVersionsOpenBveDoesNotLoad) {
  struct row {
    const char* header;
    const char* why;  // empty where OpenBVE loads it
  };
  // In `BveTs Scenario v2` the 16th character is 'v', so no digit is read; `BveTs Scenario` alone
  // has no 16th character at all.
  const row rows[] = {
      {"BveTs Scenario 2.00\r\n", ""},
      {"\xEF\xBB\xBF"
       "BveTs Scenario 1.00:utf-8\n",
       ""},
      {"BveTs Scenario 2.0.1\n", ""},
      {"BveTs Scenario2.00\n", ""},  // read from the 16th character: ".00"
      {"BveTs Scenario 2.01\n", "it is of version 2.01, and OpenBVE loads 2.00 and earlier"},
      {"BveTs Scenario\n", "its header gives no version"},
      {"BveTs Scenario v2\n", "its header gives no version"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(scenario_version_refused(r.header), r.why) << r.header;
  }
}

}  // namespace
}  // namespace trackdice
