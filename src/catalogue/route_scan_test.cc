/*
 * Tests pick_routes on plain lists of file names, with no directory read. They check which names
 * are listed and in what order, which are counted as other-case .rw names, which are set apart for
 * holding a line end, and how a scenario test adds .txt files.
 */
#include "catalogue/route_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace trackdice {
namespace {

TEST(PickRoutes, OffersWhatTheMenuOffersInExplorerOrder) {
  struct row {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> routes;
    std::size_t other_case;
    std::vector<std::string> unlistable = {};
  };
  // "e\rf.txt" holds a CR but is no candidate, so it is neither listed nor set apart. In
  // explorer_order "Z.rw" sorts after "b.rw" and "a b.rw" before "a.rw".
  const std::vector<row> rows = {
      {"nothing", {}, {}, 0},
      {"names holding a line end set apart",
       {"a\nb.rw", "c.rw\r", "d.rw", "e\rf.txt"},
       {"d.rw"},
       0,
       {"a\nb.rw", "c.rw\r"}},
      {"explorer order", {"b.rw", "a.rw", "Z.rw", "a b.rw"}, {"a b.rw", "a.rw", "b.rw", "Z.rw"}, 0},
      {"anywhere in the name", {"old.rw.bak", "x.rwz", "notes.txt"}, {"old.rw.bak", "x.rwz"}, 0},
      {"other cases counted", {"ROUTE.RW", "line.Rw", "main.rw", "photo.RWx"}, {"main.rw"}, 3},
      {"random.rw left out in any case",
       {"random.rw", "RANDOM.RW", "Random.rw", "randoms.rw"},
       {"randoms.rw"},
       0},
      {"no .rw at all", {"filelist.txt", "readme", "rw", ".r w"}, {}, 0},
      {"csv in any case, sorted with the rest",
       {"c.csv", "x.rw.csv", "B.CSV", "a.rw", "d.Csv"},
       {"a.rw", "B.CSV", "c.csv", "d.Csv", "x.rw.csv"},
       0},
      {"csv only at the end", {"a.csv.bak", "b.csvx", "csv", "c.CSV.RW"}, {}, 1},
      {"random.csv left out in any case",
       {"random.csv", "RANDOM.CSV", "Random.Csv", "randoms.csv", "random.rw.csv"},
       {"random.rw.csv", "randoms.csv"},
       0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // No scenario test is given here, so no .txt is listed. "c.CSV.RW" counts once in other_case
    // because its lower case holds ".rw". "random.rw.csv" is kept, since only the exact output
    // names are left out.
    route_scan scan = pick_routes(r.files);
    EXPECT_EQ(scan.routes, r.routes);
    EXPECT_EQ(scan.other_case, r.other_case);
    EXPECT_EQ(scan.unlistable, r.unlistable);
  }
}

}  // namespace
}  // namespace trackdice

namespace trackdice {
namespace {

// BVE 5/6 scenarios are listed with the routes, in one order, where their first line says
// so; a .txt that is none, and trackdice's own copies, are not.
TEST(PickRoutes, ListsScenariosWithTheRoutes) {
  // The test also says yes to c.random.txt, but is_scenario_candidate refuses trackdice's copies
  // first. readme.txt fails the test and scenario.txt.bak does not end in ".txt", so two scenarios
  // are counted.
  const std::vector<std::string> scenarios = {"Line A.txt", "b.TXT", "c.random.txt"};
  const scenario_test is_scenario = [&](const std::string& name) {
    return std::ranges::find(scenarios, name) != scenarios.end();
  };
  route_scan scan = pick_routes(
      {"readme.txt", "Line A.txt", "b.TXT", "c.random.txt", "m.rw", "scenario.txt.bak", "z.csv"},
      is_scenario);
  EXPECT_EQ(scan.routes, (std::vector<std::string>{"b.TXT", "Line A.txt", "m.rw", "z.csv"}));
  EXPECT_EQ(scan.scenarios, 2u);
  // Without the test, a list is as it ever was.
  EXPECT_EQ(pick_routes({"Line A.txt", "m.rw"}).routes, std::vector<std::string>{"m.rw"});
}

}  // namespace
}  // namespace trackdice
