// Routes as text in their own encoding. Most are bytes (ASCII, Shift-JIS, UTF-8 with its
// mark or without) and are rewritten as they are; a route that begins with a UTF-16 mark, as
// Notepad saves "Unicode", is rewritten as the UTF-8 it decodes to, and random.rw goes back
// to UTF-16 in the same byte order, behind the same mark.
#pragma once

#include <optional>

#include "dice/traffic_parameters.h"
#include "io/byte_stream.h"
#include "io/utf8_source.h"
#include "rw_route/route_rewriter.h"

namespace trackdice {

// The encoding the route declares, read from its start; for UTF-16, the whole route is read
// through to know that it is valid UTF-16 (failing with tool_error::lone_surrogate or
// odd_byte_count, or
// a read error, when it is not), so that it is refused before any question. A route whose
// first bytes cannot be read is taken as bytes: the copy reads it again and reports the
// failure as it does for any route. Leaves route read part of the way or all of it.
result<text_encoding> check_route_encoding(byte_source& route);

// The route's text as the rewriter reads it: its bytes, or its UTF-16 decoded to UTF-8.
class route_text_source final : public byte_source {
 public:
  route_text_source(byte_source& route, text_encoding encoding);

  result<std::size_t> read(char* data, std::size_t size) override;

 private:
  byte_source& route_;
  std::optional<utf8_source> decoded_;
};

// rewrite_stream over the route's text, written in the route's encoding. A route read as
// bytes takes the same path as ever. The addition's place is one in the text.
result<route_findings, copy_failure> rewrite_route_text(byte_source& route, text_encoding encoding,
                                                        byte_sink& output,
                                                        const traffic_parameters& values,
                                                        const train_addition& addition = {});

}  // namespace trackdice
