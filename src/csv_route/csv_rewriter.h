// The CSV copy: the arguments of the commands that set the train ahead carry the drawn
// values, read by the simulator's own rules for expressions, and every other byte stays as
// it is.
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
#include "route_reading/route_survey.h"
#include "route_reading/train_plan.h"

namespace trackdice {

// The commands rewritten, in the order of train_key.
using csv_key = train_key;
inline constexpr std::array<std::string_view, 3> kCsvCommands = {
    "Train.Velocity", "Train.Acceleration", "Train.Interval"};

// Left expressions past this many are counted, not kept.
inline constexpr std::size_t kLeftKept = 5;

enum class left_reason {
  unknown_name,   // the name is made by a directive ($Sub, $Chr, ...) or an unknown With
  unknown_value,  // a key whose arguments hold a directive other than $Rnd
  too_long,       // a key expression in a line longer than kLineKept, cut there
};

// An expression that the simulator may read as setting the train ahead, left as it is.
struct left_expression {
  std::uint64_t line = 0;  // its line's number
  left_reason reason = left_reason::unknown_name;
  std::string text;  // its first bytes

  bool operator==(const left_expression&) const = default;
};

struct csv_route_findings {
  std::array<bool, 3> replaced{};         // by csv_key: some command of it was rewritten
  std::array<bool, 3> left_keys{};        // by csv_key: some command of it was left, its value
                                          // made by a directive (the route sets it all the same)
  bool pretrain = false;                  // Track.PreTrain scripts a train ahead
  bool run_interval_spelled_out = false;  // a .RunInterval under With Route, written whole
  bool conditions = false;                // $If: commands may or may not apply
  std::vector<left_expression> left;      // the first kLeftKept, in route order
  std::size_t left_count = 0;             // all of them

  bool operator==(const csv_route_findings&) const = default;
};

// What the copy of a CSV route does besides rewriting the keys.
struct csv_copy_plan {
  traffic_parameters values;
  std::vector<line_edit> edits;  // the scripted train's times moved, in line order
  std::string last_lines;        // written after everything
};

// The commands written at the end of the copy, by csv_key: a train ahead added, a speed
// given, or the values written again where the route sets them out of the copy's reach.
std::array<bool, 3> csv_keys_last(const route_survey& survey, train_plan plan);

// Those commands' lines, interval first; an added train's acceleration is not among them
// (OpenBVE ignores it).
std::string csv_values_last(const std::array<bool, 3>& last, const traffic_parameters& values);

// Copies route, whose text is in encoding, to output in the same encoding (route_copy), in
// the text convention of RW routes.
result<csv_route_findings, copy_failure> rewrite_csv_route(byte_source& route,
                                                           text_encoding encoding,
                                                           byte_sink& output,
                                                           const csv_copy_plan& plan);

}  // namespace trackdice
