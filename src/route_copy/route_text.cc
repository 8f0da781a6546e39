#include "route_copy/route_text.h"

#include <memory>

#include "route_copy/route_copy.h"

namespace trackdice {

result<text_encoding> check_route_encoding(byte_source& route) {
  utf8_source text(route, utf16_faults::refused);
  // The first read finds the mark, and reads no further into a route of bytes.
  char first = 0;
  result<std::size_t> got = text.read(&first, 1);
  // A UTF-32 mark is refused before the questions; any other failure of a route of bytes is
  // the copy's to report.
  if (!got.ok() && got.error() == make_error_code(tool_error::utf32_text)) return got.error();
  if (text.encoding() == text_encoding::bytes) return {text_encoding::bytes};
  auto block = std::make_unique_for_overwrite<char[]>(kCopyBlockSize);
  while (got.ok() && *got > 0) got = text.read(block.get(), kCopyBlockSize);
  if (!got.ok()) return got.error();
  return {text.encoding()};
}

route_text_source::route_text_source(byte_source& route, text_encoding encoding) : route_(route) {
  if (encoding != text_encoding::bytes) decoded_.emplace(route, utf16_faults::refused);
}

result<std::size_t> route_text_source::read(char* data, std::size_t size) {
  return decoded_ ? decoded_->read(data, size) : route_.read(data, size);
}

}  // namespace trackdice
