#include "rw_route/route_rewriter.h"

#include <algorithm>
#include <optional>
#include <span>

#include "base/ascii.h"
#include "io/text_lines.h"
#include "route_copy/route_copy.h"
#include "route_reading/route_syntax.h"

namespace trackdice {
namespace {

constexpr std::size_t kAcceleration = static_cast<std::size_t>(train_key::acceleration);
constexpr std::size_t kInterval = static_cast<std::size_t>(train_key::interval);

// The route's gravity, which the simulator reads in [Route] in any case; it begins with the
// Acceleration key, and a line that begins with it keeps the route's gravity.
constexpr std::string_view kGravity = "AccelerationDueToGravity";

// Whether a name ends before c, as the simulator reads one.
bool ends_a_name(char c) {
  return c == ' ' || c == '\t' || c == '=' || c == '(' || c == ';';
}

bool starts_with_any_case(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  return std::equal(word.begin(), word.end(), text.begin(),
                    [](char a, char b) { return ascii_lower(a) == ascii_lower(b); });
}

// The key a line begins with, exactly, as the line rules read it.
std::optional<std::size_t> key_at_start(std::string_view line) {
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    if (!line.empty() && line[0] == kKeys[k][0] && line.starts_with(kKeys[k])) return k;
  }
  return std::nullopt;
}

bool is_gravity(std::string_view line) {
  return starts_with_any_case(line, kGravity) &&
         (line.size() == kGravity.size() || ends_a_name(line[kGravity.size()]));
}

// What the simulator may read in a line that the line rules leave as it is: a key in
// another case, or after blanks, or with blanks before its "=" (the key in kKeys order), or
// RunInterval, which only [Route] reads.
constexpr std::size_t kRunInterval = kKeys.size();
std::optional<std::size_t> word_before_equals(std::string_view line, bool in_route) {
  std::size_t at = 0;
  while (at < line.size() && is_space_or_tab(line[at])) ++at;
  const std::string_view rest = line.substr(at);
  auto followed_by_equals = [&](std::string_view word) {
    if (!starts_with_any_case(rest, word)) return false;
    std::size_t after = word.size();
    while (after < rest.size() && is_space_or_tab(rest[after])) ++after;
    return after < rest.size() && rest[after] == '=';
  };
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    if (followed_by_equals(kKeys[k])) return k;
  }
  if (in_route && followed_by_equals("RunInterval")) return kRunInterval;
  return std::nullopt;
}

