// The CSV route rewriter: a streaming copy of a route in which the arguments of the
// commands that set the train ahead carry the drawn values, read by the simulator's own
// rules for expressions, and every other byte stays as it is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dice/traffic_parameters.h"
#include "io/byte_stream.h"
#include "io/text_edit.h"
#include "io/utf8_source.h"
#include "route_copy/route_copy.h"

namespace trackdice {

// The commands rewritten, in the order of train_key.
using csv_key = train_key;
inline constexpr std::array<std::string_view, 3> kCsvCommands = {
    "Train.Velocity", "Train.Acceleration", "Train.Interval"};

// Longer expressions that may set the train ahead are left as they are.
inline constexpr std::size_t kHeldExpression = 4096;

// Left expressions past this many are counted, not kept.
inline constexpr std::size_t kLeftKept = 5;

enum class left_reason {
  unknown_name,   // the name is made by a directive ($Sub, $Chr, ...) or an unknown With
  unknown_value,  // a key whose arguments hold a directive other than $Rnd
  too_long,       // a key expression longer than kHeldExpression
};

// An expression that the simulator may read as setting the train ahead, left as it is.
struct left_expression {
  std::uint64_t offset = 0;  // where the expression begins in the route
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

// Copies route, whose text is in encoding, to output in the same encoding (route_copy), in
// the text convention of RW routes: an LF gains a CR in front unless it has one, a last line
// without a line end gets one, and reading stops at a Ctrl-Z. Only an expression that may
// set the train ahead is held, and only up to kHeldExpression bytes, so memory stays the
// same whatever the route. The edits (times of a scripted train ahead, in route order) are
// made in the PreTrain commands that hold them; last_lines go at the very end.
result<csv_route_findings, copy_failure> rewrite_csv_route(
    byte_source& route, text_encoding encoding, byte_sink& output, const traffic_parameters& values,
    const std::vector<text_edit>& edits = {}, std::string_view last_lines = {},
    std::size_t block_size = kCopyBlockSize);

// The same for a route of bytes, as the tests and fuzz targets read it.
inline result<csv_route_findings, copy_failure> rewrite_csv_stream(
    byte_source& route, byte_sink& output, const traffic_parameters& values,
    std::size_t block_size = kCopyBlockSize, const std::vector<text_edit>& edits = {}) {
  return rewrite_csv_route(route, text_encoding::bytes, output, values, edits, {}, block_size);
}

}  // namespace trackdice
