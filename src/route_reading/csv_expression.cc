/*
 * Splits one CSV route expression into its name and the byte range of its arguments, so that edits
 * can be placed by column. full_name gives the lower-case name, with the With prefix added for a
 * name that starts with a dot. has_unknown_directive and count_values then look only at that
 * argument range.
 */
#include "route_reading/csv_expression.h"

#include <algorithm>

#include "base/ascii.h"
#include "io/text_lines.h"

namespace trackdice {
namespace {

std::size_t skip_blanks(std::string_view text, std::size_t at) {
  while (at < text.size() && is_white_space_within_line(text[at])) ++at;
  return at;
}

std::size_t trimmed_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && is_white_space_within_line(text[end - 1])) --end;
  return end;
}

// Arguments from `at` to `end`, unwrapped from their parentheses when they are in them.
expression_parts arguments_from(std::string_view name, std::string_view text, std::size_t at,
                                std::size_t end) {
  at = skip_blanks(text, at);
  // Parenthesised arguments lose their parentheses and the blanks inside them. A "(" with no ")"
  // at the end is dropped and the rest is kept.
  if (at < end && text[at] == '(') {
    // The end - 1 > at test keeps a lone "(" from counting as its own closing parenthesis.
    bool closed = text[end - 1] == ')' && end - 1 > at;
    std::size_t inner_end = closed ? end - 1 : end;
    std::size_t inner = skip_blanks(text, at + 1);
    while (inner_end > inner && is_white_space_within_line(text[inner_end - 1])) --inner_end;
    return {name, inner, std::max(inner, inner_end)};
  }
  return {name, at, std::max(at, end)};
}

}  // namespace

expression_parts split_expression(std::string_view text) {
  std::size_t end = trimmed_end(text);
  std::size_t i = 0;
  while (i < end && !is_white_space_within_line(text[i]) && text[i] != '(') ++i;
  std::string_view name = text.substr(0, i);
  // A name alone gives an empty argument range at the trimmed end.
  if (i == end) return {name, end, end};
  // An opening parenthesis right after the name, or after one blank, holds either the
  // arguments (when it closes the expression) or the index.
  std::size_t open = text[i] == '(' ? i : skip_blanks(text, i);
  if (open < end && text[open] == '(') {
    std::size_t close = text.find(')', open);
    // The first ")" ends the expression in "Sta(1;2)", so that pair holds the arguments. In
    // "Rail(1) 2;3" it closes the index, and the arguments are "2;3".
    if (close == std::string_view::npos || close >= end - 1) {
      return arguments_from(name, text, open, end);
    }
    return arguments_from(name, text, close + 1, end);  // after the index
  }
  return arguments_from(name, text, i, end);
}

std::string full_name(std::string_view name, std::string_view with) {
  std::string full;
  // The With text is kept as given and the name is lowered with its dot: "track" and ".Rail" give
  // "track.rail".
  if (!name.empty() && name[0] == '.') full = with;
  for (char c : name) full += ascii_lower(c);
  return full;
}

bool has_unknown_directive(std::string_view arguments) {
  for (std::size_t at = arguments.find('$'); at != std::string_view::npos;
       at = arguments.find('$', at + 1)) {
    std::string_view rest = arguments.substr(at + 1);
    // Only $Rnd passes, in any case; any other $ makes the arguments unknown.
    bool rnd = rest.size() >= 3 && ascii_lower(rest[0]) == 'r' && ascii_lower(rest[1]) == 'n' &&
               ascii_lower(rest[2]) == 'd';
    if (!rnd) return true;
  }
  return false;
}

// Counts non-blank fields split by top-level semicolons only: "1; ;(2;3)" gives 2.
std::size_t count_values(std::string_view arguments) {
  std::size_t count = 0;
  int level = 0;
  bool value = false;
  for (char c : arguments) {
    if (c == '(') ++level;
    if (c == ')' && level > 0) --level;
    if (c == ';' && level == 0) {
      count += value ? 1 : 0;
      value = false;
    } else if (!is_white_space_within_line(c)) {
      value = true;
    }
  }
  return count + (value ? 1 : 0);
}

}  // namespace trackdice
