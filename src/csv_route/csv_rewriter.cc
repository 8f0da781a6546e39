#include "csv_route/csv_rewriter.h"

#include <algorithm>
#include <string_view>

#include "base/ascii.h"
#include "io/text_lines.h"
#include "route_copy/route_copy.h"
#include "route_reading/route_syntax.h"

namespace trackdice {
namespace {

// The commands whose arguments are rewritten, by their full names in lower case.
struct key_name {
  std::string_view name;
  csv_key key;
};
constexpr std::array<key_name, 4> kKeyNames = {{
    {"train.velocity", csv_key::velocity},
    {"train.acceleration", csv_key::acceleration},
    {"train.interval", csv_key::interval},
    {"route.runinterval", csv_key::interval},
}};

// What follows a dot under a `With` whose value a directive makes: it may be a key.
constexpr std::array<std::string_view, 5> kKeySuffixes = {".velocity", ".acceleration", ".interval",
                                                          ".runinterval", ".pretrain"};

constexpr std::array<std::string_view, 4> kConditions = {"$if", "$elseif", "$else", "$endif"};

// Whether an expression that begins with c may set the train ahead, name a `With`, or be
// a directive: the others are copied without a look.
bool may_matter(char c) {
  switch (ascii_lower(c)) {
    case '.':
    case 't':
    case 'r':
    case 'w':
    case '$':
      return true;
    default:
      return false;
  }
}

struct scan_state {
  std::string with;  // lower case
  csv_route_findings findings;
};

void note_left(scan_state& scan, std::uint64_t line, std::string_view text, left_reason reason) {
  if (scan.findings.left.size() < kLeftKept) {
    std::string kept(text.substr(0, kNotedTextLength));
    if (text.size() > kNotedTextLength) kept += "...";
    scan.findings.left.push_back({line, reason, kept});
  }
  ++scan.findings.left_count;
}

std::string_view name_of(std::string_view expression) {
  std::size_t end = 0;
  while (end < expression.size() && !is_white_space_within_line(expression[end]) &&
         expression[end] != '(')
    ++end;
  return expression.substr(0, end);
}

// What a name is to the rewriter.
enum class name_kind {
  other,      // copied without a further look
  with,       // sets the prefix of names that begin with a dot
  pretrain,   // scripts a train ahead
  key,        // its arguments are rewritten
  directive,  // begins with $
  unknown,    // made by a directive, and may be a key
};

name_kind kind_of(const std::string& full) {
  if (full == "with") return name_kind::with;
  if (full == "track.pretrain") return name_kind::pretrain;
  if (full.starts_with('$')) return name_kind::directive;
  if (full.find('$') != std::string::npos) return name_kind::unknown;
  if (full.starts_with(kUnknownWith)) {
    std::string_view suffix = std::string_view(full).substr(kUnknownWith.size());
    return std::find(kKeySuffixes.begin(), kKeySuffixes.end(), suffix) != kKeySuffixes.end()
               ? name_kind::unknown
               : name_kind::other;
  }
  bool key = std::any_of(kKeyNames.begin(), kKeyNames.end(),
                         [&](const key_name& k) { return k.name == full; });
  return key ? name_kind::key : name_kind::other;
}

// An expression as the copy writes it. cut: the line goes on past what was read of it.
std::string rewritten(scan_state& scan, std::string_view held, std::uint64_t line, bool cut,
                      const value_texts& texts) {
  if (!may_matter(held.front())) return std::string(held);
  std::string_view name = name_of(held);
  std::string full = full_name(name, scan.with);
  switch (kind_of(full)) {
    case name_kind::other:
      return std::string(held);
    case name_kind::with: {
      expression_parts parts = split_expression(held);
      scan.with = with_prefix(held.substr(parts.arguments, parts.arguments_end - parts.arguments));
      return std::string(held);
    }
    case name_kind::pretrain:
      scan.findings.pretrain = true;  // its times are the plan's edits
      return std::string(held);
    case name_kind::directive: {
      std::string_view directive = std::string_view(full).substr(0, full.find('('));
      if (directive == "$include") return std::string(held);  // read before the questions
      if (std::find(kConditions.begin(), kConditions.end(), directive) != kConditions.end()) {
        scan.findings.conditions = true;
      } else if (!(directive.starts_with("$sub") && held.find('=') != std::string::npos)) {
        note_left(scan, line, held,
                  left_reason::unknown_name);  // an assignment to $Sub sets nothing
      }
      return std::string(held);
    }
    case name_kind::unknown:
      note_left(scan, line, held, left_reason::unknown_name);
      return std::string(held);
    case name_kind::key:
      break;
  }
  auto found = std::find_if(kKeyNames.begin(), kKeyNames.end(),
                            [&](const key_name& k) { return k.name == full; });
  if (found == kKeyNames.end()) return std::string(held);
  if (cut) {
    note_left(scan, line, held, left_reason::too_long);
    return std::string(held);
  }
  expression_parts parts = split_expression(held);
  if (parts.arguments == parts.arguments_end) return std::string(held);  // sets nothing
  std::string_view arguments(held.data() + parts.arguments, parts.arguments_end - parts.arguments);
  const std::size_t k = static_cast<std::size_t>(found->key);
  if (has_unknown_directive(arguments)) {
    note_left(scan, line, held, left_reason::unknown_value);
    scan.findings.left_keys[k] = true;
    return std::string(held);
  }
  scan.findings.replaced[k] = true;
  // `With Route` then `.RunInterval` is refused by current simulators: the whole form is
  // read by every version.
  if (name.starts_with('.') && full == "route.runinterval") {
    scan.findings.run_interval_spelled_out = true;
    return "Route.RunInterval " + texts[k];
  }
  return std::string(held.substr(0, parts.arguments)) + texts[k] +
         std::string(held.substr(parts.arguments_end));
}

class csv_rules final : public copy_rules {
 public:
  explicit csv_rules(const csv_copy_plan& plan)
      : plan_(plan), texts_(value_texts_of(plan.values)) {}

