#include "route_reading/route_syntax.h"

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
  if (at < end && text[at] == '(') {
    bool closed = text[end - 1] == ')' && end - 1 > at;
    std::size_t inner_end = closed ? end - 1 : end;
    std::size_t inner = skip_blanks(text, at + 1);
    while (inner_end > inner && is_white_space_within_line(text[inner_end - 1])) --inner_end;
    return {name, inner, std::max(inner, inner_end)};
  }
  return {name, at, std::max(at, end)};
}

}  // namespace

std::string_view trimmed(std::string_view text) {
  text.remove_prefix(skip_blanks(text, 0));
  return text.substr(0, trimmed_end(text));
}
std::string_view without_rw_comment(std::string_view line) {
  const std::size_t semicolon = line.find(';');
  if (semicolon == std::string_view::npos) return line;
  // Most lines settle it before their first ';': no parenthesis there, and a '=' or not.
  const std::string_view before = line.substr(0, semicolon);
  if (before.find('(') == std::string_view::npos && before.find(')') == std::string_view::npos) {
    return before.find('=') == std::string_view::npos ? before : line;
  }
  int level = 0;
  for (std::size_t j = 0; j < line.size(); ++j) {
    char c = line[j];
    if (c == '(') ++level;
    if (c == ')') --level;
    if (level != 0) continue;
    if (c == '=') break;
    if (c == ';') return line.substr(0, j);
  }
  return line;
}

void expressions_of(std::string_view line, route_syntax syntax,
                    std::vector<line_expression>& expressions) {
  const bool rw = syntax == route_syntax::rw;
  if (rw) line = without_rw_comment(line);
  expressions.clear();
  std::size_t from = 0;
  auto take = [&](std::size_t to) {
    std::string_view text = trimmed(line.substr(from, to - from));
    if (!text.empty() && text.front() != ';') {
      expressions.push_back({static_cast<std::size_t>(text.data() - line.data()), text});
    }
    from = to + 1;
  };
  // In RW an '@' splits whatever the parentheses, as the simulator reads it with its hacks
  // on; in CSV a comma splits outside them.
  if (rw) {
    for (std::size_t at = line.find('@'); at != std::string_view::npos;
         at = line.find('@', at + 1)) {
      take(at);
    }
    take(line.size());
    return;
  }
  int level = 0;
  for (std::size_t j = 0; j < line.size(); ++j) {
    const char c = line[j];
    if (c == '(') {
      ++level;
    } else if (c == ')') {
      if (level > 0) --level;
    } else if (c == ',' && level == 0) {
      take(j);
    }
  }
  take(line.size());
}

rw_sections::line_kind rw_sections::take(std::string_view line) {
  if (description_) {
    // The simulator cuts a line's comment before it looks for the description's end, so
    // `[;]` is still description.
    const std::string_view text = without_rw_comment(line);
    std::size_t close = text.find(']');
    bool section = text.starts_with('[') && close != std::string_view::npos && close > 0;
    if (!section && !text.starts_with('$')) return line_kind::description;
    description_ = false;
  }
  // Most lines are commands, which a section line's first byte tells at once.
  std::size_t first = skip_blanks(line, 0);
  if (first == line.size() || line[first] != '[') return line_kind::commands;
  std::string_view text = trimmed(without_rw_comment(line));
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return line_kind::commands;
  name_.clear();
  for (char c : trimmed(text.substr(1, text.size() - 2))) name_ += ascii_lower(c);
  if (name_ == "railway") name_ = "track";
  if (name_ == "object") name_ = "structure";
  return line_kind::section;
}

std::string with_prefix(std::string_view value) {
  if (value.find('$') != std::string_view::npos) return std::string(kUnknownWith);
  std::string prefix;
  for (char c : value) prefix += ascii_lower(c);
  return prefix;
}

expression_parts split_expression(std::string_view text) {
  std::size_t end = trimmed_end(text);
  std::size_t i = 0;
  while (i < end && !is_white_space_within_line(text[i]) && text[i] != '(') ++i;
  std::string_view name = text.substr(0, i);
  if (i == end) return {name, end, end};
  // An opening parenthesis right after the name, or after one blank, holds either the
  // arguments (when it closes the expression) or the index.
  std::size_t open = text[i] == '(' ? i : skip_blanks(text, i);
  if (open < end && text[open] == '(') {
    std::size_t close = text.find(')', open);
    if (close == std::string_view::npos || close >= end - 1) {
      return arguments_from(name, text, open, end);
    }
    return arguments_from(name, text, close + 1, end);  // after the index
  }
  return arguments_from(name, text, i, end);
}

std::string full_name(std::string_view name, std::string_view with) {
  std::string full;
  if (!name.empty() && name[0] == '.') full = with;
  for (char c : name) full += ascii_lower(c);
  return full;
}

bool has_unknown_directive(std::string_view arguments) {
  for (std::size_t at = arguments.find('$'); at != std::string_view::npos;
       at = arguments.find('$', at + 1)) {
    std::string_view rest = arguments.substr(at + 1);
    bool rnd = rest.size() >= 3 && ascii_lower(rest[0]) == 'r' && ascii_lower(rest[1]) == 'n' &&
               ascii_lower(rest[2]) == 'd';
    if (!rnd) return true;
  }
  return false;
}

}  // namespace trackdice
