// Arbitrary bytes as a CSV route, in reads of 1 byte to 64 KiB: the line-by-line rewrite
// must give exactly what a plain rewrite gives, expression by expression over the whole
// text in memory, and so keep every byte outside the replaced arguments; and it must find
// the same commands and leave the same expressions.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "route_reading/route_syntax.h"
#include "testing/copy_as_run.h"
#include "testing/memory_stream.h"
#include "testing/rw_oracle.h"

using namespace trackdice;

namespace {

const traffic_parameters kValues{68, 11, 272};
const std::array<std::string, 3> kTexts = {"68", "1.1", "272"};

struct reference {
  std::string written;
  std::array<bool, 3> replaced{};
  std::size_t left = 0;
};

std::string lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lowered;
}

int key_of(const std::string& full) {
  if (full == "train.velocity") return 0;
  if (full == "train.acceleration") return 1;
  if (full == "train.interval" || full == "route.runinterval") return 2;
  return -1;
}

bool unknown_under_with(const std::string& full) {
  for (const char* suffix :
       {"?.velocity", "?.acceleration", "?.interval", "?.runinterval", "?.pretrain"}) {
    if (full == suffix) return true;
  }
  return false;
}

std::string rewrite_expression(const std::string& expression, std::string& with, reference& found) {
  // Blanks as the simulator trims them, Unicode ones too.
  std::size_t first = 0;
  while (first < expression.size() && blank_at(expression, first) > 0) {
    first += blank_at(expression, first);
  }
  if (first == expression.size()) return expression;
  const std::string lead = expression.substr(0, first);
  std::string rest = expression.substr(first);
  // The simulator joins one space after "Train." into the name.
  const bool joined = rest.size() > 7 && lower(rest.substr(0, 7)) == "train. ";
  if (joined) rest.erase(6, 1);
  auto unjoined = [&](std::string text) {
    if (joined) text.insert(lead.size() + 6, " ");
    return text;
  };
  if (std::string_view(".tTrRwW$").find(rest[0]) == std::string_view::npos) return expression;
  std::size_t name_end = 0;
  while (name_end < rest.size() && rest[name_end] != '(' && blank_at(rest, name_end) == 0) {
    ++name_end;
  }
  std::string name = rest.substr(0, name_end);
  std::string full = (name[0] == '.' ? with : "") + lower(name);
  const int key = key_of(full);
  const bool unknown =
      (full.find('$') != std::string::npos && full[0] != '$') || unknown_under_with(full);
  expression_parts parts = split_expression(rest);
  std::string arguments = rest.substr(parts.arguments, parts.arguments_end - parts.arguments);
  if (full == "with") {
    with = arguments.find('$') != std::string::npos ? "?" : lower(arguments);
    return expression;
  }
  if (full[0] == '$') {
    const bool known = full == "$include" || full == "$if" || full == "$elseif" ||
                       full == "$else" || full == "$endif" ||
                       (full.rfind("$sub", 0) == 0 && rest.find('=') != std::string::npos);
    if (!known) ++found.left;
    return expression;
  }
  if (unknown) {
    ++found.left;
    return expression;
  }
  if (key < 0 || arguments.empty()) return expression;
  for (std::size_t at = arguments.find('$'); at != std::string::npos;
       at = arguments.find('$', at + 1)) {
    if (lower(arguments.substr(at + 1, 3)) != "rnd") {
      ++found.left;
      return expression;
    }
  }
  found.replaced[static_cast<std::size_t>(key)] = true;
  if (name[0] == '.' && full == "route.runinterval") {
    std::size_t end = rest.size();
    while (end > 0 && blank_before(rest, end) > 0) end -= blank_before(rest, end);
    return lead + "Route.RunInterval " + kTexts[2] + rest.substr(end);
  }
  return unjoined(lead + rest.substr(0, parts.arguments) + kTexts[static_cast<std::size_t>(key)] +
                  rest.substr(parts.arguments_end));
}

reference plain_rewrite(std::string text) {
  text = text_read(text);
  reference found;
  // A byte-order mark stays first; every line end becomes CR LF, as the simulator splits
  // lines: at CR LF, LF or a lone CR.
  const std::string_view mark = "\xEF\xBB\xBF";
  std::size_t start = 0;
  if (text.starts_with(mark)) {
    found.written = std::string(mark);
    start = mark.size();
  }
  std::string with;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    int level = 0;
    std::size_t expression = 0;
    for (std::size_t j = 0;; ++j) {
      const bool at_end = j == line.size();
      const char c = at_end ? '\0' : line[j];
      if (!at_end && !(c == ',' && level == 0)) {
        if (c == '(') ++level;
        if (c == ')' && level > 0) --level;
        continue;
      }
      found.written += rewrite_expression(line.substr(expression, j - expression), with, found);
      if (at_end) break;
      found.written += c;
      expression = j + 1;
    }
    found.written += "\r\n";
    if (end == std::string::npos) break;
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::size_t block_size = 1 + ((std::size_t{data[0]} << 8 | data[1]) % 65536);

  const std::string route(reinterpret_cast<const char*>(data) + 3, size - 3);
  memory_sink sink;
  const run_copy run =
      copy_as_run(route, route_syntax::csv, reading_way::named, kValues, sink, block_size);
  if (!run.read) return 0;  // UTF-16 that breaks its rules is refused before the questions
  if (!run.copied) std::abort();
  if (route.starts_with("\xFF\xFE") || route.starts_with("\xFE\xFF")) return 0;
  reference expected = plain_rewrite(route);
  // What is set out of the copy's reach is written again after the route's last line.
  if (sink.text() != expected.written + run.edits.last_lines) std::abort();
  if (run.done.values_written != expected.replaced) std::abort();
  if (run.survey.left_count != expected.left) std::abort();
  return 0;
}
