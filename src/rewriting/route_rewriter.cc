#include "rewriting/route_rewriter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "io/text_lines.h"
#include "rewriting/block_output.h"
#include "rewriting/key_lookalikes.h"
#include "rewriting/line_scan.h"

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

// Where the scan stands in the current line; it carries over from one block to the next.
enum class line_part {
  start,     // nothing of the line seen yet
  key,       // the line so far is the first `matched` letters of a key
  watched,   // an ordinary line so far, whose start may look like a key
  body,      // an ordinary line, copied as it is
  replaced,  // a key line whose replacement is written; the rest is dropped
};

struct scan_state {
  line_part part = line_part::start;
  std::size_t key = kNoKey;
  std::size_t matched = 0;
  std::size_t held = 0;            // key letters from earlier blocks, not yet written
  bool after_cr = false;           // the last byte of the previous block was a CR
  bool ended = false;              // a Ctrl-Z was met: nothing after it is text
  std::uint64_t block_offset = 0;  // where the current block begins in the route
  std::uint64_t line_offset = 0;   // where the current line begins, once it has been looked at
  lookalike_watch watch;
  route_findings findings;
};

void note_lookalike(scan_state& scan) {
  if (scan.findings.lookalikes.size() < kLookalikesKept) {
    scan.findings.lookalikes.push_back({scan.line_offset, scan.watch.key()});
  }
  ++scan.findings.lookalike_count;
}

const char* find_byte(const char* from, const char* end, char byte) {
  return static_cast<const char*>(std::memchr(from, byte, static_cast<std::size_t>(end - from)));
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

// Copies [begin, end) to out, or the part of it in front of a Ctrl-Z. The scan looks for
// the Ctrl-Z as it goes, so that the block is read once.
bool rewrite_block(scan_state& scan, const char* begin, const char* end,
                   const std::array<std::string, 3>& replacements, block_output& out) {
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
        scan.key = key_of_first_letter(*p);
        if (scan.key == kNoKey) {
          scan.part = needs_a_look(*p) ? line_part::watched : line_part::body;
          scan.watch.start();
          break;
        }
        scan.part = line_part::key;
        scan.matched = 0;
        scan.held = 0;
        [[fallthrough]];
      case line_part::key: {
        std::string_view key = kKeys[scan.key];
        while (p < end && scan.matched < key.size() && *p == key[scan.matched]) {
          ++p;
          ++scan.matched;
        }
        const char* line_begin = p - (scan.matched - scan.held);
        if (scan.matched == key.size()) {
          scan.findings.replaced[scan.key] = true;
          if (!put(out, run, static_cast<std::size_t>(line_begin - run)) ||
              !out.put(replacements[scan.key])) {
            return false;
          }
          run = p;
          scan.part = line_part::replaced;
          break;
        }
        if (p == end) {  // the block ends inside what may still be a key
          if (!put(out, run, static_cast<std::size_t>(line_begin - run))) return false;
          run = end;
          scan.held = scan.matched;
          break;
        }
        // Not a key after all: the letters held back belong to an ordinary line. They
        // come before this block, so run still starts at begin. The line may still look
        // like a key in another case.
        if (scan.held > 0 && !put(out, key.data(), scan.held)) return false;
        scan.watch.start();
        (void)scan.watch.look(key.substr(0, scan.matched));
        scan.part = line_part::watched;
        break;
      }
      case line_part::watched:
        // Only looked at: the bytes stay in the run that is copied.
        p += scan.watch.look({p, static_cast<std::size_t>(end - p)});
        if (scan.watch.result() == lookalike_watch::verdict::undecided) break;
        if (scan.watch.result() == lookalike_watch::verdict::lookalike) note_lookalike(scan);
        scan.part = line_part::body;
        break;
      case line_part::body: {
        bool cr_before = p > begin ? p[-1] == '\r' : scan.after_cr;
        const char* newline = find_stop(p, end, cr_before);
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
          const char* copied = copy_plain_lines(out, run, end);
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
        const char* newline = find_byte(p, end, '\n');
        const char* text_end = find_byte(p, newline == nullptr ? end : newline, kCtrlZ);
        if (text_end != nullptr) {
          end_text_at(text_end);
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
bool finish_last_line(const scan_state& scan, block_output& out) {
  switch (scan.part) {
    case line_part::start:
    case line_part::replaced:
      return true;
    case line_part::key:
      return put(out, kKeys[scan.key].data(), scan.held) && out.put(kLineEnd);
    case line_part::watched:
    case line_part::body:
      return out.put(kLineEnd);
  }
  return true;
}

}  // namespace

std::string rewrite_line(std::string_view line, const traffic_parameters& values) {
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    if (line.starts_with(kKeys[k])) return replacement_line(k, values);
  }
  return std::string(line);
}

rewrite_result rewrite_stream(byte_source& route, byte_sink& output,
                              const traffic_parameters& values, std::size_t block_size) {
  std::array<std::string, 3> replacements;
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    replacements[k] = replacement_line(k, values) + std::string(kLineEnd);
  }
  auto block = std::make_unique_for_overwrite<char[]>(block_size);
  // Room for a block whose every line end gains a CR, so that a block is one write; the
  // writes keep to whole write units (or whole blocks, when blocks are smaller).
  block_output out(output, 2 * block_size, std::min(kWriteUnit, block_size));
  scan_state scan;
  for (;;) {
    io_result<std::size_t> got = route.read(block.get(), block_size);
    if (!got.ok()) {
      out.flush();  // what was read is written, as far as it goes
      return {rewrite_outcome::read_failed, got.error, {}};
    }
    if (got.value == 0) break;
    const char* begin = block.get();
    // The output refers into the block, which the next read overwrites.
    if (!rewrite_block(scan, begin, begin + got.value, replacements, out) || !out.release()) {
      return {rewrite_outcome::write_failed, out.status().error, {}};
    }
    scan.block_offset += got.value;
    if (scan.ended) break;  // nothing after a Ctrl-Z is read
  }
  if (!finish_last_line(scan, out) || !out.flush()) {
    return {rewrite_outcome::write_failed, out.status().error, {}};
  }
  return {rewrite_outcome::complete, 0, std::move(scan.findings)};
}

}  // namespace trackdice
