// A route's lines as the simulator reads them, once route_lines has split them: an RW
// line's comment, its description and sections; the expressions of a line; a CSV route's
// With; and each expression's name, (index) and arguments. The look before the questions
// and the copies of both formats read lines through these alone.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"

namespace trackdice {

enum class route_syntax { rw, csv };

// The RW keys of the train ahead that the line rules read at a line's start, in the order
// of train_key: the look and the RW copy read the same ones.
inline constexpr std::array<std::string_view, 3> kRwKeys = {"Velocity", "Acceleration", "Interval"};

// One expression of a line, trimmed, and where it begins in the line.
struct line_expression {
  std::size_t column = 0;
  std::string_view text;
  bool operator==(const line_expression&) const = default;
};

// The Unicode blanks past ASCII, in UTF-8: their size at `at` (or ending at `end`), or 0.
std::size_t unicode_blank_at(std::string_view text, std::size_t at);
std::size_t unicode_blank_before(std::string_view text, std::size_t end);

// The size of the blank that begins at `at` (or ends at `end`) in text, as the simulator's
// .NET tells blanks: ASCII tab to CR and space, and in UTF-8 the Unicode spaces past ASCII
// (U+00A0, U+3000, ...); 0 where none does.
inline std::size_t blank_at(std::string_view text, std::size_t at) {
  const char c = text[at];
  if (static_cast<unsigned char>(c) < 0x80) return is_ascii_white_space(c) ? 1 : 0;
  return unicode_blank_at(text, at);
}
inline std::size_t blank_before(std::string_view text, std::size_t end) {
  const char c = text[end - 1];
  if (static_cast<unsigned char>(c) < 0x80) return is_ascii_white_space(c) ? 1 : 0;
  return unicode_blank_before(text, end);
}

// text without the blanks around it.
std::string_view trimmed(std::string_view text);

// An RW line without its comment: from a ';' outside parentheses, before any '='.
std::string_view without_rw_comment(std::string_view line);

// The expressions of a line of commands, as the simulator splits it: at '@' in RW (after its
// comment is cut), at commas outside parentheses in CSV. Empty ones and CSV comments (an
// expression that begins with ';') are left out. They replace what expressions held, whose
// room serves line after line.
void expressions_of(std::string_view line, route_syntax syntax,
                    std::vector<line_expression>& expressions);

// What an RW line is to the simulator, and the section it stands in.
class rw_sections {
 public:
  // A file that a route takes in has no description: its text stands where it is taken in.
  explicit rw_sections(bool has_description = true) : description_(has_description) {}

  enum class line_kind { description, section, commands };

  // Takes the route's next line. The lines before the first that begins with "[" and holds
  // "]", or begins with "$", are the route's description.
  line_kind take(std::string_view line);

  // The section the lines now stand in, in lower case, as the simulator names it ([Railway]
  // is track, [Object] is structure); empty before the first.
  const std::string& name() const { return name_; }

 private:
  bool description_ = true;
  std::string name_;
};

// The prefix a CSV With gives the names that begin with a dot: its value in lower case, or
// kUnknownWith where a directive makes it.
inline constexpr std::string_view kUnknownWith = "?";
std::string with_prefix(std::string_view value);

struct expression_parts {
  std::string_view name;          // as written, without its index
  std::size_t arguments = 0;      // where the arguments begin in the expression
  std::size_t arguments_end = 0;  // and end: empty when there are none
};

// Splits an expression that starts with its name (no blank in front of it).
expression_parts split_expression(std::string_view expression);

// The name in lower case, with the prefix of the last `With` put in front of a name that
// begins with a dot.
std::string full_name(std::string_view name, std::string_view with);

// Whether arguments hold a directive other than $Rnd, whose value the tool cannot know.
bool has_unknown_directive(std::string_view arguments);

}  // namespace trackdice
