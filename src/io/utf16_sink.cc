#include "io/utf16_sink.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace trackdice {
namespace {

// Writes are of whole buffers, but for the last; a character may run past one by a few
// bytes, which begin the next.
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kLongestCharacter = 4;  // two code units

// A UTF-8 lead byte: how many bytes follow it, its bits of the code point, and the range
// of the byte after it, narrowed where a wider one would give an overlong form, a
// surrogate or a code point past U+10FFFF.
struct lead_byte {
  int following = -1;  // -1: not a lead byte
  unsigned char bits_mask = 0;
  unsigned char lowest = 0x80;
  unsigned char highest = 0xBF;
};

constexpr std::array<lead_byte, 256> make_lead_bytes() {
  std::array<lead_byte, 256> leads{};
  for (std::size_t b = 0; b < 0x80; ++b) leads[b] = {0, 0x7F};
  for (std::size_t b = 0xC2; b <= 0xDF; ++b) leads[b] = {1, 0x1F};
  for (std::size_t b = 0xE0; b <= 0xEF; ++b) leads[b] = {2, 0x0F};
  for (std::size_t b = 0xF0; b <= 0xF4; ++b) leads[b] = {3, 0x07};
  leads[0xE0].lowest = 0xA0;
  leads[0xED].highest = 0x9F;
  leads[0xF0].lowest = 0x90;
  leads[0xF4].highest = 0x8F;
  return leads;
}

constexpr std::array<lead_byte, 256> kLeadBytes = make_lead_bytes();

}  // namespace

utf16_sink::utf16_sink(byte_sink& raw, text_encoding encoding)
    : raw_(raw),
      little_(encoding == text_encoding::utf16_little),
      buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize + kLongestCharacter)) {
  std::string_view mark = little_ ? kUtf16LittleMark : kUtf16BigMark;
  for (char c : mark) buffer_[filled_++] = c;
}

void utf16_sink::put_unit(std::uint32_t unit) {
  auto high = static_cast<char>(unit >> 8);
  auto low = static_cast<char>(unit & 0xFF);
  buffer_[filled_++] = little_ ? low : high;
  buffer_[filled_++] = little_ ? high : low;
}

void utf16_sink::put_code_point(std::uint32_t code_point) {
  if (code_point < 0x10000) {
    put_unit(code_point);
    return;
  }
  code_point -= 0x10000;
  put_unit(0xD800 + (code_point >> 10));
  put_unit(0xDC00 + (code_point & 0x3FF));
}

result<> utf16_sink::flush(std::size_t size) {
  if (size == 0) return {};
  result<> written = raw_.write(buffer_.get(), size);
  if (!written.ok()) {
    failed_ = written.error();
    return written;
  }
  std::memmove(buffer_.get(), buffer_.get() + size, filled_ - size);
  filled_ -= size;
  return {};
}

result<> utf16_sink::write(const char* data, std::size_t size) {
  if (failed_) return failed_;
  for (std::size_t i = 0; i < size; ++i) {
    auto byte = static_cast<unsigned char>(data[i]);
    if (bytes_left_ > 0) {
      if (byte < lowest_ || byte > highest_) return failed_ = errno_code(EILSEQ);
      code_point_ = code_point_ << 6 | (byte & 0x3Fu);
      lowest_ = 0x80;
      highest_ = 0xBF;
      if (--bytes_left_ > 0) continue;
    } else {
      const lead_byte& lead = kLeadBytes[byte];
      if (lead.following < 0) return failed_ = errno_code(EILSEQ);
      code_point_ = byte & lead.bits_mask;
      bytes_left_ = lead.following;
      lowest_ = lead.lowest;
      highest_ = lead.highest;
      if (bytes_left_ > 0) continue;
    }
    put_code_point(code_point_);
    if (filled_ >= kBufferSize) {
      TRY(flush(kBufferSize));
    }
  }
  return {};
}

result<> utf16_sink::finish() {
  if (failed_) return failed_;
  if (bytes_left_ > 0) return failed_ = errno_code(EILSEQ);
  return flush(filled_);
}

}  // namespace trackdice
