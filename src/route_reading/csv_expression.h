// One expression of a CSV route, as the simulator separates it: the command's name, an
// optional (index), and the arguments after a blank or in parentheses.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/ascii.h"

namespace trackdice {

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

// How many values arguments separated by ';' hold.
std::size_t count_values(std::string_view arguments);

}  // namespace trackdice
