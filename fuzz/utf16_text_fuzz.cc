// Arbitrary bytes as a route saved as UTF-16, and as UTF-8 text to write as UTF-16, read and
// written in pieces cut anywhere. Text that is valid UTF-16 decodes and encodes back to
// exactly its bytes, and its rewrite is the UTF-16 of the rewrite of its text; text that is
// not is refused with the fault a plain reading of it finds first. UTF-8 that encodes
// decodes back to itself, and is refused only when a plain reading finds it invalid.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "io/utf16_sink.h"
#include "io/utf8_source.h"
#include "route_copy/route_text.h"
#include "testing/copy_as_run.h"
#include "testing/memory_stream.h"

using namespace trackdice;

namespace {

const traffic_parameters kValues{68, 11, 272};

// The first fault of UTF-16 bytes after their mark, none (false) for none.
std::error_code plain_utf16_fault(std::string_view bytes, bool little) {
  bool high_waiting = false;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    unsigned first = static_cast<unsigned char>(bytes[i]);
    unsigned second = static_cast<unsigned char>(bytes[i + 1]);
    unsigned unit = little ? first | second << 8 : first << 8 | second;
    bool high = unit >= 0xD800 && unit <= 0xDBFF;
    bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high_waiting != low) return tool_error::lone_surrogate;
    high_waiting = high;
  }
  if (high_waiting) return tool_error::lone_surrogate;
  if (bytes.size() % 2 != 0) return tool_error::odd_byte_count;
  return {};
}

// Whether text is UTF-8 by the book: shortest forms, no surrogates, nothing past U+10FFFF.
bool plain_is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80       ? 1
                         : lead >> 5 == 6  ? 2
                         : lead >> 4 == 14 ? 3
                         : lead >> 3 == 30 ? 4
                                           : 0;
    if (length == 0 || i + length > text.size()) return false;
    std::uint32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if (next >> 6 != 2) return false;
      code_point = code_point << 6 | (next & 0x3F);
    }
    const std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < shortest[length] || code_point > 0x10FFFF) return false;
    if (code_point >= 0xD800 && code_point <= 0xDFFF) return false;
    i += length;
  }
  return true;
}

// All of source, or its failure.
result<std::string> read_all(byte_source& source, std::size_t chunk) {
  std::string text;
  std::string buffer(chunk, '\0');
  for (;;) {
    std::size_t got = TRY(source.read(buffer.data(), buffer.size()));
    if (got == 0) return {text};
    text.append(buffer, 0, got);
  }
}

// text through a utf16_sink, chunk bytes a write.
result<std::string> encoded(std::string_view text, text_encoding encoding, std::size_t chunk) {
  memory_sink raw;
  utf16_sink sink(raw, encoding);
  for (std::size_t at = 0; at < text.size(); at += chunk) {
    std::string_view piece = text.substr(at, chunk);
    TRY(sink.write(piece.data(), piece.size()));
  }
  TRY(sink.finish());
  return {raw.text()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool little = (data[0] & 1) == 0;
  const std::size_t chunk = data[0] >> 1 == 0x7F ? 65536 : 1 + (data[0] >> 1);
  const text_encoding encoding = little ? text_encoding::utf16_little : text_encoding::utf16_big;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string raw = std::string(little ? kUtf16LittleMark : kUtf16BigMark) + body;

  // The body as UTF-16 behind its mark.
  memory_source route(raw, chunk);
  utf8_source source(route, utf16_faults::refused);
  result<std::string> text = read_all(source, chunk);
  // A little-endian text that begins with U+0000 begins as a UTF-32 mark does, and is
  // refused as that.
  const bool looks_utf32 = little && body.size() >= 2 && body[0] == '\0' && body[1] == '\0';
  std::error_code fault =
      looks_utf32 ? make_error_code(tool_error::utf32_text) : plain_utf16_fault(body, little);
  if (text.ok() != !fault || (!text.ok() && text.error() != fault)) std::abort();
  if (text.ok()) {
    if (source.encoding() != encoding) std::abort();
    result<std::string> again = encoded(*text, encoding, chunk);
    if (!again.ok() || *again != raw) std::abort();
    memory_sink plain_rewrite;
    const run_copy plain =
        copy_as_run(*text, route_syntax::rw, reading_way::list, kValues, plain_rewrite);
    if (!plain.copied) std::abort();
    memory_sink rewrite;
    const run_copy whole =
        copy_as_run(raw, route_syntax::rw, reading_way::list, kValues, rewrite, chunk);
    result<std::string> expected = encoded(plain_rewrite.text(), encoding, 65536);
    if (!whole.copied || !expected.ok() || rewrite.text() != *expected) std::abort();
  }

  // The body as UTF-8 to be written as UTF-16.
  result<std::string> utf16 = encoded(body, encoding, chunk);
  if (utf16.ok() != plain_is_utf8(body)) std::abort();
  if (!utf16.ok() && utf16.error() != errno_code(EILSEQ)) std::abort();
  if (utf16.ok()) {
    memory_source written(*utf16, chunk);
    utf8_source back(written, utf16_faults::refused);
    result<std::string> decoded = read_all(back, chunk);
    if (little && body.starts_with('\0')) {
      if (decoded.ok() || decoded.error() != make_error_code(tool_error::utf32_text)) std::abort();
    } else if (!decoded.ok() || *decoded != body) {
      std::abort();
    }
  }
  return 0;
}
