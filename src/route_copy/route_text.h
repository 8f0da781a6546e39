// Routes as text in their own encoding. Most are bytes (ASCII, Shift-JIS, UTF-8 with its
// mark or without) and are copied as they are; a route that begins with a UTF-16 mark, as
// Notepad saves "Unicode", is read as the UTF-8 it decodes to, and its copy goes back to
// UTF-16 in the same byte order, behind the same mark (route_copy).
#pragma once

#include <optional>

#include "io/byte_stream.h"
#include "io/utf8_source.h"

namespace trackdice {

// The route's text as the formats read it: its bytes, or its UTF-16 decoded to UTF-8.
class route_text_source final : public byte_source {
 public:
  route_text_source(byte_source& route, text_encoding encoding);

  result<std::size_t> read(char* data, std::size_t size) override;

 private:
  byte_source& route_;
  std::optional<utf8_source> decoded_;
};

}  // namespace trackdice
