#include "console/ask_number.h"

#include <charconv>
#include <string>

#include "base/ascii.h"
#include "base/messages.h"
#include "console/console_lines.h"
#include "console/standard_streams.h"
#include "io/text_lines.h"

namespace trackdice {
namespace {

// A Ctrl-Z ends the console input as it ends a file; it is how Windows users type the end.
bool ends_input(int c) {
  return c == std::istream::traits_type::eof() || c == kCtrlZ;
}

// Answer words are separated by white space, line ends included. c is a byte, not the end.
bool separates_words(int c) {
  return is_ascii_white_space(static_cast<char>(c));
}

// One answer word, or nothing when the input has ended. Bytes past the longest word taken
// are counted but not kept.
struct answer_word {
  char text[kLongestAnswerWord];
  std::size_t length;
};

std::optional<answer_word> read_word(std::istream& in) {
  int c = in.get();
  while (!ends_input(c) && separates_words(c)) c = in.get();
  if (ends_input(c)) return std::nullopt;
  answer_word word{};
  while (!ends_input(c) && !separates_words(c)) {
    if (word.length < kLongestAnswerWord) word.text[word.length] = static_cast<char>(c);
    ++word.length;
    c = in.peek();
    if (ends_input(c) || separates_words(c)) break;
    c = in.get();
  }
  return word;
}

}  // namespace

std::string plain_digits(std::string_view word, bool cp932) {
  std::string plain;
  plain.reserve(word.size());
  for (std::size_t i = 0; i < word.size(); ++i) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(word[at]); };
    if (i + 2 < word.size() && byte(i) == 0xEF && byte(i + 1) == 0xBC && byte(i + 2) >= 0x90 &&
        byte(i + 2) <= 0x99) {
      plain += static_cast<char>('0' + (byte(i + 2) - 0x90));
      i += 2;
    } else if (cp932 && i + 1 < word.size() && byte(i) == 0x82 && byte(i + 1) >= 0x4F &&
               byte(i + 1) <= 0x58) {
      plain += static_cast<char>('0' + (byte(i + 1) - 0x4F));
      i += 1;
    } else if (cp932 && byte(i) >= 0x81 && i + 1 < word.size() &&
               (byte(i) <= 0x9F || (byte(i) >= 0xE0 && byte(i) <= 0xFC))) {
      // Another double-byte character: its second byte may be an ASCII digit's.
      plain.append(word.substr(i, 2));
      i += 1;
    } else {
      plain += word[i];
    }
  }
  return plain;
}

std::optional<int> word_value(std::string_view word) {
  std::size_t digits = (!word.empty() && (word[0] == '+' || word[0] == '-')) ? 1 : 0;
  if (digits >= word.size() || !is_ascii_digit(word[digits])) return 0;
  // from_chars takes a minus but not a plus, and stops at the first non-digit.
  const char* first = word.data() + (word[0] == '+' ? 1 : 0);
  int value = 0;
  auto [end, error] = std::from_chars(first, word.data() + word.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) return std::nullopt;
  return value;
}

run_step<int> ask_number(std::istream& in, std::ostream& out, int low, int high) {
  for (;;) {
    out.flush();  // the prompt must be on screen while we wait
    std::optional<answer_word> word = read_word(in);
    if (!word) {
      // A blank line first: the prompt left the cursor on its line.
      return run_stop{
          run_end::cancelled, {"", std::string(tr("No answer given - the run is cancelled."))}, {}};
    }
    if (word->length <= kLongestAnswerWord) {
      bool cp932 = standard_input_encoding() == input_encoding::cp932;
      std::string plain = plain_digits(std::string_view(word->text, word->length), cp932);
      std::optional<int> value = word_value(plain);
      if (value && low <= *value && *value <= high) return *value;
    }
    write_line(out, tr("Sorry - value must be between {1} and {2} - try again.",
                       {std::to_string(low), std::to_string(high)}));
  }
}

}  // namespace trackdice
