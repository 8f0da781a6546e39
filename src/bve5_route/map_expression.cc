/*
 * Evaluates a span of tokens as one map expression by recursive descent. sum handles + - %,
 * product handles * and /, unary handles signs, and primary reads literals, variables, distance,
 * groups in parentheses and function calls. One cursor moves forward through the tokens as each
 * level consumes them, and whole succeeds only if every token was used. A drawn flag spreads
 * through every operation from rand or a drawn distance. number_of and text_of convert a value
 * where an operator needs the other kind.
 */
#include "bve5_route/map_expression.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace trackdice {
namespace {

// One callable function: its lower-case name, its argument count, and how to compute it;
// one-argument functions ignore the second double.
struct math_function {
  std::string_view name;
  int arguments;  // -1: none or one (rand)
  double (*apply)(double, double);
};

// rand's value is never used for a decision: what it makes is marked as drawn.
constexpr std::array<math_function, 11> kFunctions = {{
    {"abs", 1, [](double x, double) { return std::fabs(x); }},
    {"atan2", 2, [](double y, double x) { return std::atan2(y, x); }},
    {"ceil", 1, [](double x, double) { return std::ceil(x); }},
    {"cos", 1, [](double x, double) { return std::cos(x); }},
    {"exp", 1, [](double x, double) { return std::exp(x); }},
    {"floor", 1, [](double x, double) { return std::floor(x); }},
    {"log", 1, [](double x, double) { return std::log(x); }},
    {"pow", 2, [](double x, double y) { return std::pow(x, y); }},
    {"rand", -1, [](double, double) { return 0.0; }},
    {"sin", 1, [](double x, double) { return std::sin(x); }},
    {"sqrt", 1, [](double x, double) { return std::sqrt(x); }},
}};

class evaluator {
 public:
  evaluator(std::span<const map_token> tokens, const expression_scope& scope)
      : tokens_(tokens), scope_(scope) {}

  // Fails when tokens remain after a complete expression: for "1 2", the sum ends at 1 and the 2
  // is left over.
  std::optional<map_value> whole() {
    std::optional<map_value> value = sum();
    if (!value || at_ != tokens_.size()) return std::nullopt;
    return value;
  }

 private:
  std::string_view text(std::size_t i) const { return token_text(scope_.bytes, tokens_[i]); }

  bool symbol_at(char c) const {
    // Only the first character of a symbol token is compared.
    return at_ < tokens_.size() && tokens_[at_].kind == token_kind::symbol && text(at_)[0] == c;
  }

  std::optional<map_value> sum() {
    std::optional<map_value> left = product();
    // % shares the level of + and -, and the loop goes left to right, so 1 + 5 % 3 is (1 + 5) % 3
    // = 0.
    while (left && (symbol_at('+') || symbol_at('-') || symbol_at('%'))) {
      char op = text(at_++)[0];
      std::optional<map_value> right = product();
      if (!right) return std::nullopt;
      // A failed right operand fails the whole sum rather than keeping the part parsed so far.
      left = combine(*left, op, *right);
    }
    return left;
  }

  std::optional<map_value> product() {
    std::optional<map_value> left = unary();
    while (left && (symbol_at('*') || symbol_at('/'))) {
      char op = text(at_++)[0];
      std::optional<map_value> right = unary();
      if (!right) return std::nullopt;
      left = combine(*left, op, *right);
    }
    return left;
  }

  std::optional<map_value> unary() {
    // Signs nest through recursion, so "--2" is 2, and a sign always makes a number, even from a
    // string.
    if (symbol_at('+') || symbol_at('-')) {
      char op = text(at_++)[0];
      std::optional<map_value> value = unary();
      if (!value) return std::nullopt;
      map_value made;
      made.number = op == '-' ? -number_of(*value) : number_of(*value);
      made.drawn = value->drawn;
      return made;
    }
    return primary();
  }

  static map_value combine(const map_value& left, char op, const map_value& right) {
    map_value made;
    made.drawn = left.drawn || right.drawn;
    // Only + joins strings, and it does so when either side is a string: 'a' + 1 gives "a1". Every
    // other operator reads a string as its leading number.
    if (op == '+' && (left.is_text || right.is_text)) {
      made.is_text = true;
      made.text = text_of(left) + text_of(right);
      return made;
    }
    const double a = number_of(left);
    const double b = number_of(right);
    switch (op) {
      case '+':
        made.number = a + b;
        break;
      case '-':
        made.number = a - b;
        break;
      case '*':
        made.number = a * b;
        break;
      case '/':
        made.number = a / b;
        break;
      default:
        // The one operator left is %, computed with fmod, so 7.5 % 2 is 1.5 and the result takes
        // the sign of the left side.
        made.number = std::fmod(a, b);
        break;
    }
    return made;
  }

