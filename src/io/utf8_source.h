// Text files as ordinary Windows tools save them, read as UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/byte_stream.h"

namespace trackdice {

// What a text's first bytes declare of it: UTF-16 by its byte-order mark; anything else is
// bytes (UTF-8, with its mark or without, Shift-JIS, ASCII).
enum class text_encoding { bytes, utf16_little, utf16_big };

inline constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
inline constexpr std::string_view kUtf16BigMark = "\xFE\xFF";
// Refused (tool_error::utf32_text): no editor a route's author uses saves UTF-32 by default.
inline constexpr std::string_view kUtf32LittleMark = std::string_view("\xFF\xFE\0\0", 4);
inline constexpr std::string_view kUtf32BigMark = std::string_view("\0\0\xFE\xFF", 4);

// The encoding that text beginning with start declares; start holds at least the first two
// bytes, or all of a shorter text.
text_encoding declared_encoding(std::string_view start);

// What becomes of UTF-16 that breaks its rules: a list is read as well as it can be, while a
// route, written back in its encoding, must come back whole.
enum class utf16_faults {
  replaced,  // a lone surrogate is read as U+FFFD, an odd last byte is dropped
  refused,   // the read fails with tool_error::lone_surrogate or odd_byte_count
};

// The bytes of a text file, with a byte-order mark taken into account: a UTF-8 mark is
// dropped, and text that begins with a UTF-16 mark (little or big endian, as Notepad and
// PowerShell save it) is converted to UTF-8. A UTF-32 mark fails the first read with
// tool_error::utf32_text. Anything else is handed on as it is.
// What becomes of a UTF-8 mark in front of a text of bytes: dropped, or kept for a reader
// that drops it itself (route_lines), so that a second mark after it stays text.
enum class utf8_mark { dropped, kept };

class utf8_source final : public byte_source {
 public:
  explicit utf8_source(byte_source& raw, utf16_faults faults = utf16_faults::replaced,
                       utf8_mark mark = utf8_mark::dropped)
      : raw_(raw), faults_(faults), mark_(mark) {}

  // Fills data as far as the text goes (short only at its end), and keeps a failure for
  // the next read when some of it was filled.
  result<std::size_t> read(char* data, std::size_t size) override;
  // What the text's start declared, once a read has found it; bytes until then.
  text_encoding encoding() const { return encoding_; }

 private:
  result<> find_encoding();
  result<> convert_more();
  result<> convert_end(char*& to);
  result<> convert_block(std::size_t size, char*& to);
  result<> fault(tool_error error, char*& to);

  byte_source& raw_;
  utf16_faults faults_;
  utf8_mark mark_;
  bool found_ = false;
  text_encoding encoding_ = text_encoding::bytes;
  static constexpr std::size_t kBlockSize = 4096;
  std::array<char, kBlockSize> block_{};
  // Bytes to hand out before any more are read: the UTF-8 of a block, at most 3 bytes for
  // each 2 of it and a replacement character more, or the first bytes of a text of bytes.
  std::array<char, 2 * kBlockSize> ready_{};
  std::size_t ready_size_ = 0;
  std::size_t ready_next_ = 0;
  int odd_byte_ = -1;            // the first byte of a code unit cut by a read
  std::uint32_t high_half_ = 0;  // a high surrogate waiting for its low one
  bool ended_ = false;
  std::error_code failed_;  // the failure that stopped the text
};

}  // namespace trackdice
