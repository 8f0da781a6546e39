#include "console/shown_text.h"

namespace trackdice {
namespace {

// The bytes of UTF-8 and Shift-JIS characters past the first are 0x40 or above, so a
// control byte is always a character of its own. A backslash is left as it is: it is the
// second byte of many Shift-JIS characters.
bool is_control(unsigned char byte) {
  return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

}  // namespace

std::string shown_text(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (!is_control(byte)) {
      shown += c;
      continue;
    }
    shown += "\\x";
    shown += kHexDigits[byte >> 4];
    shown += kHexDigits[byte & 0xF];
  }
  return shown;
}

}  // namespace trackdice
