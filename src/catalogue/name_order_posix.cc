// Explorer's comparison as far as ASCII goes, which is all the names of most route packs.
#include "base/ascii.h"
#include "catalogue/name_order.h"

namespace trackdice {
namespace {

// The run of digits at text[at], without its leading zeros; at moves past it.
std::string_view digit_run(std::string_view text, std::size_t& at) {
  while (at < text.size() && text[at] == '0') ++at;
  std::size_t start = at;
  while (at < text.size() && is_ascii_digit(text[at])) ++at;
  return text.substr(start, at - start);
}

}  // namespace

int explorer_compare(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (is_ascii_digit(a[i]) && is_ascii_digit(b[j])) {
      std::string_view x = digit_run(a, i);
      std::string_view y = digit_run(b, j);
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (int order = x.compare(y); order != 0) return order;
      continue;
    }
    auto x = static_cast<unsigned char>(ascii_lower(a[i++]));
    auto y = static_cast<unsigned char>(ascii_lower(b[j++]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace trackdice
