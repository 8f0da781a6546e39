#include "rw_route/route_rewriter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/ascii.h"
#include "io/text_lines.h"
#include "route_copy/route_copy.h"
#include "rw_route/key_lookalikes.h"
#include "rw_route/line_scan.h"

namespace trackdice {
namespace {

constexpr std::size_t kNoKey = kKeys.size();

std::size_t key_of_first_letter(char c) {
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    if (kKeys[k][0] == c) return k;
  }
  return kNoKey;
}

result<> put(block_output& out, const char* data, std::size_t size) {
  return out.put({data, size});
}

constexpr std::size_t kAcceleration = 1;  // in kKeys
constexpr std::size_t kInterval = 2;
static_assert(kKeys[kAcceleration] == "Acceleration" && kKeys[kInterval] == "Interval");

// The route's gravity, which the simulator reads in [Route] in any case; it begins with the
// Acceleration key, and a line that begins with both keeps the route's gravity.
constexpr std::string_view kGravity = "AccelerationDueToGravity";

// Whether the gravity's name ends before c, as the simulator reads a name.
bool ends_a_name(char c) {
  return c == ' ' || c == '\t' || c == '=' || c == '(' || c == ';' || c == '\r' || c == '\n';
}

// Where the scan stands in the current line; it carries over from one block to the next.
enum class line_part {
  start,     // nothing of the line seen yet
  key,       // the line so far is the first `matched` letters of a key (or of the gravity)
  watched,   // an ordinary line so far, whose start may be read as something that matters
  body,      // an ordinary line, copied as it is
  replaced,  // a key line whose replacement is written; the rest is dropped
};

struct scan_state {
  line_part part = line_part::start;
  std::size_t key = kNoKey;
  std::size_t matched = 0;
  bool gravity_possible = false;  // the key line may still be the route's gravity
  // A key line's bytes from earlier blocks, not yet written. The output may refer to them
  // until the block is written, so a line held back at the end of the block takes the
  // other buffer than the one that the block's first line may have written from.
  std::array<std::array<char, kGravity.size()>, 2> held_buffers{};
  std::size_t held_in = 0;
  std::size_t held = 0;  // how many
  char* held_bytes() { return held_buffers[held_in].data(); }
  bool after_cr = false;           // the last byte of the previous block was a CR
  std::uint64_t block_offset = 0;  // where the current block begins in the route
  std::uint64_t line_offset = 0;   // where the current line begins, once looked at
  // The sections, as the simulator reads them.
  bool description = true;  // no line has ended the route's description yet
  section_name section = section_name::none;
  bool keep_description = false;  // the description's lines are copied as they are
  std::uint64_t description_end = 0;
  // The train ahead's keys: past their place, they go before the next line that begins.
  bool addition_waiting = false;
  bool addition_due = false;
  line_watch watch;
  route_findings findings;

