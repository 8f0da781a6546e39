/*
 * Turns a failure code into the text the user is shown. The tool's own negative codes are looked
 * up in a small table, and any other value goes to strerror.
 */
#include "io/error_text.h"

#include <array>
#include <cstring>
#include <string_view>
#include <utility>

namespace trackdice {
namespace {

constexpr std::array<std::pair<int, std::string_view>, 4> kOwnTexts = {{
    {kNotARegularFile, "Not a regular file"},
    {kFileInUse, "The file is in use by another program"},
    {kLoneSurrogate, "Not valid UTF-16: half of a surrogate pair stands alone"},
    {kOddByteCount, "Not valid UTF-16: an odd number of bytes"},
}};

}  // namespace

std::string error_text(int error) {
  for (const auto& [value, text] : kOwnTexts) {
    if (value == error) return std::string(text);
  }
  // Any value not in the table, even a negative one, is read as an errno value.
  return std::strerror(error);
}

}  // namespace trackdice
