// The RW copy: every line that begins with Velocity, Acceleration or Interval carries the
// drawn value instead, but the route's gravity ([Route] AccelerationDueToGravity); and,
// where the plan says, every key of the train ahead as the simulator reads it, the keys of a
// train ahead written in and the scripted train's times moved.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "dice/traffic_parameters.h"
#include "io/byte_stream.h"
#include "io/utf8_source.h"
#include "route_copy/noted_lines.h"
#include "route_reading/route_lines.h"
#include "route_reading/route_syntax.h"
#include "route_reading/train_plan.h"

namespace trackdice {

// The keys whose lines are replaced, in the order of train_key.
inline constexpr std::array<std::string_view, kTrainKeys> kKeys = kRwKeys;

// Lookalikes past this many are counted, not kept.
inline constexpr std::size_t kLookalikesKept = 5;

// A line that the simulator may read as a key but that was left as it is.
struct lookalike_line {
  noted_line line;
  std::size_t key = 0;  // in kKeys
  bool operator==(const lookalike_line&) const = default;
};

// A flag for each key in kKeys.
using key_set = std::array<bool, kTrainKeys>;

// What the user may want to know of the route after the run, and what a train ahead needs.
struct route_findings {
  key_set replaced{};                      // some line began with the key and was replaced
  std::vector<lookalike_line> lookalikes;  // the first kLookalikesKept, in route order
  std::size_t lookalike_count = 0;         // all of them
  bool gravity_kept = false;  // a [Route] AccelerationDueToGravity line, copied as it is
  bool run_interval = false;  // a [Route] RunInterval line: a train ahead, left as it is
  key_set added{};            // keys written in, as the copy was asked to
  bool train_section_made = false;
  bool operator==(const route_findings&) const = default;
};

// The keys of a train ahead that the copy writes into the route.
struct train_addition {
  key_set keys{};             // in kKeys order, each as a replaced line is written
  bool make_section = false;  // "[Train]" goes first
  std::uint64_t before = 0;   // in front of this line; 0: after the last
};

// What the copy of an RW route does besides the line rules.
struct rw_copy_plan {
  traffic_parameters values;
  train_addition addition;
  // The line that ends the route's description, whose lines the simulator shows in its menu
  // and never reads as commands: they are copied as they are. 0: none does.
  std::uint64_t description_end = 0;
  std::vector<line_edit> edits;  // the scripted train's times moved, in line order
  std::string last_lines;        // written after everything
  // Every key of [Train] that the simulator reads, in any case and with blanks around "=",
  // carries the drawn value too, not only the lines that begin exactly with one (which are
  // noted as left unchanged otherwise), and so does RunInterval in [Route]: the route was
  // named by the user.
  bool keys_as_read = false;
};

// The keys an RW route is given where the look found their place: a whole train ahead, or
// the speed it lacks, at the end of its first [Train] section or in a new one; none where
// the keys written at the end of the copy do it.
train_addition rw_train_addition(const route_survey& survey, train_plan plan);

// The train ahead's keys written again at the end of the copy, where nothing after them
// can set them; empty where they need not be.
std::string rw_values_last(const route_survey& survey, const traffic_parameters& values);

// Copies route, whose text is in encoding, to output in the same encoding (route_copy),
// noting what the user may want to know on the way.
result<route_findings, copy_failure> rewrite_rw_route(byte_source& route, text_encoding encoding,
                                                      byte_sink& output, const rw_copy_plan& plan);

}  // namespace trackdice
