// The bounded number prompt every choice of the dialogue goes through.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "console/run_end.h"

namespace trackdice {

// Longest answer word taken; a longer one is refused whole rather than read in pieces.
inline constexpr std::size_t kLongestAnswerWord = 31;

// The value of an answer word: its leading decimal integer (optional sign, then digits),
// or 0 when it has none. Empty when the digits leave the signed 32-bit range.
std::optional<int> word_value(std::string_view word);

// word with each full-width digit (U+FF10 to U+FF19, as a Japanese input method types
// digits) made the ASCII digit it shows: its three UTF-8 bytes, and with cp932 also its two
// code page 932 bytes (0x82 0x4F to 0x82 0x58). Every other byte stays as it is.
std::string plain_digits(std::string_view word, bool cp932);

// Reads words from in until one is a whole number in low..high (low <= high) and returns
// it (full-width digits count as the digits they show, in the input's code page); every
// other word draws one retry line on out. The caller has written the prompt.
// When the input ends first, says that the run is cancelled and ends it.
run_step<int> ask_number(std::istream& in, std::ostream& out, int low, int high);

}  // namespace trackdice