  // The description (for "$" lines) and [Route] (for RunInterval) are read line by line;
  // elsewhere only the lines the scan stops at are.
  bool every_line() const { return description || section == section_name::route || addition_due; }
  // The look-alike keys are watched for where the simulator reads the train ahead's keys:
  // [Train], and a route with no section line; elsewhere only section lines are looked at.
  bool watching() const { return section != section_name::other; }
};

void note_lookalike(scan_state& scan) {
  if (scan.findings.lookalikes.size() < kLookalikesKept) {
    scan.findings.lookalikes.push_back({scan.line_offset, scan.watch.key()});
  }
  ++scan.findings.lookalike_count;
}

// What a watched line turned out to be.
void take_verdict(scan_state& scan) {
  const line_watch& watch = scan.watch;
  if (watch.ends_description()) scan.description = false;
  switch (watch.result()) {
    case line_watch::verdict::lookalike:
      if (scan.watching()) note_lookalike(scan);
      break;
    case line_watch::verdict::run_interval:
      scan.findings.run_interval = true;
      break;
    case line_watch::verdict::section:
      if (!scan.description) scan.section = watch.section();
      break;
    case line_watch::verdict::undecided:
    case line_watch::verdict::other:
      break;
  }
}

void start_watch(scan_state& scan) {
  scan.watch.start(scan.description, scan.section == section_name::route, scan.line_offset == 0);
}

// The first LF in [from, end), or null: the next line, whatever it begins with.
const char* find_line_end(const char* from, const char* end) {
  return static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
}

// Copies the lines from `from` on that need only a CR before their LF, as a route written
// on Linux is made of, many at a time; returns where it stopped (from itself when it did
// not start), at the start of a line.
result<const char*> copy_plain_lines(block_output& out, const char* from, const char* end,
                                     bool watching) {
  // A line that may begin with a key is the caller's to look at.
  if (from == end || needs_a_look(*from, watching)) return from;
  const char* p = from;
  for (;;) {
    std::size_t size = std::min(static_cast<std::size_t>(end - p), out.room() / 2);
    if (size == 0) return p;
    char* start = TRY(out.reserve(2 * size));
    char* to = start;
    const char* stopped = copy_lines(p, p + size, to, watching);
    out.commit(static_cast<std::size_t>(to - start));
    if (stopped == p) return p;
    p = stopped;
  }
}

// The texts the rewrite writes: each key's replacement line, and the train ahead's keys.
struct written_lines {
  std::array<std::string, 3> replacements;
  std::string addition;
};

// Copies [begin, end) to out.
result<> rewrite_block(scan_state& scan, const char* begin, const char* end,
                       const written_lines& lines, block_output& out) {
  const char* p = begin;
  const char* run = begin;  // [run, p) is copied unchanged
  while (p < end) {
    switch (scan.part) {
      case line_part::start:
        scan.line_offset = scan.block_offset + static_cast<std::uint64_t>(p - begin);
        if (scan.addition_due) {
          TRY(put(out, run, static_cast<std::size_t>(p - run)));
          TRY(out.put(lines.addition));
          run = p;
          scan.addition_due = false;
        }
        scan.key = key_of_first_letter(*p);
        if (scan.keep_description && scan.line_offset < scan.description_end) scan.key = kNoKey;
        if (scan.key == kNoKey) {
          scan.part = needs_a_look(*p, scan.watching()) || scan.every_line() ? line_part::watched
                                                                             : line_part::body;
          start_watch(scan);
          break;
        }
        scan.part = line_part::key;
        scan.matched = 0;
        scan.held = 0;
        scan.gravity_possible =
            scan.key == kAcceleration && !scan.description && scan.section == section_name::route;
        [[fallthrough]];
      case line_part::key: {
        std::string_view key = kKeys[scan.key];
        while (p < end && scan.matched < key.size() && *p == key[scan.matched]) {
          ++p;
          ++scan.matched;
        }
        if (scan.matched >= key.size() && scan.gravity_possible) {
          while (p < end && scan.matched < kGravity.size() &&
                 ascii_lower(*p) == ascii_lower(kGravity[scan.matched])) {
            ++p;
            ++scan.matched;
          }
        }
        const char* line_begin = p - (scan.matched - scan.held);
        bool is_key = scan.matched >= key.size();
        if (p == end && !(is_key && !scan.gravity_possible)) {
          // The block ends inside what may still be a key, or the gravity: held back.
          TRY(put(out, run, static_cast<std::size_t>(line_begin - run)));
          if (scan.held == 0) scan.held_in ^= 1;
          std::copy(line_begin, end, scan.held_bytes() + scan.held);
          run = end;
          scan.held = scan.matched;
          break;
        }
        if (is_key &&
            (!scan.gravity_possible || scan.matched < kGravity.size() || !ends_a_name(*p))) {
          scan.findings.replaced[scan.key] = true;
          TRY(put(out, run, static_cast<std::size_t>(line_begin - run)));
          TRY(out.put(lines.replacements[scan.key]));
          run = p;
          scan.part = line_part::replaced;
          break;
        }
        // Not a key after all, or the route's gravity: the bytes held back belong to a line
        // copied as it is. They come before this block, so run still starts at begin.
        if (scan.held > 0) TRY(put(out, scan.held_bytes(), scan.held));
        if (is_key) {
          scan.findings.gravity_kept = true;
          scan.part = line_part::body;
          break;
        }
        // The line may still look like a key in another case.
        if (!scan.watching() && !scan.every_line()) {
          scan.part = line_part::body;
          break;
        }
        start_watch(scan);
        (void)scan.watch.look(key.substr(0, scan.matched));
        scan.part = line_part::watched;
        break;
      }
      case line_part::watched:
        // Only looked at: the bytes stay in the run that is copied.
        p += scan.watch.look({p, static_cast<std::size_t>(end - p)});
        if (scan.watch.result() == line_watch::verdict::undecided) break;
        take_verdict(scan);
        scan.part = line_part::body;
        break;
      case line_part::body: {
        bool cr_before = p > begin ? p[-1] == '\r' : scan.after_cr;
        bool every_line = scan.every_line();
        const char* newline =
            every_line ? find_line_end(p, end) : find_stop(p, end, cr_before, scan.watching());
        if (newline == nullptr) {
          p = end;
          break;
        }
        bool after_cr = newline > begin ? newline[-1] == '\r' : scan.after_cr;
        if (!after_cr) {  // a lone LF: the CR goes in before it
          TRY(put(out, run, static_cast<std::size_t>(newline - run)));
          TRY(out.put(kLineEnd));
          run = newline + 1;
          // Likely the first of many such lines (a route saved on Linux): they are copied
          // in one go. The copy stops at the start of a line, in front of the LF the scan
          // must look at, so the scan goes on there as within a line.
          if (!every_line) {
            const char* copied = TRY(copy_plain_lines(out, run, end, scan.watching()));
            if (copied != run) {
              run = copied;
              p = copied;
              break;
            }
          }
        }
        p = newline + 1;
        scan.part = line_part::start;
        break;
      }
      case line_part::replaced: {
        const char* newline = find_line_end(p, end);
        p = newline == nullptr ? end : newline + 1;
        run = p;
        if (newline != nullptr) scan.part = line_part::start;
        break;
      }
    }
  }
  if (end > begin) scan.after_cr = end[-1] == '\r';
  return put(out, run, static_cast<std::size_t>(end - run));
}

// The data has ended: a line cut short still gets its line end.
result<> finish_last_line(scan_state& scan, const written_lines& lines, block_output& out) {
  switch (scan.part) {
    case line_part::start:
    case line_part::replaced:
      return {};
    case line_part::key:
      if (scan.matched >= kKeys[scan.key].size() && scan.matched < kGravity.size()) {
        scan.findings.replaced[scan.key] = true;
        return out.put(lines.replacements[scan.key]);
      }
      if (scan.matched == kGravity.size()) scan.findings.gravity_kept = true;
      TRY(put(out, scan.held_bytes(), scan.held));
      return out.put(kLineEnd);
    case line_part::watched:
      scan.watch.end();
      take_verdict(scan);
      return out.put(kLineEnd);
    case line_part::body:
      return out.put(kLineEnd);
  }
  return {};
}

// The RW rules over the shared copy: the blocks are taken in pieces at the places where
// the train ahead's keys are due and where an edit begins.
class rw_rules final : public copy_rules {
 public:
  rw_rules(const traffic_parameters& values, const train_addition& addition,
           const route_edits& edits)
      : addition_(addition), edits_(edits) {
    const value_texts texts = value_texts_of(values);
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
      lines_.replacements[k] = std::string(kKeys[k]) + "=" + texts[k] + std::string(kLineEnd);
    }
    if (adding()) {
      if (addition.make_section) lines_.addition = "[Train]" + std::string(kLineEnd);
      for (std::size_t k = 0; k < kKeys.size(); ++k) {
        if (addition.keys[k]) lines_.addition += lines_.replacements[k];
      }
    }
    scan_.addition_waiting = adding();
    scan_.keep_description = edits.description_ends;
    scan_.description_end = edits.description_end;
  }

