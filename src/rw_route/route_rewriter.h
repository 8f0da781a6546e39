// The route rewriter: a streaming copy of a route in which every line that begins with
// Velocity, Acceleration or Interval carries the drawn value instead, but the route's
// gravity ([Route] AccelerationDueToGravity); and, when asked, the keys of a train ahead
// written into a route that has none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dice/traffic_parameters.h"
#include "io/byte_stream.h"
#include "io/text_edit.h"
#include "io/utf8_source.h"
#include "route_copy/route_copy.h"

namespace trackdice {

// Lookalikes past this many are counted, not kept.
inline constexpr std::size_t kLookalikesKept = 5;

// A line that the simulator may read as a key but that was left as it is.
struct lookalike_line {
  std::uint64_t offset = 0;  // where the line begins in the route
  std::size_t key = 0;       // in kKeys

  bool operator==(const lookalike_line&) const = default;
};

// A flag for each key in kKeys.
using key_set = std::array<bool, 3>;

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

// What the copy is asked to write into the route besides the line rules.
struct train_addition {
  key_set keys{};             // in kKeys order, each as a replaced line is written
  bool make_section = false;  // "[Train]" goes first
  std::uint64_t at = 0;       // before the first line that begins here or later, else at the end
};

// What a copy changes besides the line rules and an added train ahead.
struct route_edits {
  // Where the line that ends the route's description begins, when one does: the lines in
  // front of it are shown in the simulator's menu and never read as commands, so they are
  // copied as they are.
  bool description_ends = false;
  std::uint64_t description_end = 0;
  // Bytes replaced where they stand (times of a scripted train ahead), in route order.
  std::vector<text_edit> edits;
};

// Copies route, whose text is in encoding, to output in the same encoding (route_copy):
// every line end written is CR LF, a last line without one gets one, and reading stops at a
// Ctrl-Z. Neither a whole line nor the whole route is ever held. Notes what the user may
// want to know on the way, at no cost to the copy. With keys in `addition`, writes them in
// where it says; last_lines go at the very end.
result<route_findings, copy_failure> rewrite_rw_route(
    byte_source& route, text_encoding encoding, byte_sink& output, const traffic_parameters& values,
    const train_addition& addition = {}, const route_edits& edits = {},
    std::string_view last_lines = {}, std::size_t block_size = kCopyBlockSize);

// The same for a route of bytes, as the tests and fuzz targets read it.
inline result<route_findings, copy_failure> rewrite_stream(
    byte_source& route, byte_sink& output, const traffic_parameters& values,
    std::size_t block_size = kCopyBlockSize) {
  return rewrite_rw_route(route, text_encoding::bytes, output, values, {}, {}, {}, block_size);
}
inline result<route_findings, copy_failure> rewrite_stream(
    byte_source& route, byte_sink& output, const traffic_parameters& values,
    const train_addition& addition, std::size_t block_size = kCopyBlockSize) {
  return rewrite_rw_route(route, text_encoding::bytes, output, values, addition, {}, {},
                          block_size);
}

}  // namespace trackdice