  result<> copy_line(const route_line& line, copy_output& out) override {
    if (line.continued) return out.put(line.text);  // the rest of a long line, unread
    // The expressions the copy changes, and the times the plan moves, in column order.
    std::vector<line_edit> edits;
    expressions_of(line.text, route_syntax::csv, expressions_);
    for (const line_expression& expression : expressions_) {
      const bool cut =
          !line.complete && expression.column + expression.text.size() == line.text.size();
      if (!may_matter(expression.text.front())) continue;
      std::string written = rewritten(scan_, expression.text, line.number, cut, texts_);
      if (written != expression.text) {
        edits.push_back({line.number, expression.column, expression.text.size(), written});
      }
    }
    while (next_edit_ < plan_.edits.size() && plan_.edits[next_edit_].line < line.number) {
      ++next_edit_;
    }
    for (; next_edit_ < plan_.edits.size() && plan_.edits[next_edit_].line == line.number;
         ++next_edit_) {
      edits.push_back(plan_.edits[next_edit_]);
    }
    if (edits.empty()) return out.put(line.text);
    std::ranges::sort(edits, {}, &line_edit::column);
    return out.put(edited_line(line.text, edits));
  }

  result<> finish(copy_output&) override { return {}; }

  csv_route_findings findings() && { return std::move(scan_.findings); }

 private:
  const csv_copy_plan& plan_;
  value_texts texts_;
  scan_state scan_;
  std::size_t next_edit_ = 0;
  std::vector<line_expression> expressions_;  // of the line at hand
};

}  // namespace

std::array<bool, 3> csv_keys_last(const route_survey& survey, train_plan plan) {
  const bool add = plan == train_plan::add;
  const bool again = values_last(survey);
  return {add || again || plan == train_plan::add_speed, add, add || again};
}

std::string csv_values_last(const std::array<bool, 3>& last, const traffic_parameters& values) {
  std::string lines;
  if (last[static_cast<std::size_t>(csv_key::interval)]) {
    lines += "Train.Interval " + std::to_string(values.interval) + std::string(kLineEnd);
  }
  if (last[static_cast<std::size_t>(csv_key::velocity)]) {
    lines += "Train.Velocity " + std::to_string(values.speed) + std::string(kLineEnd);
  }
  return lines;
}

result<csv_route_findings, copy_failure> rewrite_csv_route(byte_source& route,
                                                           text_encoding encoding,
                                                           byte_sink& output,
                                                           const csv_copy_plan& plan) {
  csv_rules rules(plan);
  TRY(copy_route(route, encoding, output, rules, plan.last_lines));
  return std::move(rules).findings();
}

}  // namespace trackdice