class rw_rules final : public copy_rules {
 public:
  explicit rw_rules(const rw_copy_plan& plan) : plan_(plan) {
    const value_texts texts = value_texts_of(plan.values);
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
      replacements_[k] = std::string(kKeys[k]) + "=" + texts[k];
    }
    run_interval_ = "RunInterval=" + texts[kInterval];
    if (plan.addition.make_section) addition_ = "[Train]" + std::string(kLineEnd);
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
      if (plan.addition.keys[k]) addition_ += replacements_[k] + std::string(kLineEnd);
    }
    if (!addition_.empty()) {
      findings_.added = plan.addition.keys;
      findings_.train_section_made = plan.addition.make_section;
    }
  }

  result<> copy_line(const route_line& line, copy_output& out) override {
    if (line.continued) return dropping_ ? result<>() : out.put(line.text);
    dropping_ = false;
    if (!addition_.empty() && line.number == plan_.addition.before) {
      TRY(out.put(std::exchange(addition_, {})));
    }
    const rw_sections::line_kind kind = sections_.take(line.text);
    const bool commands = kind == rw_sections::line_kind::commands;
    if (kind == rw_sections::line_kind::section) {
      in_route_ = sections_.name() == "route";
      in_train_ = sections_.name() == "train";
      watching_ = in_route_ || in_train_;
    }
    // A line whose times the plan moves holds the scripted train's timetable: it stays.
    const std::span<const line_edit> edits = edits_of(line.number);
    const bool kept = line.number < plan_.description_end || !edits.empty();
    if (std::optional<std::size_t> key = key_at_start(line.text); key && !kept) {
      if (*key == kAcceleration && commands && in_route_ && is_gravity(line.text)) {
        findings_.gravity_kept = true;
      } else {
        findings_.replaced[*key] = true;
        dropping_ = !line.complete;  // the rest of a long line goes with it
        return out.put(replacements_[*key]);
      }
    }
    // The simulator reads the train ahead's keys in [Train], and in a route with no section
    // line; RunInterval in [Route].
    if (watching_) {
      std::optional<std::size_t> word = word_before_equals(line.text, commands && in_route_);
      // Named, the train ahead takes the values wherever the simulator reads its keys.
      if (word && plan_.keys_as_read && commands && !kept && (in_train_ || word == kRunInterval)) {
        const bool run_interval = word == kRunInterval;
        findings_.replaced[run_interval ? kInterval : *word] = true;
        dropping_ = !line.complete;
        return out.put(run_interval ? run_interval_ : replacements_[*word]);
      }
      if (word == kRunInterval) {
        findings_.run_interval = true;
      } else if (word) {
        note_lookalike(line, *word);
      }
    }
    return edits.empty() ? out.put(line.text) : out.put(edited_line(line.text, edits));
  }

  result<> finish(copy_output& out) override { return out.put(addition_); }

  route_findings findings() && { return std::move(findings_); }

 private:
  void note_lookalike(const route_line& line, std::size_t key) {
    if (findings_.lookalikes.size() < kLookalikesKept) {
      findings_.lookalikes.push_back({noted(line), key});
    }
    ++findings_.lookalike_count;
  }

  // The edits of a line, which come in line order.
  std::span<const line_edit> edits_of(std::uint64_t number) {
    const std::vector<line_edit>& edits = plan_.edits;
    while (next_edit_ < edits.size() && edits[next_edit_].line < number) ++next_edit_;
    std::size_t end = next_edit_;
    while (end < edits.size() && edits[end].line == number) ++end;
    return std::span(edits).subspan(next_edit_, end - next_edit_);
  }

  const rw_copy_plan& plan_;
  std::array<std::string, kKeys.size()> replacements_;
  std::string run_interval_;  // [Route] RunInterval, as a named route's is written
  std::string addition_;      // still to be written
  rw_sections sections_;
  bool in_route_ = false;  // in [Route]
  bool in_train_ = false;  // in [Train]
  bool watching_ = true;   // in [Train] or [Route], or before any section
  bool dropping_ = false;  // the line was replaced: its further pieces go
  std::size_t next_edit_ = 0;
  route_findings findings_;
};

}  // namespace

train_addition rw_train_addition(const route_survey& survey, train_plan plan) {
  train_addition addition;
  if (values_last(survey)) return addition;  // the keys at the end do it
  if (plan == train_plan::add) {
    addition.keys = {!survey.speed, !survey.acceleration, true};
  } else if (plan == train_plan::add_speed) {
    addition.keys = {true, false, false};
  } else {
    return addition;
  }
  addition.make_section = !survey.train_section;
  addition.before = survey.train_keys_before;
  return addition;
}

std::string rw_values_last(const route_survey& survey, const traffic_parameters& values) {
  if (!values_last(survey)) return {};
  const std::string end(kLineEnd);
  return "[Train]" + end + "Interval=" + std::to_string(values.interval) + end +
         "Velocity=" + std::to_string(values.speed) + end;
}

result<route_findings, copy_failure> rewrite_rw_route(byte_source& route, text_encoding encoding,
                                                      byte_sink& output, const rw_copy_plan& plan) {
  rw_rules rules(plan);
  TRY(copy_route(route, encoding, output, rules, plan.last_lines));
  return std::move(rules).findings();
}

}  // namespace trackdice
