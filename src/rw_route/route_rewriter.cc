#include "rw_route/route_rewriter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

#include "base/ascii.h"
#include "io/block_output.h"
#include "io/text_lines.h"
#include "rw_route/key_lookalikes.h"
#include "rw_route/line_scan.h"

namespace trackdice {
namespace {

// How each key's value is written, in the order of kKeys.
using value_text = std::string (*)(const traffic_parameters& values);

std::string acceleration_text(const traffic_parameters& values) {
  // Tenths times the single-precision 0.1, rounded to one digit: 0.5 to 1.1 over the
  // drawn range.
  float acceleration = static_cast<float>(values.acceleration_tenths) * 0.1f;
  char text[64];
  std::snprintf(text, sizeof text, "%1.1f", static_cast<double>(acceleration));
  return text;
}

const std::array<value_text, kKeys.size()> kValueTexts = {
    [](const traffic_parameters& v) { return std::to_string(v.speed); },
    acceleration_text,
    [](const traffic_parameters& v) { return std::to_string(v.interval); },
};

constexpr std::size_t kNoKey = kKeys.size();

std::size_t key_of_first_letter(char c) {
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    if (kKeys[k][0] == c) return k;
  }
  return kNoKey;
}

std::string replacement_line(std::size_t k, const traffic_parameters& values) {
  return std::string(kKeys[k]) + "=" + kValueTexts[k](values);
}

bool put(block_output& out, const char* data, std::size_t size) {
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
  return c == ' ' || c == '\t' || c == '=' || c == '(' || c == ';' || c == '\r' || c == '\n' ||
         c == kCtrlZ;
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
  bool ended = false;              // a Ctrl-Z was met: nothing after it is text
  std::uint64_t block_offset = 0;  // where the current block begins in the route
  std::uint64_t line_offset = 0;   // where the current line begins, once looked at
  // The sections, as the simulator reads them.
  bool description = true;  // no line has ended the route's description yet
  section_name section = section_name::other;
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
      note_lookalike(scan);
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

const char* find_byte(const char* from, const char* end, char byte) {
  return static_cast<const char*>(std::memchr(from, byte, static_cast<std::size_t>(end - from)));
}

// The first LF or Ctrl-Z in [from, end), or null: the next line, whatever it begins with.
const char* find_line_end(const char* from, const char* end) {
  const char* newline = find_byte(from, end, '\n');
  const char* text_end = find_byte(from, newline == nullptr ? end : newline, kCtrlZ);
  return text_end != nullptr ? text_end : newline;
}

// Copies the lines from `from` on that need only a CR before their LF, as a route written
// on Linux is made of, many at a time; returns where it stopped (from itself when it did
// not start), or null when a write failed.
const char* copy_plain_lines(block_output& out, const char* from, const char* end) {
  // A line that may begin with a key, or the end of the text, is the caller's to look at.
  if (from == end || needs_a_look(*from) || *from == kCtrlZ) return from;
  const char* p = from;
  for (;;) {
    std::size_t room = out.room();
    if (room < kCopyLinesSpill) return p;
    std::size_t size = std::min(static_cast<std::size_t>(end - p), (room - kCopyLinesSpill) / 2);
    char* start = out.reserve(2 * size + kCopyLinesSpill);
    if (start == nullptr) return out.status().ok() ? p : nullptr;
    char* to = start;
    const char* stopped = copy_lines(p, p + size, to);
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

// Copies [begin, end) to out, or the part of it in front of a Ctrl-Z. The scan looks for
// the Ctrl-Z as it goes, so that the block is read once.
bool rewrite_block(scan_state& scan, const char* begin, const char* end, const written_lines& lines,
                   block_output& out) {
  const char* p = begin;
  const char* run = begin;  // [run, p) is copied unchanged
  auto end_text_at = [&](const char* text_end) {
    end = text_end;
    p = text_end;
    scan.ended = true;
  };
  while (p < end) {
    switch (scan.part) {
      case line_part::start:
        if (*p == kCtrlZ) {  // no line has begun, so none is ended
          end_text_at(p);
          break;
        }
        scan.line_offset = scan.block_offset + static_cast<std::uint64_t>(p - begin);
        if (scan.addition_due) {
          if (!put(out, run, static_cast<std::size_t>(p - run)) || !out.put(lines.addition)) {
            return false;
          }
          run = p;
          scan.addition_due = false;
        }
        scan.key = key_of_first_letter(*p);
        if (scan.keep_description && scan.line_offset < scan.description_end) scan.key = kNoKey;
        if (scan.key == kNoKey) {
          scan.part = needs_a_look(*p) || scan.every_line() ? line_part::watched : line_part::body;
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
          if (!put(out, run, static_cast<std::size_t>(line_begin - run))) return false;
          if (scan.held == 0) scan.held_in ^= 1;
          std::copy(line_begin, end, scan.held_bytes() + scan.held);
          run = end;
          scan.held = scan.matched;
          break;
        }
        if (is_key &&
            (!scan.gravity_possible || scan.matched < kGravity.size() || !ends_a_name(*p))) {
          scan.findings.replaced[scan.key] = true;
          if (!put(out, run, static_cast<std::size_t>(line_begin - run)) ||
              !out.put(lines.replacements[scan.key])) {
            return false;
          }
          run = p;
          scan.part = line_part::replaced;
          break;
        }
        // Not a key after all, or the route's gravity: the bytes held back belong to a line
        // copied as it is. They come before this block, so run still starts at begin.
        if (scan.held > 0 && !put(out, scan.held_bytes(), scan.held)) return false;
        if (is_key) {
          scan.findings.gravity_kept = true;
          scan.part = line_part::body;
          break;
        }
        // The line may still look like a key in another case.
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
        const char* newline = every_line ? find_line_end(p, end) : find_stop(p, end, cr_before);
        if (newline == nullptr) {
          p = end;
          break;
        }
        if (*newline == kCtrlZ) {
          // Right after an LF no line has begun; otherwise the end of the data ends one.
          // (A block never ends in an LF passed over, so one in front lies in this block.)
          if (newline > begin && newline[-1] == '\n') scan.part = line_part::start;
          end_text_at(newline);
          break;
        }
        bool after_cr = newline > begin ? newline[-1] == '\r' : scan.after_cr;
        if (!after_cr) {  // a lone LF: the CR goes in before it
          if (!put(out, run, static_cast<std::size_t>(newline - run)) || !out.put(kLineEnd)) {
            return false;
          }
          run = newline + 1;
          // Likely the first of many such lines (a route saved on Linux): they are copied
          // in one go. The copy never passes an LF before a key letter, so wherever it
          // stops the scan can go on as within a line.
          const char* copied = every_line ? run : copy_plain_lines(out, run, end);
          if (copied == nullptr) return false;
          if (copied != run) {
            run = copied;
            p = copied;
            break;
          }
        }
        p = newline + 1;
        scan.part = line_part::start;
        break;
      }
      case line_part::replaced: {
        const char* newline = find_line_end(p, end);
        if (newline != nullptr && *newline == kCtrlZ) {
          end_text_at(newline);
          run = end;
          break;
        }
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
bool finish_last_line(scan_state& scan, const written_lines& lines, block_output& out) {
  switch (scan.part) {
    case line_part::start:
    case line_part::replaced:
      return true;
    case line_part::key:
      if (scan.matched >= kKeys[scan.key].size() && scan.matched < kGravity.size()) {
        scan.findings.replaced[scan.key] = true;
        return out.put(lines.replacements[scan.key]);
      }
      if (scan.matched == kGravity.size()) scan.findings.gravity_kept = true;
      return put(out, scan.held_bytes(), scan.held) && out.put(kLineEnd);
    case line_part::watched:
      scan.watch.end();
      take_verdict(scan);
      return out.put(kLineEnd);
    case line_part::body:
      return out.put(kLineEnd);
  }
  return true;
}

// The copy.
result<route_findings, copy_failure> copy_route(byte_source& route, byte_sink& output,
                                                const traffic_parameters& values,
                                                const train_addition& addition,
                                                const route_edits& edits,
                                                std::size_t block_size) {
  written_lines lines;
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    lines.replacements[k] = replacement_line(k, values) + std::string(kLineEnd);
  }
  bool adding = addition.keys != key_set{};
  if (adding) {
    if (addition.make_section) lines.addition = "[Train]" + std::string(kLineEnd);
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
      if (addition.keys[k]) lines.addition += lines.replacements[k];
    }
  }
  auto block = std::make_unique_for_overwrite<char[]>(block_size);
  // Room for a block whose every line end gains a CR, so that a block is one write; the
  // writes keep to whole write units (or whole blocks, when blocks are smaller).
  block_output out(output, 2 * block_size, std::min(kWriteUnit, block_size));
  scan_state scan;
  scan.addition_waiting = adding;
  scan.keep_description = edits.description_ends;
  scan.description_end = edits.description_end;
  std::size_t next_edit = 0;
  std::uint64_t skipping = 0;  // bytes an edit replaced, still to come
  auto failed_write = [&] { return copy_failure{false, out.status().error()}; };
  for (;;) {
    result<std::size_t> got = route.read(block.get(), block_size);
    if (!got.ok()) {
      out.flush();  // what was read is written, as far as it goes
      return copy_failure{true, got.error()};
    }
    if (*got == 0) break;
    const char* begin = block.get();
    const char* end = begin + *got;
    // The block is taken in pieces at the places where the train ahead's keys are due and
    // where an edit begins.
    while (begin < end && !scan.ended) {
      if (skipping > 0) {
        std::size_t passed = static_cast<std::size_t>(
            std::min<std::uint64_t>(skipping, static_cast<std::uint64_t>(end - begin)));
        begin += passed;
        scan.block_offset += passed;
        skipping -= passed;
        continue;
      }
      const auto left = static_cast<std::uint64_t>(end - begin);
      std::uint64_t cut = left;
      bool at_addition = scan.addition_waiting && addition.at - scan.block_offset < cut;
      if (at_addition) cut = addition.at - scan.block_offset;
      bool at_edit = next_edit < edits.edits.size() &&
                     edits.edits[next_edit].offset - scan.block_offset < cut;
      if (at_edit) {
        cut = edits.edits[next_edit].offset - scan.block_offset;
        at_addition = false;
      }
      const char* place = begin + cut;
      // The output refers into the block, which the next read overwrites.
      if (!rewrite_block(scan, begin, place, lines, out) || !out.release()) return failed_write();
      scan.block_offset += cut;
      begin = place;
      if (scan.ended) break;
      if (at_addition) {
        scan.addition_waiting = false;
        scan.addition_due = true;
      } else if (at_edit) {
        const text_edit& edit = edits.edits[next_edit++];
        if (scan.part != line_part::replaced && !out.put(edit.text)) return failed_write();
        skipping = edit.length;
      }
    }
    if (!out.release()) return failed_write();
    if (scan.ended) break;  // nothing after a Ctrl-Z is read
  }
  if (!finish_last_line(scan, lines, out)) {
    return copy_failure{false, out.status().error()};
  }
  if ((scan.addition_waiting || scan.addition_due) && !out.put(lines.addition)) {
    return copy_failure{false, out.status().error()};
  }
  if (!out.flush()) return copy_failure{false, out.status().error()};
  if (adding) {
    scan.findings.added = addition.keys;
    scan.findings.train_section_made = addition.make_section;
  }
  return std::move(scan.findings);
}

}  // namespace

result<route_findings, copy_failure> rewrite_stream(byte_source& route, byte_sink& output,
                                                    const traffic_parameters& values,
                                                    std::size_t block_size) {
  return copy_route(route, output, values, train_addition{}, route_edits{}, block_size);
}

result<route_findings, copy_failure> rewrite_stream(byte_source& route, byte_sink& output,
                                                    const traffic_parameters& values,
                                                    const train_addition& addition,
                                                    std::size_t block_size) {
  return copy_route(route, output, values, addition, route_edits{}, block_size);
}

result<route_findings, copy_failure> rewrite_stream(byte_source& route, byte_sink& output,
                                                    const traffic_parameters& values,
                                                    const train_addition& addition,
                                                    const route_edits& edits,
                                                    std::size_t block_size) {
  return copy_route(route, output, values, addition, edits, block_size);
}


}  // namespace trackdice
