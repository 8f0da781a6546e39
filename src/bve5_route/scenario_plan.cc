#include "bve5_route/scenario_plan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "base/messages.h"
#include "io/content_hash.h"
#include "io/native_name.h"
#include "io/shift_jis_text.h"

namespace trackdice {
namespace {

std::string quoted_name(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

std::string clock_time(std::int64_t seconds) {
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

std::string distance_text(double distance) {
  char text[48];
  std::snprintf(text, sizeof text, "%.15g", distance);
  return text;
}

// The bytes that give way to new text, in one file.
using place_key = std::pair<std::size_t, std::size_t>;  // offset, size

// A file's copy: its edits and what it gains at its end.
struct file_change {
  std::map<place_key, std::string> edits;
  std::string appended;
};

using file_changes = std::map<std::string, file_change>;  // by the file's name

using place_edits = std::vector<std::pair<map_place, std::string>>;

// Adds the edits of one route, or none where one of them would write a place that another
// route of the scenario writes another way (a file both include).
bool add_edits(file_changes& changes, const map_reading& map, const place_edits& edits) {
  // A place of a file included more than once is one edit: its texts must agree too.
  file_changes added;
  for (const auto& [place, text] : edits) {
    const std::string& name = map.files[place.file].name;
    for (const file_changes* known : {&changes, &added}) {
      auto file = known->find(name);
      if (file == known->end()) continue;
      auto written = file->second.edits.find({place.offset, place.size});
      if (written != file->second.edits.end() && written->second != text) return false;
    }
    added[name].edits[{place.offset, place.size}] = text;
  }
  for (const auto& [name, change] : added)
    changes[name].edits.insert(change.edits.begin(), change.edits.end());
  return true;
}

// A train that runs the player's way on the player's track: track '0', none, or one the map
// never lays (the simulator puts it on '0'), direction 1, its file there.
bool runs_your_way(const other_train& train, const map_reading& map) {
  return train.direction == 1 && train.file_found &&
         (train.track == "0" || !map.tracks.contains(train.track));
}

// The keys of the trains the drawn values reach: running the player's way, with a stop
// (a train without one is dropped). Keys match as written, case and all.
std::set<std::string> trains_your_way(const map_reading& map) {
  std::set<std::string> keys;
  for (const train_stop& stop : map.stops) {
    for (const other_train& train : map.trains) {
      if (train.key == stop.key && runs_your_way(train, map)) keys.insert(train.key);
    }
  }
  return keys;
}

std::string pretrain_obstacle(const scenario_root& root) {
  const std::vector<timed_statement>& passes = root.map.passes;
  for (const timed_statement& pass : passes) {
    if (pass.drawn || pass.at.drawn) {
      return std::string(
          tr_later("some of its times or distances are made with rand(), with "
                   "which the route already draws them at every load"));
    }
  }
  for (const timed_statement& pass : passes) {
    if (!pass.seconds) {
      return std::string(tr_later("some of its times are not times the simulator reads"));
    }
  }
  if (root.stations_drawn) return std::string(tr_later("its stations are placed with rand()"));
  if (!due_time_at(root.stations, passes.front().at.distance)) {
    return std::string(
        tr_later("its first point does not lie between two stations that have times"));
  }
  return {};
}

// Who a note is about: the scenario, and the map where it names several.
std::string subject(const scenario_reading& reading, const scenario_root& root) {
  if (reading.roots.size() == 1) return quoted_name(reading.name);
  return tr("{1} (map {2})", {quoted_name(reading.name), quoted_name(root.written)});
}

struct lead_move {
  place_edits edits;
  std::int64_t offset = 0;
  std::int64_t time = 0;  // when the first point is passed now
  double due = 0;
  bool seconds_form = false;
};

lead_move move_lead(const scenario_root& root, std::int64_t lead) {
  lead_move moved;
  const std::vector<timed_statement>& passes = root.map.passes;
  const timed_statement& first = passes.front();
  std::int64_t earliest = *first.seconds;
  for (const timed_statement& pass : passes) earliest = std::min(earliest, *pass.seconds);
  moved.due = *due_time_at(root.stations, first.at.distance);
  moved.offset = pretrain_offset(*first.seconds, earliest, moved.due, lead);
  moved.time = *first.seconds + moved.offset;
  for (const timed_statement& pass : passes) {
    moved.edits.push_back({pass.argument, quoted_bve5_time(*pass.seconds + moved.offset)});
    moved.seconds_form = moved.seconds_form || pass.seconds_form;
  }
  return moved;
}

// The statements that add a preceding train the interval ahead of the timetable: a point at
// each timed station's arrival and departure, each with its own distance statement.
std::string added_train(const scenario_root& root, std::int64_t interval, std::string_view line_end,
                        std::size_t& points) {
  std::string text;
  for (const timed_station& station : root.stations) {
    for (std::int64_t time : {station.arrival, station.departure}) {
      if (time < 0) continue;
      text += distance_text(station.position) + ";" + std::string(line_end);
      text += "PreTrain.Pass(" + quoted_bve5_time(std::max<std::int64_t>(time - interval, 0)) +
              ");" + std::string(line_end);
      ++points;
    }
  }
  return text;
}

std::size_t timed_count(const std::vector<timed_station>& stations) {
  return static_cast<std::size_t>(std::ranges::count_if(
      stations, [](const timed_station& s) { return s.arrival >= 0 || s.departure >= 0; }));
}

std::string acceleration_text(std::int32_t tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// Applies a file's edits to its bytes.
std::string changed_bytes(std::string_view bytes, const file_change& change) {
  std::string made;
  std::size_t at = 0;
  for (const auto& [key, text] : change.edits) {
    const auto [offset, size] = key;
    if (offset < at || offset + size > bytes.size()) continue;
    made.append(bytes.substr(at, offset - at));
    made += text;
    at = offset + size;
  }
  made.append(bytes.substr(at));
  if (!change.appended.empty()) {
    if (!made.empty() && made.back() != '\n' && made.back() != '\r') made += line_end_of(bytes);
    made += change.appended;
  }
  return made;
}

std::string stem_of(std::string_view name) {
  std::string last(name.substr(folder_of(name).size()));
  if (last.starts_with('/') || last.starts_with('\\')) last.erase(0, 1);
  std::size_t dot = last.rfind('.');
  return dot == std::string::npos || dot == 0 ? last : last.substr(0, dot);
}

// What a scenario's copies of one map's files are named by: the scenario's file name, and
// the map's place in its Route list where it lists several. Bytes a statement's quotes or a
// Route list would read otherwise give way to '_'; a tag that a Shift-JIS file cannot write
// gives way to one of ASCII.
struct copy_tag {
  std::string utf8;
  std::string shift_jis;
  const std::string& in(bve5_encoding encoding) const {
    return encoding == bve5_encoding::shift_jis ? shift_jis : utf8;
  }
};

// The maps a scenario lists, each once, in the order it lists them.
std::vector<std::string> distinct_roots(const scenario_reading& reading) {
  std::vector<std::string> names;
  for (const scenario_root& root : reading.roots) {
    if (std::ranges::find(names, root.name) == names.end()) names.push_back(root.name);
  }
  return names;
}

copy_tag copy_tag_of(const scenario_reading& reading, std::size_t root) {
  std::string tag = stem_of(reading.name);
  std::ranges::replace_if(
      tag, [](char c) { return std::string_view("'\"|*#;,/\\").find(c) != std::string_view::npos; },
      '_');
  const std::vector<std::string> maps = distinct_roots(reading);
  if (maps.size() > 1) {
    const auto place = std::ranges::find(maps, reading.roots[root].name) - maps.begin();
    tag += "." + std::to_string(place + 1);
  }
  std::optional<std::string> shift_jis = shift_jis_from_utf8(tag);
  if (!shift_jis) {
    std::string ascii;
    for (char c : tag) ascii += (c & 0x80) != 0 ? '_' : c;
    tag = ascii + "." + std::to_string(hash_of(reading.name) % 100000);
    shift_jis = tag;
  }
  return {tag, *shift_jis};
}

// What the copy of a scenario gathers as it is planned: each file's changes and the notes.
struct copy_work {
  file_changes changes;
  std::vector<std::string> notes;
};

// Why a preceding train cannot be added to a root that runs none; empty where one can.
// (A reason in English, which the note it goes in translates.)
std::string added_train_obstacle(const scenario_root& root) {
  if (root.stations_drawn) return std::string(tr_later("its stations are placed with rand()"));
  if (timed_count(root.stations) < 2) {
    return std::string(tr_later("fewer than two of its stations have times"));
  }
  return {};
}

// Moves a root's preceding train to the lead; the offset, or empty where nothing moves.
std::optional<std::int64_t> plan_lead(const scenario_root& root, const std::string& who,
                                      std::int64_t lead, copy_work& work) {
  const map_reading& map = root.map;
  if (std::string obstacle = pretrain_obstacle(root); !obstacle.empty()) {
    work.notes.push_back(tr("note: {1}'s train ahead (PreTrain) keeps its timetable, since {2}.",
                            {who, tr(obstacle)}));
    return std::nullopt;
  }
  lead_move moved = move_lead(root, lead);
  if (!add_edits(work.changes, map, moved.edits)) {
    work.notes.push_back(
        tr("note: {1}'s train ahead (PreTrain) keeps its timetable, since one of "
           "its statements would be written two ways: it is in a file included "
           "more than once, or shared with another map of the scenario, with "
           "other times.",
           {who}));
    return std::nullopt;
  }
  const std::string distance = distance_text(map.passes.front().at.distance);
  const std::string early = std::to_string(std::llround(std::floor(moved.due)) - moved.time);
  const std::string points = std::to_string(map.passes.size());
  const std::string offset = std::to_string(moved.offset);
  work.notes.push_back(map.passes.size() == 1
                           ? tr("note: {1}'s train ahead (PreTrain) now passes {2} m at {3}, {4} "
                                "s before you are due there; its {5} point moved by {6} s.",
                                {who, distance, clock_time(moved.time), early, points, offset})
                           : tr("note: {1}'s train ahead (PreTrain) now passes {2} m at {3}, {4} "
                                "s before you are due there; its {5} points moved by {6} s.",
                                {who, distance, clock_time(moved.time), early, points, offset}));
  if (moved.seconds_form) {
    work.notes.push_back(
        tr("note: {1} gave PreTrain times in seconds, which the simulator reads "
           "as 00:00:00; the copy writes them as 'hh:mm:ss'.",
           {who}));
  }
  return moved.offset;
}

// Adds a preceding train at the end of a root that runs none, or says why not.
result<std::monostate, scenario_error> plan_added_train(const scenario_root& root,
                                                        const std::string& who,
                                                        std::int64_t interval, const copy_tag& tag,
                                                        map_files& files, copy_work& work) {
  if (root.stations_drawn) {
    work.notes.push_back(
        tr("note: {1} got no train ahead, since its stations are placed with rand().", {who}));
    return {};
  }
  if (timed_count(root.stations) < 2) {
    work.notes.push_back(tr(
        "note: {1} got no train ahead, since fewer than two of its stations have times.", {who}));
    return {};
  }
  result<std::string> bytes = files.read(root.name);
  if (!bytes.ok()) return scenario_error{root.name, bytes.error().message()};
  std::size_t points = 0;
  work.changes[root.name].appended = added_train(root, interval, line_end_of(*bytes), points);
  const std::string copy = quoted_name(random_name(root.name, bve5_encoding::utf8, tag.utf8));
  work.notes.push_back(points == 1
                           ? tr("note: {1} ran no train ahead: {2} ends with {3} point of one "
                                "that keeps the timetable {4} s ahead of you.",
                                {who, copy, std::to_string(points), std::to_string(interval)})
                           : tr("note: {1} ran no train ahead: {2} ends with {3} points of one "
                                "that keeps the timetable {4} s ahead of you.",
                                {who, copy, std::to_string(points), std::to_string(interval)}));
  return {};
}

// The note on the stops of other trains: {1} is who, {2} the stops, {3} the speed, {4} the
// acceleration, {5} the Enable times moved. By stops (one, more), then Enable times moved
// (none, one, more).
constexpr std::array<std::string_view, 6> kOtherTrainNotes = {
    tr_later("note: {1}: {2} stop of other trains running your way on your track now takes {3} "
             "km/h and {4} km/h/s."),
    tr_later("note: {1}: {2} stop of other trains running your way on your track now takes {3} "
             "km/h and {4} km/h/s; {5} Enable time moved with the train ahead."),
    tr_later("note: {1}: {2} stop of other trains running your way on your track now takes {3} "
             "km/h and {4} km/h/s; {5} Enable times moved with the train ahead."),
    tr_later("note: {1}: {2} stops of other trains running your way on your track now take {3} "
             "km/h and {4} km/h/s."),
    tr_later("note: {1}: {2} stops of other trains running your way on your track now take {3} "
             "km/h and {4} km/h/s; {5} Enable time moved with the train ahead."),
    tr_later("note: {1}: {2} stops of other trains running your way on your track now take {3} "
             "km/h and {4} km/h/s; {5} Enable times moved with the train ahead."),
};

// The other trains on the player's track: their stops take the values drawn, their
// appearance moves with the preceding train (by offset, where it moved).
void plan_other_trains(const scenario_root& root, const std::string& who,
                       const traffic_parameters& values, std::optional<std::int64_t> offset,
                       copy_work& work) {
  const map_reading& map = root.map;
  const std::set<std::string> yours = trains_your_way(map);
  place_edits edits;
  std::size_t stops = 0;
  for (const train_stop& stop : map.stops) {
    if (!yours.contains(stop.key)) continue;
    ++stops;
    if (stop.arguments.size() > 2) {
      edits.push_back({stop.arguments[2], acceleration_text(values.acceleration_tenths)});
    }
    if (stop.arguments.size() > 3)
      edits.push_back({stop.arguments[3], std::to_string(values.speed)});
  }
  if (stops == 0) return;
  std::size_t moved = 0;
  std::size_t kept = 0;
  for (const timed_statement& enable : map.enables) {
    if (!offset || !yours.contains(enable.key)) continue;
    if (enable.drawn || !enable.seconds) {
      ++kept;
      continue;
    }
    edits.push_back({enable.argument, quoted_bve5_time(*enable.seconds + *offset)});
    ++moved;
  }
  if (!add_edits(work.changes, map, edits)) {
    work.notes.push_back(
        tr("note: {1}'s other trains keep their stops, since one of their "
           "statements would be written two ways: it is in a file included "
           "more than once, or shared with another map of the scenario, with "
           "other times.",
           {who}));
    return;
  }
  // A whole sentence for each count of stops (one, more) and of Enable times moved (none,
  // one, more), which a translation may word apart.
  const std::size_t sentence = (stops == 1 ? 0 : 3) + std::min<std::size_t>(moved, 2);
  work.notes.push_back(tr(kOtherTrainNotes[sentence],
                          {who, std::to_string(stops), std::to_string(values.speed),
                           acceleration_text(values.acceleration_tenths), std::to_string(moved)}));
  if (kept > 0) {
    work.notes.push_back(kept == 1 ? tr("note: {1}: {2} Enable time of those trains stay as they "
                                        "are, made with rand() or not read as times.",
                                        {who, std::to_string(kept)})
                                   : tr("note: {1}: {2} Enable times of those trains stay as they "
                                        "are, made with rand() or not read as times.",
                                        {who, std::to_string(kept)}));
  }
}

// Every map that includes a changed file includes its copy, up to the root: the copies of a
// root's files are its own (tag), so that a file that another map or scenario includes too
// keeps its text there. An include that names different files where its map is included
// more than once cannot name each one's copy: it is left, and said so.
void point_includes_at_copies(const scenario_root& root, const copy_tag& tag, copy_work& work) {
  std::map<std::pair<std::string, place_key>, std::set<std::string>> named;
  for (const include_site& site : root.map.includes) {
    named[{root.map.files[site.argument.file].name, {site.argument.offset, site.argument.size}}]
        .insert(root.map.files[site.included].name);
  }
  std::set<std::string> left;
  for (bool grew = true; grew;) {
    grew = false;
    for (const include_site& site : root.map.includes) {
      if (!work.changes.contains(root.map.files[site.included].name)) continue;
      const map_file_entry& includer = root.map.files[site.argument.file];
      const place_key key{site.argument.offset, site.argument.size};
      if (named[{includer.name, key}].size() > 1) {
        if (left.insert(includer.name).second) {
          work.notes.push_back(
              tr("note: {1} includes different files with one statement, "
                 "which the copy cannot point at their copies: what they "
                 "change does not reach the route there.",
                 {quoted_name(includer.name)}));
        }
        continue;
      }
      file_change& change = work.changes[includer.name];
      if (change.edits.contains(key)) continue;
      change.edits[key] =
          "'" + random_name(site.written, includer.encoding, tag.in(includer.encoding)) + "'";
      grew = true;
    }
  }
}

// The scenario's copy: it names the copied roots, and its title says it is the copy (a title
// added to a Shift-JIS scenario is written in Shift-JIS).
planned_file scenario_file_copy(const scenario_reading& reading,
                                const std::vector<std::string>& root_tags) {
  std::string stem = stem_of(reading.name);
  if (reading.scenario.encoding == bve5_encoding::shift_jis) {
    stem = shift_jis_from_utf8(stem).value_or(stem);
  }
  file_change change;
  for (const text_edit& edit :
       scenario_copy_edits(reading.bytes, reading.scenario, root_tags, stem)) {
    change.edits[{static_cast<std::size_t>(edit.offset), edit.length}] = edit.text;
  }
  return {name_beside(reading.name, stem_of(reading.name) + ".random.txt"),
          changed_bytes(reading.bytes, change)};
}

}  // namespace

std::string quoted_bve5_time(std::int64_t seconds) {
  return "'" + clock_time(std::max<std::int64_t>(seconds, 0)) + "'";
}

result<scenario_reading, scenario_error> read_scenario(map_files& files, const std::string& name) {
  if (is_random_copy(name)) {
    return scenario_error{
        name, std::string(tr("it is a copy trackdice wrote; drop the scenario it was made from"))};
  }
  scenario_reading reading;
  reading.name = name;
  result<std::string> bytes = files.read(name);
  if (!bytes.ok()) return scenario_error{name, bytes.error().message()};
  reading.bytes = std::move(*bytes);
  if (!is_scenario_text(reading.bytes)) {
    std::string kind = bve5_file_kind(reading.bytes);
    if (kind.empty()) {
      return scenario_error{name,
                            std::string(tr("it is not a BVE 5/6 scenario: its first line does not "
                                           "begin with 'BveTs Scenario'"))};
    }
    return scenario_error{
        name,
        tr("it is {1} of BVE 5/6, not a scenario: drop the scenario that names it", {tr(kind)})};
  }
  reading.scenario = read_scenario_text(reading.bytes);
  if (reading.scenario.routes.empty()) {
    return scenario_error{name, std::string(tr("it names no map (Route =)"))};
  }
  const std::string folder = folder_of(name);
  for (const route_entry& entry : reading.scenario.routes) {
    scenario_root root;
    root.written = entry.path;
    std::optional<std::string> found =
        find_file(files, folder, host_path(entry.path, reading.scenario.encoding));
    if (!found) {
      return scenario_error{name, tr("its map {1} is not there", {quoted_name(entry.path)})};
    }
    root.name = *found;
    result<map_reading> map = read_map_closure(files, root.name);
    if (!map.ok()) return scenario_error{root.name, map.error().message()};
    root.map = std::move(*map);
    std::vector<listed_station> listed;
    if (root.map.station_list) {
      result<std::string> list = files.read(*root.map.station_list);
      if (!list.ok()) return scenario_error{*root.map.station_list, list.error().message()};
      listed = read_station_list(*list);
    } else {
      root.station_list_missing = !root.map.station_list_written.empty();
    }
    for (const station_put& put : root.map.stations) {
      auto station = std::ranges::find(listed, put.key, &listed_station::key);
      if (station == listed.end()) continue;
      root.stations.push_back({put.at.distance, station->arrival, station->departure});
      root.stations_drawn = root.stations_drawn || put.at.drawn;
    }
    reading.roots.push_back(std::move(root));
  }
  return reading;
}

bool runs_train_ahead(const scenario_reading& reading) {
  return std::ranges::any_of(reading.roots,
                             [](const scenario_root& root) { return !root.map.passes.empty(); });
}

bool runs_trains_your_way(const scenario_reading& reading) {
  return std::ranges::any_of(
      reading.roots, [](const scenario_root& root) { return !trains_your_way(root.map).empty(); });
}

bool can_add_train(const scenario_reading& reading) {
  return std::ranges::any_of(reading.roots, [](const scenario_root& root) {
    return root.map.passes.empty() && added_train_obstacle(root).empty();
  });
}

bool lead_takes_effect(const scenario_reading& reading, bool add_train) {
  return (add_train && can_add_train(reading)) ||
         std::ranges::any_of(reading.roots, [](const scenario_root& root) {
           return !root.map.passes.empty() && pretrain_obstacle(root).empty();
         });
}

std::vector<std::string> notes_before_questions(const scenario_reading& reading) {
  std::vector<std::string> notes;
  if (std::string why = scenario_version_refused(reading.bytes); !why.empty()) {
    notes.push_back(tr("note: {1} is a scenario that OpenBVE does not load, since {2}.",
                       {quoted_name(reading.name), why}));
  }
  std::size_t trains = 0;
  for (const scenario_root& root : reading.roots) {
    const std::string who = subject(reading, root);
    trains += trains_your_way(root.map).size();
    if (!root.map.passes.empty()) {
      if (std::string obstacle = pretrain_obstacle(root); !obstacle.empty()) {
        notes.push_back(
            tr("note: {1} scripts its train ahead with PreTrain, whose timetable "
               "stays as it is, since {2}.",
               {who, tr(obstacle)}));
      } else {
        notes.push_back(
            tr("note: {1} scripts its train ahead with PreTrain: the lead you choose "
               "moves that timetable.",
               {who}));
      }
    }
    if (root.map.passes.empty()) {
      if (std::string obstacle = added_train_obstacle(root); !obstacle.empty()) {
        notes.push_back(tr("note: {1} runs no train ahead, and none can be added, since {2}.",
                           {who, tr(obstacle)}));
      }
    }
    for (const std::string& missing : root.map.missing_includes) {
      notes.push_back(tr("note: {1} includes {2}, which is not there; the simulator skips it too.",
                         {who, quoted_name(missing)}));
    }
    if (root.station_list_missing) {
      notes.push_back(tr("note: {1} loads the station list {2}, which is not there.",
                         {who, quoted_name(root.map.station_list_written)}));
    }
    if (root.map.too_deep) {
      notes.push_back(
          tr("note: {1} nests its includes deeper, or includes more files in all, "
             "than trackdice reads; it did not read those past that.",
             {who}));
    }
  }
  if (trains > 0) {
    notes.push_back(trains == 1
                        ? tr("note: {1} runs {2} other train your way on your track: the type "
                             "and acceleration you choose set their stops; the lead moves the "
                             "train ahead.",
                             {quoted_name(reading.name), std::to_string(trains)})
                        : tr("note: {1} runs {2} other trains your way on your track: the type "
                             "and acceleration you choose set their stops; the lead moves the "
                             "train ahead.",
                             {quoted_name(reading.name), std::to_string(trains)}));
  } else if ((!runs_train_ahead(reading) && can_add_train(reading)) ||
             lead_takes_effect(reading, false)) {
    // Where the preceding train cannot take the lead either, the dialogue says so.
    notes.push_back(
        tr("note: {1} is a BVE 5/6 scenario, whose train ahead has no speed or "
           "acceleration of its own: only the lead you choose applies.",
           {quoted_name(reading.name)}));
  }
  return notes;
}

result<scenario_copy, scenario_error> plan_scenario_copy(const scenario_reading& reading,
                                                         map_files& files,
                                                         const traffic_parameters& values,
                                                         bool add_train) {
  scenario_copy copy;
  std::vector<std::string> root_tags;  // in the scenario's encoding
  for (std::size_t r = 0; r < reading.roots.size(); ++r) {
    const scenario_root& root = reading.roots[r];
    // A map listed again names the copies made for it the first time.
    const auto first = std::ranges::find(reading.roots, root.name, &scenario_root::name);
    if (first != reading.roots.begin() + static_cast<std::ptrdiff_t>(r)) {
      root_tags.push_back(root_tags[static_cast<std::size_t>(first - reading.roots.begin())]);
      continue;
    }
    const std::string who = subject(reading, root);
    // Each map the scenario lists has copies of its own, named by the scenario and, where
    // it lists several, by the map's place in the list.
    const copy_tag tag = copy_tag_of(reading, r);
    copy_work work;
    std::optional<std::int64_t> offset;
    if (!root.map.passes.empty()) {
      offset = plan_lead(root, who, values.interval, work);
    } else if (add_train) {
      TRY(plan_added_train(root, who, values.interval, tag, files, work));
    } else {
      work.notes.push_back(
          tr("note: {1} runs no train ahead, so the lead you chose takes no effect.", {who}));
    }
    plan_other_trains(root, who, values, offset, work);
    point_includes_at_copies(root, tag, work);
    for (const auto& [name, change] : work.changes) {
      result<std::string> bytes = files.read(name);
      if (!bytes.ok()) return scenario_error{name, bytes.error().message()};
      copy.files.push_back(
          {random_name(name, bve5_encoding::utf8, tag.utf8), changed_bytes(*bytes, change)});
    }
    root_tags.push_back(work.changes.contains(root.name) ? tag.in(reading.scenario.encoding)
                                                         : std::string());
    copy.notes.insert(copy.notes.end(), work.notes.begin(), work.notes.end());
  }
  copy.files.push_back(scenario_file_copy(reading, root_tags));
  copy.scenario_copy = copy.files.back().name;
  return copy;
}

}  // namespace trackdice
