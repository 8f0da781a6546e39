// One copy of a route under every format: the route's text is read line by line through
// route_lines, as the look before the questions read it; the edits the look and the plan
// decided are made in their lines; every line ends with CR LF, the line convention, and the
// output goes back in the route's encoding. It knows no format: what changes, and where, is
// the look's.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "io/byte_stream.h"
#include "io/utf8_source.h"
#include "route_reading/route_lines.h"
#include "route_reading/train_plan.h"

namespace trackdice {

// The copy's output, written in large pieces.
class copy_output {
 public:
  explicit copy_output(byte_sink& to);
  // bytes, then end (a line's end, or nothing).
  result<> put(std::string_view bytes, std::string_view end = {});
  result<> flush();

 private:
  result<> put_long(std::string_view bytes);

  byte_sink& sink_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

// What the copy did: the drawn values it wrote in the route's own text, by train_key, and
// the edits it made.
struct copy_done {
  key_set values_written{};
  std::size_t edits_made = 0;
  bool operator==(const copy_done&) const = default;
};

// Copies route, whose text is in encoding, to output in the same encoding with edits made
// (in line and column order; one that does not lie whole in its line is not made): a UTF-8
// mark stays in front, every line ends with CR LF, a Ctrl-Z that only ends the text ends it
// there and what follows it is dropped; one with text after it is copied with that text
// (route_lines). last_lines go after the last line.
result<copy_done, copy_failure> copy_route(byte_source& route, text_encoding encoding,
                                           byte_sink& output, const std::vector<line_edit>& edits,
                                           std::string_view last_lines = {});

}  // namespace trackdice
