// The route rewriter: a streaming copy of a route in which every line that begins with
// Velocity, Acceleration or Interval carries the drawn value instead.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dice/traffic_parameters.h"
#include "io/byte_stream.h"

namespace trackdice {

// Large enough that a copy costs one read and one write per block, small enough that a
// route of any size or line length is copied in well under a few MiB.
inline constexpr std::size_t kRewriteBlockSize = 256 * 1024;

// Writes end on multiples of this in the file (the bytes after the last one wait for the
// next block): a write that starts or ends inside a page costs the system more, and writes
// aligned to 64 KiB let it keep the file in larger pieces of memory. Larger units would
// cost more in bytes held back and copied.
inline constexpr std::size_t kWriteUnit = 64 * 1024;

// The line rules for one whole line given without its line end.
std::string rewrite_line(std::string_view line, const traffic_parameters& values);

// Lookalikes past this many are counted, not kept.
inline constexpr std::size_t kLookalikesKept = 5;

// A line that the simulator may read as a key but that was left as it is.
struct lookalike_line {
  std::uint64_t offset = 0;  // where the line begins in the route
  std::size_t key = 0;       // in kKeys

  bool operator==(const lookalike_line&) const = default;
};

// What the user may want to know of the route after the run.
struct route_findings {
  std::array<bool, 3> replaced{};          // by key in kKeys: some line began with it
  std::vector<lookalike_line> lookalikes;  // the first kLookalikesKept, in route order
  std::size_t lookalike_count = 0;         // all of them
};

enum class rewrite_outcome { complete, read_failed, write_failed };

struct rewrite_result {
  rewrite_outcome outcome = rewrite_outcome::complete;
  int error = 0;  // the errno value behind a failure
  route_findings findings;
};

// Copies route to output, block_size bytes at a time in and out (block_size >= 1), in the
// text convention: every line end written is CR LF, a last line without one gets one, and
// reading stops at a Ctrl-Z. Neither a whole line nor the whole route is ever held. Notes
// what the user may want to know on the way, at no cost to the copy.
rewrite_result rewrite_stream(byte_source& route, byte_sink& output,
                              const traffic_parameters& values,
                              std::size_t block_size = kRewriteBlockSize);

}  // namespace trackdice
