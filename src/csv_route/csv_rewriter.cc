#include "csv_route/csv_rewriter.h"

#include <algorithm>
#include <string_view>

#include "base/ascii.h"
#include "csv_route/csv_scan.h"
#include "io/text_lines.h"
#include "route_copy/noted_lines.h"
#include "route_reading/csv_expression.h"

namespace trackdice {
namespace {

// Names longer than this are none of those looked at.
constexpr std::size_t kLongestName = 24;
// The least room the LF lines are copied into at a time.
constexpr std::size_t kLfCopyLeast = 4096;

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

bool is_end(char c) {
  return c == '\n' || c == '\r';
}

enum class part {
  byte_order_mark,  // the first bytes of the route, which may be a byte-order mark
  lead,             // the blanks in front of an expression
  held,             // an expression that may matter, held until its end
  copied,           // an expression, or the rest of one, copied as it is
};

// The `With` in force, for names that begin with a dot; "?" when a directive makes it.
constexpr std::string_view kUnknownWith = "?";

struct scan_state {
  part at = part::byte_order_mark;
  std::size_t mark_seen = 0;
  int level = 0;           // parentheses open in the line
  std::string held;        // the expression looked at, from its first byte
  bool name_done = false;  // the held name has ended and matters
  std::uint64_t held_offset = 0;
  std::string with;         // lower case
  char last = '\n';         // the last byte read before the current one
  bool line_start = false;  // a line has ended and the next has not been looked at
  bool quiet = true;        // names that begin with a dot cannot matter
  std::uint64_t block_offset = 0;
  const std::vector<text_edit>* edits = nullptr;
  std::size_t next_edit = 0;
  csv_route_findings findings;
};

// The held expression with the edits that fall inside it made.
std::string edited(scan_state& scan) {
  const std::vector<text_edit>& edits = *scan.edits;
  const std::uint64_t end = scan.held_offset + scan.held.size();
  while (scan.next_edit < edits.size() && edits[scan.next_edit].offset < scan.held_offset) {
    ++scan.next_edit;  // in an expression too long to hold
  }
  std::string text;
  std::size_t from = 0;
  for (; scan.next_edit < edits.size() && edits[scan.next_edit].offset < end; ++scan.next_edit) {
    const text_edit& edit = edits[scan.next_edit];
    auto at = static_cast<std::size_t>(edit.offset - scan.held_offset);
    if (at < from || at + edit.length > scan.held.size()) continue;
    text += scan.held.substr(from, at - from) + edit.text;
    from = at + edit.length;
  }
  return text + scan.held.substr(from);
}

void note_left(scan_state& scan, left_reason reason) {
  if (scan.findings.left.size() < kLeftKept) {
    std::string_view text = scan.held;
    while (!text.empty() && is_white_space_within_line(text.back())) text.remove_suffix(1);
    std::string kept(text.substr(0, kNotedTextLength));
    if (text.size() > kNotedTextLength) kept += "...";
    scan.findings.left.push_back({scan.held_offset, reason, kept});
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

name_kind kind_of_name(std::string_view name, const std::string& with) {
  if (name.size() > kLongestName) return name_kind::other;
  return kind_of(full_name(name, with));
}

void set_with(scan_state& scan, std::string_view expression) {
  expression_parts parts = split_expression(expression);
  std::string_view value =
      expression.substr(parts.arguments, parts.arguments_end - parts.arguments);
  scan.with.clear();
  if (value.find('$') != std::string_view::npos) {
    scan.with = kUnknownWith;
  } else {
    for (char c : value) scan.with += ascii_lower(c);
  }
  scan.quiet = scan.with != "train" && scan.with != "route" && scan.with != kUnknownWith;
}

// The held expression as it is written out.
std::string rewritten(scan_state& scan, const value_texts& texts) {
  std::string& held = scan.held;
  std::string_view name = name_of(held);
  std::string full = full_name(name, scan.with);
  switch (kind_of(full)) {
    case name_kind::other:
      return held;
    case name_kind::with:
      set_with(scan, held);
      return held;
    case name_kind::pretrain:
      scan.findings.pretrain = true;
      return edited(scan);
    case name_kind::directive: {
      std::string_view directive = std::string_view(full).substr(0, full.find('('));
      if (directive == "$include") return held;  // its files are read before the questions
      if (std::find(kConditions.begin(), kConditions.end(), directive) != kConditions.end()) {
        scan.findings.conditions = true;
      } else if (!(directive.starts_with("$sub") && held.find('=') != std::string::npos)) {
        note_left(scan, left_reason::unknown_name);  // an assignment to $Sub sets nothing
      }
      return held;
    }
    case name_kind::unknown:
      note_left(scan, left_reason::unknown_name);
      return held;
    case name_kind::key:
      break;
  }
  auto found = std::find_if(kKeyNames.begin(), kKeyNames.end(),
                            [&](const key_name& k) { return k.name == full; });
  if (found == kKeyNames.end()) return held;
  expression_parts parts = split_expression(held);
  if (parts.arguments == parts.arguments_end) return held;  // sets nothing
  std::string_view arguments(held.data() + parts.arguments, parts.arguments_end - parts.arguments);
  const std::size_t k = static_cast<std::size_t>(found->key);
  if (has_unknown_directive(arguments)) {
    note_left(scan, left_reason::unknown_value);
    scan.findings.left_keys[k] = true;
    return held;
  }
  scan.findings.replaced[k] = true;
  // `With Route` then `.RunInterval` is refused by current simulators: the whole form is
  // read by every version.
  if (name.starts_with('.') && full == "route.runinterval") {
    scan.findings.run_interval_spelled_out = true;
    std::size_t end = held.size();
    while (end > 0 && is_white_space_within_line(held[end - 1])) --end;
    return "Route.RunInterval " + texts[k] + held.substr(end);
  }
  return held.substr(0, parts.arguments) + texts[k] + held.substr(parts.arguments_end);
}

// Bytes that do not stay in place, copied into the output.
result<> put_copied(block_output& out, std::string_view bytes) {
  char* to = TRY(out.reserve(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), to);
  out.commit(bytes.size());
  return {};
}

// The CSV rules over the shared copy.
class csv_copier final : public copy_rules {
 public:
  csv_copier(scan_state& scan, const value_texts& texts) : scan_(scan), texts_(texts) {}

  result<> copy(std::uint64_t offset, const char* begin, const char* end,
                block_output& out) override {
    out_ = &out;
    scan_.block_offset = offset;
    return block(begin, end);
  }
  // The data has ended: the expression held is written, and a line cut short ends.
  result<> finish(block_output& out) override;

 private:
  result<> block(const char* begin, const char* end);
  result<const char*> pass_quiet_lines(const char* p, const char* end);
  result<const char*> copy_lf_lines_out(const char* from, const char* end);
  result<> flush_run(const char* to) {
    result<> put = out_->put({run_, static_cast<std::size_t>(to - run_)});
    run_ = to;
    return put;
  }
  result<> put_copy(std::string_view bytes) { return put_copied(*out_, bytes); }
  result<> finish_held() {
    result<> put = put_copy(rewritten(scan_, texts_));
    scan_.held.clear();
    return put;
  }
  void start_held(const char* p) {
    scan_.at = part::held;
    scan_.name_done = false;
    scan_.held_offset = scan_.block_offset + static_cast<std::uint64_t>(p - begin_);
  }

  scan_state& scan_;
  block_output* out_ = nullptr;
  const value_texts& texts_;
  const char* begin_ = nullptr;
  const char* run_ = nullptr;  // [run_, p) is copied as it is
};

// Passes over the lines from p on that hold no name that matters, whole, as one run; a CR
// goes in before each LF that has none. Returns the start of the first line that needs a
// look, or of the line that the block ends in.
result<const char*> csv_copier::pass_quiet_lines(const char* p, const char* end) {
  for (;;) {
    const char* loud = find_loud(p, end, scan_.last);
    if (loud < end && *loud == '\n' && (loud > p ? loud[-1] : scan_.last) != '\r') {
      TRY(flush_run(loud));
      p = TRY(copy_lf_lines_out(loud, end));
      run_ = p;
      scan_.last = '\n';
      continue;
    }
    const char* line = loud;
    while (line > p && line[-1] != '\n' && line[-1] != '\r') --line;
    if (line > p) scan_.last = line[-1];
    return line;
  }
}

// Copies the LF at `from` and the quiet LF lines after it into the output; returns where
// it stopped, after an LF.
result<const char*> csv_copier::copy_lf_lines_out(const char* from, const char* end) {
  std::size_t room = std::max(out_->room(), kLfCopyLeast);
  char* start = TRY(out_->reserve(room));
  char* to = start;
  const char* stopped = copy_lf_lines(from, end, to, room);
  out_->commit(static_cast<std::size_t>(to - start));
  return stopped;
}

result<> csv_copier::block(const char* begin, const char* end) {
  begin_ = begin;
  run_ = begin;
  for (const char* p = begin; p < end; ++p) {
    if (scan_.line_start && scan_.quiet) {
      p = TRY(pass_quiet_lines(p, end));
      scan_.line_start = false;
      if (p == end) break;
    }
    if (scan_.at == part::copied) {  // nothing in it matters until its end
      const char* stop = find_structure(p, end);
      if (stop != p) {
        scan_.last = stop[-1];
        p = stop;
        if (p == end) break;
      }
    }
    const char c = *p;
    if (scan_.at == part::byte_order_mark) {
      if (scan_.mark_seen < kUtf8Mark.size() && c == kUtf8Mark[scan_.mark_seen]) {
        ++scan_.mark_seen;
        scan_.last = c;
        continue;
      }
      scan_.at = part::lead;
    }
    bool ends_expression = is_end(c) || (c == ',' && scan_.level == 0);
    if (ends_expression) {
      if (scan_.at == part::held) {
        TRY(finish_held());
        run_ = p;
      }
      if (c == '\n' && scan_.last != '\r') {
        TRY(flush_run(p));
        TRY(out_->put("\r"));
      }
      if (c != ',') {
        scan_.level = 0;
        scan_.line_start = true;
      }
      scan_.at = part::lead;
      scan_.last = c;
      continue;
    }
    if (c == '(') ++scan_.level;
    if (c == ')' && scan_.level > 0) --scan_.level;
    switch (scan_.at) {
      case part::byte_order_mark:
      case part::lead:
        if (is_white_space_within_line(c)) break;
        if (!may_matter(c)) {
          scan_.at = part::copied;
          break;
        }
        TRY(flush_run(p));
        start_held(p);
        [[fallthrough]];
      case part::held:
        scan_.held += c;
        run_ = p + 1;
        if (!scan_.name_done &&
            (is_white_space_within_line(c) || c == '(' || scan_.held.size() > kLongestName)) {
          if (kind_of_name(name_of(scan_.held), scan_.with) == name_kind::other) {
            TRY(put_copy(scan_.held));
            scan_.held.clear();
            scan_.at = part::copied;
            break;
          }
          scan_.name_done = true;
        }
        if (scan_.held.size() > kHeldExpression) {
          name_kind kind = kind_of_name(name_of(scan_.held), scan_.with);
          if (kind == name_kind::key || kind == name_kind::unknown) {
            note_left(scan_, left_reason::too_long);
          }
          TRY(put_copy(scan_.held));
          scan_.held.clear();
          scan_.at = part::copied;
        }
        break;
      case part::copied:
        break;
    }
    scan_.last = c;
  }
  return flush_run(end);
}

result<> csv_copier::finish(block_output& out) {
  out_ = &out;
  if (scan_.at == part::held) TRY(finish_held());
  if (scan_.last == '\n') return {};
  return out.put(kLineEnd);
}

}  // namespace

result<csv_route_findings, copy_failure> rewrite_csv_route(
    byte_source& route, text_encoding encoding, byte_sink& output, const traffic_parameters& values,
    const std::vector<text_edit>& edits, std::string_view last_lines, std::size_t block_size) {
  const value_texts texts = value_texts_of(values);
  scan_state scan;
  scan.edits = &edits;
  csv_copier copier(scan, texts);
  // An expression held is written in one piece, besides the block.
  TRY(copy_route(route, encoding, output, copier, block_size, kHeldExpression + 64, last_lines));
  return std::move(scan.findings);
}

}  // namespace trackdice
