#include "rw_route/key_lookalikes.h"

#include "base/ascii.h"
#include "io/text_lines.h"
#include "rw_route/line_scan.h"

namespace trackdice {
namespace {

// The words a line is read for after blanks: the keys in kKeys order, then the one that
// counts only in [Route].
constexpr std::array<std::string_view, 4> kWords = {kKeys[0], kKeys[1], kKeys[2], "RunInterval"};
constexpr std::size_t kRunInterval = 3;

struct named_section {
  std::string_view name;  // in lower case
  section_name section;
};
constexpr std::array<named_section, 2> kSections = {
    {{"train", section_name::train}, {"route", section_name::route}}};

}  // namespace

void line_watch::start(bool in_description, bool in_route, bool first_line) {
  *this = line_watch();
  if (first_line) phase_ = phase::mark;
  description_ = in_description;
  route_ = in_route && !in_description;
}

// The simulator takes a line whose text, up to a ";" that starts a comment and without the
// blanks around it, begins with "[" and ends with "]" as a section line; the name is what
// lies between, without its blanks, in any case.
[[gnu::always_inline]] inline void line_watch::look_section(char c) {
  if (c == ';' && !equals_seen_) {  // the rest is a comment
    decide_section();
    return;
  }
  equals_seen_ = equals_seen_ || c == '=';
  close_seen_ = close_seen_ || c == ']';
  bool blank =
      is_space_or_tab(c) || c == '\r';  // a CR here is a line end in the simulator's reading
  if (!blank) last_is_close_ = c == ']';
  switch (name_part_) {
    case name_part::lead:
      if (blank) break;
      name_part_ = name_part::mismatch;
      for (const named_section& s : kSections) {
        if (ascii_lower(c) == s.name[0]) {
          name_ = s.section;
          matched_ = 1;
          name_part_ = name_part::name;
        }
      }
      break;
    case name_part::name: {
      std::string_view name = kSections[name_ == section_name::train ? 0 : 1].name;
      if (matched_ < name.size()) {
        if (ascii_lower(c) == name[matched_]) {
          ++matched_;
        } else {
          name_part_ = name_part::mismatch;
        }
      } else if (blank) {
        name_part_ = name_part::trail;
      } else {
        name_part_ = c == ']' ? name_part::closed : name_part::mismatch;
      }
      break;
    }
    case name_part::trail:
      if (!blank) name_part_ = c == ']' ? name_part::closed : name_part::mismatch;
      break;
    case name_part::closed:
      if (!blank) name_part_ = name_part::mismatch;
      break;
    case name_part::mismatch:
      break;
  }
}

std::size_t line_watch::look(std::string_view bytes) {
  std::size_t taken = 0;
  for (; taken < bytes.size() && verdict_ == verdict::undecided; ++taken) {
    char c = bytes[taken];
    if (c == '\n' || c == kCtrlZ) {  // the caller's: the line ends here
      end();
      return taken;
    }
    if (phase_ == phase::mark) {
      if (c == kUtf8Mark[matched_]) {  // the line begins after it
        if (++matched_ == kUtf8Mark.size()) phase_ = phase::blanks_before;
        continue;
      }
      if (matched_ > 0) {  // part of a mark: not text that matters here
        verdict_ = verdict::other;
        continue;
      }
      phase_ = phase::blanks_before;
    }
    if (phase_ == phase::section) {  // the bulk of a section line, on its own path
      look_section(c);
      continue;
    }
    switch (phase_) {
      case phase::blanks_before:
        look_first(c);
        break;
      case phase::word:
        if (ascii_lower(c) != ascii_lower(kWords[word_][matched_])) {
          verdict_ = verdict::other;
        } else if (++matched_ == kWords[word_].size()) {
          phase_ = phase::blanks_after;
        }
        break;
      case phase::blanks_after:
        if (c == '=') {
          verdict_ = word_ == kRunInterval ? verdict::run_interval : verdict::lookalike;
        } else if (!is_space_or_tab(c)) {
          verdict_ = verdict::other;
        }
        break;
      case phase::mark:
      case phase::section:
        break;
    }
    at_line_start_ = false;
    // A CR is the caller's too, when it may end the line.
    if (verdict_ == verdict::other && c == '\r') return taken;
  }
  return taken;
}

void line_watch::end() {
  if (verdict_ != verdict::undecided) return;
  if (phase_ == phase::section) {
    decide_section();
  } else {
    verdict_ = verdict::other;
  }
}

void line_watch::look_first(char c) {
  if (is_space_or_tab(c)) return;
  if (c == '$' && at_line_start_ && description_) {  // a directive: the commands begin
    ends_description_ = true;
    verdict_ = verdict::other;
    return;
  }
  if (c == '[') {
    phase_ = phase::section;
    bracket_first_ = at_line_start_;
    return;
  }
  std::size_t words = route_ ? kWords.size() : kKeys.size();
  for (std::size_t w = 0; w < words; ++w) {
    if (ascii_lower(c) == ascii_lower(kWords[w][0])) {
      word_ = w;
      matched_ = 1;
      phase_ = phase::word;
      return;
    }
  }
  verdict_ = verdict::other;
}

void line_watch::decide_section() {
  ends_description_ = description_ && bracket_first_ && close_seen_;
  if (!last_is_close_) {
    verdict_ = verdict::other;
    return;
  }
  verdict_ = verdict::section;
  section_ = name_part_ == name_part::closed ? name_ : section_name::other;
}

}  // namespace trackdice
