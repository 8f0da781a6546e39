// One copy of a route under every format: the route's text is read line by line through
// route_lines, as the look before the questions read it; a format's rules write each line
// as the copy has it; every line ends with CR LF, the line convention, and the output goes
// back in the route's encoding. A format gives only its rules: which lines and expressions
// change, and what it writes in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "base/result.h"
#include "dice/traffic_parameters.h"
#include "io/byte_stream.h"
#include "io/utf8_source.h"
#include "route_reading/route_lines.h"

namespace trackdice {

// The drawn values as every format writes them, by train_key.
using value_texts = std::array<std::string, kTrainKeys>;
value_texts value_texts_of(const traffic_parameters& values);

// The copy's output, written in large pieces.
class copy_output {
 public:
  explicit copy_output(byte_sink& to);
  result<> put(std::string_view bytes);
  result<> flush();

 private:
  byte_sink& sink_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

// A format's rules, fed the route's lines in order.
class copy_rules {
 public:
  virtual ~copy_rules() = default;

  // Writes the line, or the piece of a long one, as the copy has it, without its line end.
  virtual result<> copy_line(const route_line& line, copy_output& out) = 0;

  // The text has ended (or a Ctrl-Z that only ends it): what goes after its last line.
  virtual result<> finish(copy_output& out) = 0;
};

// Copies route, whose text is in encoding, to output in the same encoding through rules: a
// UTF-8 mark stays in front, every line ends with CR LF, a Ctrl-Z that only ends the text
// ends it there and what follows it is dropped; one with text after it is copied with that
// text (route_lines). last_lines go after everything the rules write.
result<std::monostate, copy_failure> copy_route(byte_source& route, text_encoding encoding,
                                                byte_sink& output, copy_rules& rules,
                                                std::string_view last_lines = {});

}  // namespace trackdice