  std::optional<map_value> call(const math_function& function) {
    // A function name must be followed by '(': a bare name is not a value.
    if (!symbol_at('(')) return std::nullopt;
    ++at_;
    std::array<double, 2> arguments{};
    int count = 0;
    // rand marks its result drawn whatever its argument; any drawn argument marks the result of
    // other functions drawn too.
    bool drawn = function.name == "rand";
    while (!symbol_at(')')) {
      if (count > 0) {
        if (!symbol_at(',')) return std::nullopt;
        ++at_;
      }
      std::optional<map_value> argument = sum();
      // A third argument fails before it is stored, which keeps the index within the two slots.
      if (!argument || count == 2) return std::nullopt;
      arguments[static_cast<std::size_t>(count++)] = number_of(*argument);
      drawn = drawn || argument->drawn;
    }
    ++at_;
    // rand accepts zero arguments or one, and every other function needs exactly its count, so
    // pow(2) fails.
    const bool fits = function.arguments < 0 ? count <= 1 : count == function.arguments;
    if (!fits) return std::nullopt;
    map_value made;
    // Arguments not given stay 0. rand's apply returns 0, and the drawn flag marks that number as
    // drawn.
    made.number = function.apply(arguments[0], arguments[1]);
    made.drawn = drawn;
    return made;
  }

  std::optional<map_value> primary() {
    if (at_ >= tokens_.size()) return std::nullopt;
    const map_token& token = tokens_[at_];
    const std::string_view written = text(at_);
    if (symbol_at('(')) {
      ++at_;
      std::optional<map_value> inner = sum();
      if (!inner || !symbol_at(')')) return std::nullopt;
      ++at_;
      return inner;
    }
    // The token is consumed before its kind is checked; a kind that is not a value makes the whole
    // evaluation fail.
    ++at_;
    map_value made;
    switch (token.kind) {
      case token_kind::number:
        made.number = number_token_value(written);
        return made;
      case token_kind::string:
        made.is_text = true;
        // Drops the opening quote, and the closing one only when it is there, so an unterminated
        // 'ab gives ab.
        made.text = std::string(written.substr(1, written.size() >= 2 && written.back() == '\''
                                                      ? written.size() - 2
                                                      : written.size() - 1));
        return made;
      case token_kind::variable: {
        // Skips the token's first character and looks the name up in lower case; a name never set
        // returns the default value, the number 0.
        auto found = scope_.variables.find(lower_ascii(written.substr(1)));
        if (found != scope_.variables.end()) return found->second;
        return made;
      }
      case token_kind::word: {
        const std::string name = lower_ascii(written);
        // The word is matched after lowercasing, so DISTANCE reads the same as distance.
        if (name == "distance") {
          made.number = scope_.distance;
          made.drawn = scope_.distance_drawn;
          return made;
        }
        for (const math_function& function : kFunctions) {
          if (name == function.name) return call(function);
        }
        // Any other word is neither a value nor a function.
        return std::nullopt;
      }
      default:
        return std::nullopt;
    }
  }

  std::span<const map_token> tokens_;
  const expression_scope& scope_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<map_value> evaluate(std::span<const map_token> tokens,
                                  const expression_scope& scope) {
  if (tokens.empty()) return std::nullopt;
  return evaluator(tokens, scope).whole();
}

double number_token_value(std::string_view written) {
  double value = 0;
  // from_chars reads the C-locale form unaffected by the locale; any failure, out-of-range values
  // included, falls back to strtod.
  if (std::from_chars(written.data(), written.data() + written.size(), value).ec == std::errc()) {
    return value;
  }
  return std::strtod(std::string(written).c_str(), nullptr);  // out of range: ±HUGE_VAL or 0
}

double number_of(const map_value& value) {
  if (!value.is_text) return value.number;
  // strtod reads a leading number and gives 0 when there is none: "12abc" reads as 12, "abc" as 0.
  return std::strtod(value.text.c_str(), nullptr);
}

std::string text_of(const map_value& value) {
  if (value.is_text) return value.text;
  char written[32];
  // %.15g writes up to 15 significant digits and drops trailing zeros: 3 becomes "3", 0.5 becomes
  // "0.5", and 1e20 becomes "1e+20".
  std::snprintf(written, sizeof written, "%.15g", value.number);
  return written;
}

}  // namespace trackdice
