/*
 * Reads a route either as its raw bytes or, for any encoding but bytes, through a utf8_source
 * built with refused faults.
 */
#include "route_copy/route_text.h"

#include <memory>

namespace trackdice {

route_text_source::route_text_source(byte_source& route, text_encoding encoding) : route_(route) {
  if (encoding != text_encoding::bytes) decoded_.emplace(route, utf16_faults::refused);
}

result<std::size_t> route_text_source::read(char* data, std::size_t size) {
  return decoded_ ? decoded_->read(data, size) : route_.read(data, size);
}

}  // namespace trackdice
