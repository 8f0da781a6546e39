/*
 * Gives tool_error values their own std::error_category, named "trackdice". Its messages come from
 * a fixed table of English texts, translated through tr only when message() is called, so they
 * follow the language in use at that moment. make_error_code hands out a single category object.
 * last_errno turns errno into a code, and uses no_reason_given when errno is zero.
 */
#include "base/result.h"

#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "base/messages.h"

namespace trackdice {
namespace {

// Marked with tr_later so that the catalogue check finds these texts; a tool_error value without
// an entry here reports as "Unknown error N".
constexpr std::array<std::pair<tool_error, std::string_view>, 12> kTexts = {{
    {tool_error::not_a_regular_file, tr_later("Not a regular file")},
    {tool_error::file_in_use, tr_later("The file is in use by another program")},
    {tool_error::lone_surrogate,
     tr_later("Not valid UTF-16: half of a surrogate pair stands alone")},
    {tool_error::odd_byte_count, tr_later("Not valid UTF-16: an odd number of bytes")},
    {tool_error::utf32_text,
     tr_later("Encoded in UTF-32, which trackdice does not read: save it as "
              "UTF-8 or UTF-16")},
    {tool_error::link_out_of_folder, tr_later("A link to a file outside its folder")},
    {tool_error::unreadable_link, tr_later("A link whose target cannot be read")},
    {tool_error::no_reason_given, tr_later("The system gave no reason for the failure")},
    {tool_error::nothing_written, tr_later("The output took nothing of what was written")},
    {tool_error::no_free_temporary_name,
     tr_later("No free name for a temporary file in the folder")},
    {tool_error::stopped, tr_later("Stopped before the new file was put in place")},
    {tool_error::changed_while_asking,
     tr_later("It changed while trackdice asked its questions, so nothing is written; run "
              "trackdice again to read it afresh")},
}};

class tool_category final : public std::error_category {
 public:
  const char* name() const noexcept override { return "trackdice"; }

  std::string message(int value) const override {
    // A linear search that calls tr on each request, so the text is in the language in use when it
    // is asked for, not when the code was made.
    for (const auto& [error, text] : kTexts) {
      if (static_cast<int>(error) == value) return std::string(tr(text));
    }
    return "Unknown error " + std::to_string(value);
  }
};

}  // namespace

std::error_code make_error_code(tool_error error) {
  // A function-local static, so every code made here shares one category object, and codes with
  // the same value compare equal wherever they were made.
  static const tool_category category;
  return {static_cast<int>(error), category};
}

std::error_code last_errno() {
  // Zero means the failed call set no errno, which holds only when the caller cleared errno before
  // the call.
  if (errno == 0) return make_error_code(tool_error::no_reason_given);
  return errno_code(errno);
}

}  // namespace trackdice
