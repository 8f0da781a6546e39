// The expressions of a map as the simulator evaluates them: numbers and single-quoted
// strings, variables shared by every file of a route, `distance`, unary + and -, then * and
// /, then + - and % (all left to right), parentheses, + joining strings, and the functions
// abs atan2 ceil cos exp floor log pow rand sin sqrt.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bve5_route/map_text.h"

namespace trackdice {

struct map_value {
  bool is_text = false;
  double number = 0;
  std::string text;    // a string's bytes, in its file's encoding
  bool drawn = false;  // made with rand(), which the simulator draws anew at every load
};

// Variables by their name in lower case; a name never set reads 0.
using variable_store = std::unordered_map<std::string, map_value>;

struct expression_scope {
  std::string_view bytes;  // of the file the tokens are in
  variable_store& variables;
  double distance = 0;
  bool distance_drawn = false;
};

// The value of tokens, or empty where they are not one expression.
std::optional<map_value> evaluate(std::span<const map_token> tokens, const expression_scope& scope);

// A value as a number: a string's leading number, else 0.
double number_of(const map_value& value);

// A number token's value, as strtod reads it in the C locale.
double number_token_value(std::string_view written);

// A value as a string: a number written as the simulator joins it to a string.
std::string text_of(const map_value& value);

}  // namespace trackdice
