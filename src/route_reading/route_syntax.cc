#include "route_reading/route_syntax.h"

#include <algorithm>

#include "base/ascii.h"
#include "io/text_lines.h"

namespace trackdice {

// The Unicode blanks past ASCII that .NET's char.IsWhiteSpace tells, in UTF-8: U+0085, U+00A0,
// U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
std::size_t unicode_blank_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
  };
  const unsigned lead = byte(0);
  if (lead == 0xC2) return byte(1) == 0x85 || byte(1) == 0xA0 ? 2 : 0;
  if (lead == 0xE1) return byte(1) == 0x9A && byte(2) == 0x80 ? 3 : 0;
  if (lead == 0xE3) return byte(1) == 0x80 && byte(2) == 0x80 ? 3 : 0;
  if (lead != 0xE2) return 0;
  const unsigned second = byte(1);
  const unsigned third = byte(2);
  if (second == 0x80) {
    return third <= 0x8A || third == 0xA8 || third == 0xA9 || third == 0xAF ? 3 : 0;
  }
  return second == 0x81 && third == 0x9F ? 3 : 0;
}

// What ends a blank at end, read backwards: its first byte, where one ends there.
std::size_t unicode_blank_before(std::string_view text, std::size_t end) {
  for (std::size_t size = 2; size <= 3 && size <= end; ++size) {
    if (unicode_blank_at(text, end - size) == size) return size;
  }
  return 0;
}

namespace {

std::size_t skip_blanks(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    const std::size_t size = blank_at(text, at);
    if (size == 0) break;
    at += size;
  }
  return at;
}

std::size_t trimmed_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    const std::size_t size = blank_before(text, end);
    if (size == 0) break;
    end -= size;
  }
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
    while (inner_end > inner && blank_before(text, inner_end) > 0) {
      inner_end -= blank_before(text, inner_end);
    }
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
  if (!line.empty() && line[0] != '[' && blank_at(line, 0) == 0) return line_kind::commands;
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
  while (i < end && blank_at(text, i) == 0 && text[i] != '(') ++i;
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