  result<> copy(std::uint64_t offset, const char* begin, const char* end,
                block_output& out) override;
  result<> finish(block_output& out) override;

  route_findings findings() && {
    if (adding()) {
      scan_.findings.added = addition_.keys;
      scan_.findings.train_section_made = addition_.make_section;
    }
    return std::move(scan_.findings);
  }

 private:
  bool adding() const { return addition_.keys != key_set{}; }

  const train_addition& addition_;
  const route_edits& edits_;
  written_lines lines_;
  scan_state scan_;
  std::size_t next_edit_ = 0;
  std::uint64_t skipping_ = 0;  // bytes an edit replaced, still to come
};

result<> rw_rules::copy(std::uint64_t offset, const char* begin, const char* end,
                        block_output& out) {
  scan_.block_offset = offset;
  while (begin < end) {
    if (skipping_ > 0) {
      std::size_t passed = static_cast<std::size_t>(
          std::min<std::uint64_t>(skipping_, static_cast<std::uint64_t>(end - begin)));
      begin += passed;
      scan_.block_offset += passed;
      skipping_ -= passed;
      continue;
    }
    const auto left = static_cast<std::uint64_t>(end - begin);
    std::uint64_t cut = left;
    bool at_addition = scan_.addition_waiting && addition_.at - scan_.block_offset < cut;
    if (at_addition) cut = addition_.at - scan_.block_offset;
    bool at_edit = next_edit_ < edits_.edits.size() &&
                   edits_.edits[next_edit_].offset - scan_.block_offset < cut;
    if (at_edit) {
      cut = edits_.edits[next_edit_].offset - scan_.block_offset;
      at_addition = false;
    }
    const char* place = begin + cut;
    TRY(rewrite_block(scan_, begin, place, lines_, out));
    // The output refers into the block, and the lines held back may take the other buffer.
    TRY(out.flush());
    scan_.block_offset += cut;
    begin = place;
    if (at_addition) {
      scan_.addition_waiting = false;
      scan_.addition_due = true;
    } else if (at_edit) {
      const text_edit& edit = edits_.edits[next_edit_++];
      if (scan_.part != line_part::replaced) TRY(out.put(edit.text));
      skipping_ = edit.length;
    }
  }
  return {};
}

result<> rw_rules::finish(block_output& out) {
  TRY(finish_last_line(scan_, lines_, out));
  if (scan_.addition_waiting || scan_.addition_due) TRY(out.put(lines_.addition));
  return {};
}

}  // namespace

result<route_findings, copy_failure> rewrite_rw_route(
    byte_source& route, text_encoding encoding, byte_sink& output, const traffic_parameters& values,
    const train_addition& addition, const route_edits& edits, std::string_view last_lines,
    std::size_t block_size) {
  rw_rules rules(values, addition, edits);
  TRY(copy_route(route, encoding, output, rules, block_size, 0, last_lines));
  return std::move(rules).findings();
}

}  // namespace trackdice
