// One copy of a route under every format: the route is read a block at a time, in its own
// encoding, until its end or a Ctrl-Z; a format's rules copy each block into a gathered
// output with the drawn values in; the output goes back in the route's encoding. A format
// gives only its rules: what a line or an expression is, which keys, where an added train
// goes, what its notes need.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "dice/traffic_parameters.h"
#include "io/byte_stream.h"
#include "io/utf8_source.h"
#include "route_copy/block_output.h"

namespace trackdice {

// Large enough that a copy costs one read and one write per block, small enough that a
// route of any size or line length is copied in well under a few MiB.
inline constexpr std::size_t kCopyBlockSize = 256 * 1024;

// The train ahead's keys, in the order every format lists them.
enum class train_key : std::size_t { velocity, acceleration, interval };
inline constexpr std::size_t kTrainKeys = 3;

// The drawn values as every format writes them, by train_key.
using value_texts = std::array<std::string, kTrainKeys>;
value_texts value_texts_of(const traffic_parameters& values);

// A format's rules, fed the route's text in blocks.
class copy_rules {
 public:
  virtual ~copy_rules() = default;

  // Copies [begin, end), the text from offset on, to out. What out is handed may refer into
  // the block until the copy releases it after the call.
  virtual result<> copy(std::uint64_t offset, const char* begin, const char* end,
                        block_output& out) = 0;

  // The text has ended (or a Ctrl-Z ended it): a line cut short gets its end.
  virtual result<> finish(block_output& out) = 0;
};

// Copies route, whose text is in encoding, to output in the same encoding, through rules,
// block_size bytes at a time (block_size >= 1); a Ctrl-Z ends the text, and nothing after
// it is read. The rules may write up to twice a block (a CR before every LF) and held
// bytes more per block. last_lines go after everything the rules write.
result<std::monostate, copy_failure> copy_route(byte_source& route, text_encoding encoding,
                                                byte_sink& output, copy_rules& rules,
                                                std::size_t block_size = kCopyBlockSize,
                                                std::size_t held = 0,
                                                std::string_view last_lines = {});

}  // namespace trackdice
