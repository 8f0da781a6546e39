// The ASCII classes of bytes the tools go by. Every other byte (UTF-8 and Shift-JIS ones
// too) is in none of them, whatever the locale.
#pragma once

namespace trackdice {

// An ASCII letter in lower case; every other byte as it is.
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

// Space and tab: the blanks the simulator passes over around a key and its "=".
constexpr bool is_space_or_tab(char c) {
  return c == ' ' || c == '\t';
}

// Space, tab, VT and FF: the white space within a line, which the simulator trims around a
// CSV command's name and arguments.
constexpr bool is_white_space_within_line(char c) {
  return is_space_or_tab(c) || c == '\v' || c == '\f';
}

// Space, tab, LF, VT, FF and CR, the white space of C's isspace: what separates the words
// typed at a prompt, line ends included.
constexpr bool is_ascii_white_space(char c) {
  return is_space_or_tab(c) || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace trackdice
