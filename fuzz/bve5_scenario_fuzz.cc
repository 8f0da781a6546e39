// A BVE 5/6 scenario over any map text, Shift-JIS or UTF-8: the reading must end, and the copy
// must read back as the simulator would read the original with every point of the train
// ahead moved by one offset: the same points at the same distances. The map includes itself
// (as p.txt), so that nesting is fuzzed too.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "bve5_route/memory_map_files.h"
#include "bve5_route/scenario_plan.h"

using namespace trackdice;

namespace {

const std::string kStations =
    "BveTs Station List 2.00\nk\na,A,,08:00:30\nb,B,08:10:10,08:10:40\nc,C,p,08:15:00\n";

std::map<std::string, std::string> tree(const std::string& map) {
  return {{"s.txt", "BveTs Scenario 2.00\nRoute = m.txt\n"},
          {"m.txt", map},
          {"p.txt", map},
          {"st.csv", kStations}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string header = (data[0] & 1) != 0 ? "BveTs Map 2.02:shift_jis\n" : "BveTs Map 2.02\n";
  const std::string map = header +
                          "Station.Load('st.csv'); 0; Station['a'].Put(1,1,1); 3000; "
                          "Station['b'].Put(1,1,1); 5000; Station['c'].Put(1,1,1); 0;\n" +
                          std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  memory_map_files files(tree(map));
  result<scenario_reading, scenario_error> read = read_scenario(files, "s.txt");
  if (!read.ok()) std::abort();
  const traffic_parameters values{68, 11, 100 + data[0]};
  result<scenario_copy, scenario_error> copy = plan_scenario_copy(*read, files, values, false);
  if (!copy.ok()) std::abort();
  // The copies beside their originals, read again from the root the scenario copy names.
  std::map<std::string, std::string> copied = tree(map);
  for (const planned_file& file : copy->files) copied[file.name] = file.bytes;
  memory_map_files again(copied);
  // The copies are the scenario's own: named by it (s).
  const std::string root = copied.contains("m.s.random.txt") ? "m.s.random.txt" : "m.txt";
  if (copied["s.random.txt"].find("Route = " + root) == std::string::npos) std::abort();
  result<map_reading> reread = read_map_closure(again, root);
  if (!reread.ok()) std::abort();
  const std::vector<timed_statement>& before = read->roots[0].map.passes;
  const std::vector<timed_statement>& after = reread->passes;
  if (before.size() != after.size()) std::abort();
  std::optional<std::int64_t> offset;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i].at.distance != after[i].at.distance &&
        !(before[i].at.distance != before[i].at.distance)) {  // NaN stays NaN
      std::abort();
    }
    if (!before[i].seconds || !after[i].seconds) continue;
    std::int64_t moved = *after[i].seconds - *before[i].seconds;
    if (offset && *offset != moved) std::abort();
    if (!offset) offset = moved;
  }
  return 0;
}
