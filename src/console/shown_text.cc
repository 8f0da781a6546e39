#include "console/shown_text.h"

namespace trackdice {
namespace {

// The bytes of UTF-8 and Shift-JIS characters past the first are 0x40 or above, so a
// control byte is always a character of its own. A backslash is left as it is: it is the
// second byte of many Shift-JIS characters.
bool is_control(unsigned char byte) {
  return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

unsigned char byte_at(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]);
}

// The length of the UTF-8 character that lead begins; 0 for a byte that begins none.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether text is UTF-8 as far as its lead and continuation bytes go (the finer rules on
// overlong forms do not matter here: only which bytes belong together).
bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = sequence_length(byte_at(text, i));
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((byte_at(text, i + k) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

void put_escaped(std::string& shown, unsigned char byte) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  shown += "\\x";
  shown += kHexDigits[byte >> 4];
  shown += kHexDigits[byte & 0xF];
}

}  // namespace

std::string shown_text(std::string_view text) {
  // A C1 control (U+0080 to U+009F) is two bytes in UTF-8, C2 80 to C2 9F; in a text of
  // another encoding, such as Shift-JIS, those bytes are other characters and stay.
  bool utf8 = is_utf8(text);
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char byte = byte_at(text, i);
    if (utf8 && byte == 0xC2 && i + 1 < text.size() && byte_at(text, i + 1) <= 0x9F) {
      put_escaped(shown, byte);
      put_escaped(shown, byte_at(text, ++i));
    } else if (is_control(byte)) {
      put_escaped(shown, byte);
    } else {
      shown += text[i];
    }
  }
  return shown;
}

std::size_t whole_utf8_length(std::string_view text) {
  std::size_t start = text.size();
  // The last character's lead byte is among the last four.
  while (start > 0 && text.size() - start < 4 && (byte_at(text, start - 1) & 0xC0) == 0x80) {
    --start;
  }
  if (start == 0) return text.size();
  std::size_t lead = start - 1;
  std::size_t length = sequence_length(byte_at(text, lead));
  if (length <= text.size() - lead || !is_utf8(text.substr(0, lead))) return text.size();
  return lead;
}

std::string shown_cut_text(std::string_view text) {
  constexpr std::string_view kCut = "...";
  if (!text.ends_with(kCut)) return shown_text(text);
  std::string_view kept = text.substr(0, text.size() - kCut.size());
  return shown_text(kept.substr(0, whole_utf8_length(kept))) + std::string(kCut);
}

}  // namespace trackdice
