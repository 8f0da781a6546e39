#include "base/result.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace trackdice {
namespace {

constexpr std::array<std::pair<tool_error, std::string_view>, 6> kTexts = {{
    {tool_error::not_a_regular_file, "Not a regular file"},
    {tool_error::file_in_use, "The file is in use by another program"},
    {tool_error::lone_surrogate, "Not valid UTF-16: half of a surrogate pair stands alone"},
    {tool_error::odd_byte_count, "Not valid UTF-16: an odd number of bytes"},
    {tool_error::utf32_text, "Encoded in UTF-32, which trackdice does not read: save it as "
                             "UTF-8 or UTF-16"},
    {tool_error::link_out_of_folder, "A link to a file outside its folder"},
}};

class tool_category final : public std::error_category {
 public:
  const char* name() const noexcept override { return "trackdice"; }

  std::string message(int value) const override {
    for (const auto& [error, text] : kTexts) {
      if (static_cast<int>(error) == value) return std::string(text);
    }
    return "Unknown error " + std::to_string(value);
  }
};

}  // namespace

std::error_code make_error_code(tool_error error) {
  static const tool_category category;
  return {static_cast<int>(error), category};
}

}  // namespace trackdice
