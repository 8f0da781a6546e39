// UTF-8 text written as UTF-16, for a file that came as UTF-16 to go back as it came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "io/byte_stream.h"
#include "io/utf8_source.h"

namespace trackdice {

// Takes UTF-8, in pieces cut anywhere, and writes it to raw as UTF-16 in the byte order of
// encoding (utf16_little or utf16_big), behind that order's byte-order mark, in large
// writes. Bytes that are not UTF-8 (an overlong form, a surrogate, a cut character) fail the
// write with EILSEQ: a text decoded from UTF-16 never holds them.
class utf16_sink final : public byte_sink {
 public:
  utf16_sink(byte_sink& raw, text_encoding encoding);

  result<> write(const char* data, std::size_t size) override;
  // Writes what is held back, the mark alone for an empty text; fails when the text ends
  // inside a character. Nothing may be written after it.
  result<> finish();

 private:
  void put_unit(std::uint32_t unit);
  void put_code_point(std::uint32_t code_point);
  result<> flush(std::size_t size);  // the first size bytes of the buffer

  byte_sink& raw_;
  bool little_;
  std::unique_ptr<char[]> buffer_;
  std::size_t filled_ = 0;
  std::uint32_t code_point_ = 0;  // of the character being read
  int bytes_left_ = 0;            // of that character
  unsigned char lowest_ = 0x80;   // the range its next byte must be in
  unsigned char highest_ = 0xBF;
  std::error_code failed_;  // the failure that stopped the text
};

}  // namespace trackdice
