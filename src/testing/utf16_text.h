// Text as Windows editors save "Unicode": UTF-16 code units in either byte order, behind the
// byte-order mark.
#pragma once

#include <string>

namespace trackdice {

inline std::string utf16_text(const std::u16string& units, bool little) {
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t unit : units) {
    char low = static_cast<char>(unit & 0xFF);
    char high = static_cast<char>(unit >> 8);
    bytes += little ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

}  // namespace trackdice
