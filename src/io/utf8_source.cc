#include "io/utf8_source.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace trackdice {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";
constexpr std::uint32_t kReplacement = 0xFFFD;  // for a surrogate without its other half

void append_utf8(std::string& to, std::uint32_t code_point) {
  auto byte = [&](std::uint32_t value) { to += static_cast<char>(value); };
  if (code_point < 0x80) {
    byte(code_point);
  } else if (code_point < 0x800) {
    byte(0xC0 | code_point >> 6);
    byte(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    byte(0xE0 | code_point >> 12);
    byte(0x80 | (code_point >> 6 & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  } else {
    byte(0xF0 | code_point >> 18);
    byte(0x80 | (code_point >> 12 & 0x3F));
    byte(0x80 | (code_point >> 6 & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  }
}

}  // namespace

// Reads up to three bytes, the longest mark, and decides.
io_result<> utf8_source::find_encoding() {
  char start[3];
  std::size_t filled = 0;
  while (filled < sizeof start) {
    io_result<std::size_t> got = raw_.read(start + filled, sizeof start - filled);
    if (!got.ok()) return fail_with(got.error);
    if (got.value == 0) break;
    filled += got.value;
  }
  std::string_view seen(start, filled);
  if (seen.starts_with(kUtf16LittleMark) || seen.starts_with(kUtf16BigMark)) {
    encoding_ = seen.starts_with(kUtf16LittleMark) ? encoding::utf16_little : encoding::utf16_big;
    if (filled == 3) odd_byte_ = static_cast<unsigned char>(start[2]);
    return {};
  }
  encoding_ = encoding::bytes;
  ready_.assign(seen.starts_with(kUtf8Mark) ? std::string_view() : seen);
  return {};
}

// Converts the next block of UTF-16 into ready_; at the end of the data, ended_.
io_result<> utf8_source::convert_more() {
  io_result<std::size_t> got = raw_.read(block_.data(), block_.size());
  if (!got.ok()) return fail_with(got.error);
  ready_.clear();
  ready_next_ = 0;
  if (got.value == 0) {
    ended_ = true;
    if (high_half_ != 0) append_utf8(ready_, kReplacement);
    high_half_ = 0;
    return {};  // an odd last byte is not a character
  }
  for (std::size_t i = 0; i < got.value; ++i) {
    auto byte = static_cast<unsigned char>(block_[i]);
    if (odd_byte_ < 0) {
      odd_byte_ = byte;
      continue;
    }
    std::uint32_t unit = encoding_ == encoding::utf16_little
                             ? static_cast<std::uint32_t>(odd_byte_ | byte << 8)
                             : static_cast<std::uint32_t>(odd_byte_ << 8 | byte);
    odd_byte_ = -1;
    if (unit >= 0xDC00 && unit <= 0xDFFF && high_half_ != 0) {
      append_utf8(ready_, 0x10000 + ((high_half_ - 0xD800) << 10) + (unit - 0xDC00));
      high_half_ = 0;
      continue;
    }
    if (high_half_ != 0) append_utf8(ready_, kReplacement);
    high_half_ = 0;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      high_half_ = unit;
    } else {
      append_utf8(ready_, unit >= 0xDC00 && unit <= 0xDFFF ? kReplacement : unit);
    }
  }
  return {};
}

io_result<std::size_t> utf8_source::read(char* data, std::size_t size) {
  if (encoding_ == encoding::unknown) {
    if (io_result<> found = find_encoding(); !found.ok()) return fail_with(found.error);
  }
  while (ready_next_ == ready_.size()) {
    if (encoding_ == encoding::bytes) return raw_.read(data, size);
    if (ended_) return {0};
    if (io_result<> converted = convert_more(); !converted.ok()) return fail_with(converted.error);
  }
  std::size_t count = std::min(size, ready_.size() - ready_next_);
  std::memcpy(data, ready_.data() + ready_next_, count);
  ready_next_ += count;
  return {count};
}

}  // namespace trackdice
