// A scenario file as the simulator reads it: `key = value` lines, '#' and ';' comments;
// Route's weighted list of maps (`a.txt*2 | b\c.txt`), each a root map resolved against the
// scenario's folder; and its Title, which the copy marks as the copy.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bve5_route/map_text.h"
#include "io/text_edit.h"

namespace trackdice {

// Whether bytes begin with a scenario's header: `BveTs Scenario` in any case, after an
// optional UTF-8 byte-order mark.
bool is_scenario_text(std::string_view bytes);

// Why OpenBVE would not load a scenario with this header (no version after `BveTs Scenario`,
// or one past 2.00) in the language in use, as a clause put after "since"; empty where it
// would.
std::string scenario_version_refused(std::string_view bytes);

// What a BVE 5/6 file that is not a scenario is, by its header ("a map", "a station list",
// ...); empty for a file of no BVE 5/6 kind.
std::string bve5_file_kind(std::string_view bytes);

struct route_entry {
  std::string path;  // as written, its blanks trimmed
  std::size_t offset = 0;
};

struct scenario_text {
  bve5_encoding encoding = bve5_encoding::utf8;
  std::vector<route_entry> routes;       // of the last Route line
  std::optional<std::size_t> title_end;  // where the Title's text ends
  bool title_empty = false;              // the Title line gives no text
};

scenario_text read_scenario_text(std::string_view bytes);

// The scenario copy's edits: each route whose root map is copied names its copy, by the
// tag of that copy (root_tags, in the scenario's encoding; empty for a map not copied), and
// the Title gains " (random)"; a scenario without one gets `Title = stem (random)` at its end.
std::vector<text_edit> scenario_copy_edits(std::string_view bytes, const scenario_text& scenario,
                                           const std::vector<std::string>& root_tags,
                                           std::string_view stem);

}  // namespace trackdice
