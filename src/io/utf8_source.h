// Text files as ordinary Windows tools save them, read as UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "io/byte_stream.h"

namespace trackdice {

// The bytes of a text file, with a byte-order mark taken into account: a UTF-8 mark is
// dropped, and text that begins with a UTF-16 mark (little or big endian, as Notepad and
// PowerShell save it) is converted to UTF-8. Anything else is handed on as it is.
class utf8_source final : public byte_source {
 public:
  explicit utf8_source(byte_source& raw) : raw_(raw) {}

  io_result<std::size_t> read(char* data, std::size_t size) override;

 private:
  enum class encoding { unknown, bytes, utf16_little, utf16_big };

  io_result<> find_encoding();
  io_result<> convert_more();

  byte_source& raw_;
  encoding encoding_ = encoding::unknown;
  std::string ready_;  // bytes to hand out before any more are read
  std::size_t ready_next_ = 0;
  std::array<char, 4096> block_{};
  int odd_byte_ = -1;            // the first byte of a code unit cut by a read
  std::uint32_t high_half_ = 0;  // a high surrogate waiting for its low one
  bool ended_ = false;
};

}  // namespace trackdice
