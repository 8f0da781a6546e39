#include "io/utf8_source.h"

#include <algorithm>
#include <cstring>

#include "io/text_lines.h"

namespace trackdice {
namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;  // for a surrogate without its other half

// Writes code_point's UTF-8 at to, moving it past.
void put_utf8(char*& to, std::uint32_t code_point) {
  auto byte = [&](std::uint32_t value) { *to++ = static_cast<char>(value); };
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

text_encoding declared_encoding(std::string_view start) {
  if (start.starts_with(kUtf16LittleMark)) return text_encoding::utf16_little;
  if (start.starts_with(kUtf16BigMark)) return text_encoding::utf16_big;
  return text_encoding::bytes;
}

// Reads up to four bytes, the longest mark, and decides. A UTF-32 mark is refused: its
// little-endian one begins as UTF-16's does, and the text read so would be a NUL between
// every two characters.
result<> utf8_source::find_encoding() {
  char start[4];
  std::size_t filled = 0;
  while (filled < sizeof start) {
    std::size_t got = TRY(raw_.read(start + filled, sizeof start - filled));
    if (got == 0) break;
    filled += got;
  }
  std::string_view seen(start, filled);
  found_ = true;
  if (seen == kUtf32LittleMark || seen == kUtf32BigMark) {
    return make_error_code(tool_error::utf32_text);
  }
  encoding_ = declared_encoding(seen);
  if (encoding_ != text_encoding::bytes) {
    // The bytes read past the mark are the text's first.
    std::string_view text = seen.substr(2);
    text.copy(block_.data(), text.size());
    char* to = ready_.data();
    result<> converted = convert_block(text.size(), to);
    ready_size_ = static_cast<std::size_t>(to - ready_.data());
    ready_next_ = 0;
    return converted;
  }
  if (seen.starts_with(kUtf8Mark) && mark_ == utf8_mark::dropped) {
    seen.remove_prefix(kUtf8Mark.size());
  }
  ready_size_ = seen.copy(ready_.data(), seen.size());
  return {};
}

// A surrogate without its other half, or an odd last byte: replaced (at to), or the end of
// the text.
result<> utf8_source::fault(tool_error error, char*& to) {
  if (faults_ == utf16_faults::refused) return make_error_code(error);
  if (error == tool_error::lone_surrogate) put_utf8(to, kReplacement);
  return {};
}

// Converts the next block of UTF-16 into ready_; at the end of the data, ended_.
result<> utf8_source::convert_more() {
  std::size_t got = TRY(raw_.read(block_.data(), block_.size()));
  char* to = ready_.data();
  result<> converted = got == 0 ? convert_end(to) : convert_block(got, to);
  ready_size_ = static_cast<std::size_t>(to - ready_.data());
  ready_next_ = 0;
  return converted;
}

result<> utf8_source::convert_end(char*& to) {
  ended_ = true;
  if (high_half_ != 0) return fault(tool_error::lone_surrogate, to);
  if (odd_byte_ >= 0) return fault(tool_error::odd_byte_count, to);  // not a character
  return {};
}

result<> utf8_source::convert_block(std::size_t size, char*& to) {
  for (std::size_t i = 0; i < size; ++i) {
    auto byte = static_cast<unsigned char>(block_[i]);
    if (odd_byte_ < 0) {
      odd_byte_ = byte;
      continue;
    }
    std::uint32_t unit = encoding_ == text_encoding::utf16_little
                             ? static_cast<std::uint32_t>(odd_byte_ | byte << 8)
                             : static_cast<std::uint32_t>(odd_byte_ << 8 | byte);
    odd_byte_ = -1;
    bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (low && high_half_ != 0) {
      put_utf8(to, 0x10000 + ((high_half_ - 0xD800) << 10) + (unit - 0xDC00));
      high_half_ = 0;
      continue;
    }
    if (high_half_ != 0) {
      high_half_ = 0;
      TRY(fault(tool_error::lone_surrogate, to));
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      high_half_ = unit;
    } else if (low) {
      TRY(fault(tool_error::lone_surrogate, to));
    } else {
      put_utf8(to, unit);
    }
  }
  return {};
}

result<std::size_t> utf8_source::read(char* data, std::size_t size) {
  if (failed_) return failed_;
  if (!found_) {
    if (result<> found = find_encoding(); !found.ok()) {
      failed_ = found.error();
      return failed_;
    }
  }
  if (encoding_ == text_encoding::bytes && ready_next_ == ready_size_) {
    return raw_.read(data, size);
  }
  std::size_t count = 0;
  while (count < size) {
    if (ready_next_ == ready_size_) {
      if (encoding_ == text_encoding::bytes || ended_) break;
      if (result<> converted = convert_more(); !converted.ok()) {
        failed_ = converted.error();
        if (count > 0) break;
        return failed_;
      }
      continue;
    }
    std::size_t part = std::min(size - count, ready_size_ - ready_next_);
    std::memcpy(data + count, ready_.data() + ready_next_, part);
    ready_next_ += part;
    count += part;
  }
  return {count};
}

}  // namespace trackdice
