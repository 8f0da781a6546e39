#include "rw_route/line_scan.h"

#include "route_reading/byte_lanes.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace trackdice {
namespace {

// Which bytes begin a line that needs a look is worked out in few steps, since the scan
// does it for every line. With the case bit set, a key letter of either case is its lower
// case; 'a' and 'i' then differ in one more bit, and so do the blank and the tab, so that
// each pair is one comparison with that bit cleared; a section line's "[" becomes "{". A
// few bytes come along ('!', '(', ')', '{' and some control bytes): lines that begin so are
// rare and cost only a look.
constexpr char kCaseBit = 0x20;  // ASCII letters differ from their other case in it alone
constexpr char kLetterPair = 'a';
constexpr char kLetterPairBits = static_cast<char>(~('a' ^ 'i'));
constexpr char kOtherLetter = 'v';
constexpr char kBlankPair = ' ';
constexpr char kBlankPairBits = static_cast<char>(~(' ' ^ ('\t' | kCaseBit)));
constexpr char kSectionOpen = '[' | kCaseBit;
static_assert(kKeys[0][0] == 'V' && kKeys[1][0] == 'A' && kKeys[2][0] == 'I');
static_assert(std::popcount(static_cast<unsigned>('a' ^ 'i')) == 1);

// needs_a_look, which the loops below take inline.
inline bool begins_a_look(char c, bool watching) {
  if (!watching) return c == 'V' || c == 'A' || c == 'I' || c == '[' || c == ' ' || c == '\t';
  auto f = static_cast<char>(c | kCaseBit);
  return (f & kLetterPairBits) == kLetterPair || f == kOtherLetter || f == kSectionOpen ||
         (f & kBlankPairBits) == kBlankPair;
}

// needs_a_look in each lane, by the same steps; a template, so that the scan's loop holds
// the steps of one case and no branch between them.
template <bool kWatching>
byte_lanes lanes_needing_a_look(byte_lanes c) {
  if constexpr (kWatching) {
    byte_lanes f = c | splat(kCaseBit);
    return ((f & splat(kLetterPairBits)) == splat(kLetterPair)) | (f == splat(kOtherLetter)) |
           (f == splat(kSectionOpen)) | ((f & splat(kBlankPairBits)) == splat(kBlankPair));
  } else {
    return (c == splat('V')) | (c == splat('A')) | (c == splat('I')) | (c == splat('[')) |
           (c == splat(' ')) | (c == splat('\t'));
  }
}

// The LFs among the 16 bytes at p that find_stop stops at: the byte before each lane (a
// CR?) and the byte after it (the next line's first) are read too.
template <bool kWatching>
byte_lanes stop_lanes(const char* p) {
  byte_lanes passed =
      (lanes_at(p - 1) == splat('\r')) & ~lanes_needing_a_look<kWatching>(lanes_at(p + 1));
  return (lanes_at(p) == splat('\n')) & ~passed;
}

// Moves p on 32 bytes at a time while they and the byte after them fit before end; returns
// the first LF among them that find_stop stops at, or null.
template <bool kWatching>
const char* pass_lanes(const char*& p, const char* end) {
  for (; end - p > 2 * kLaneCount; p += 2 * kLaneCount) {
    byte_lanes low = stop_lanes<kWatching>(p);
    byte_lanes high = stop_lanes<kWatching>(p + kLaneCount);
    if (any_lane(low | high)) {
      int lane = first_lane(low);
      return p + (lane < kLaneCount ? lane : kLaneCount + first_lane(high));
    }
  }
  return nullptr;
}

// The first lane of a comparison that matched, or kLaneCount, as first_lane finds it but
// from the zero bits below the match, a byte a lane: the copy asks it once a line, and on
// lines of uneven length first_lane's loop over the lanes costs a mispredicted branch.
int lowest_lane(byte_lanes matched) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t halves[2];
    std::memcpy(halves, &matched, sizeof halves);
    if (halves[0] != 0) return std::countr_zero(halves[0]) / 8;
    if (halves[1] != 0) return kLaneCount / 2 + std::countr_zero(halves[1]) / 8;
    return kLaneCount;
  } else {
    return first_lane(matched);
  }
}

// A line at a time: for the last bytes, where 32 and the byte after them do not fit.
const char* find_stop_bytewise(const char* from, const char* end, bool cr_before, bool watching) {
  for (const char* p = from; p < end;) {
    const auto* newline =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (newline == nullptr) return nullptr;
    bool after_cr = newline > from ? newline[-1] == '\r' : cr_before;
    if (!after_cr || newline + 1 == end || begins_a_look(newline[1], watching)) return newline;
    p = newline + 1;
  }
  return nullptr;
}

}  // namespace

bool needs_a_look(char c, bool watching) {
  return begins_a_look(c, watching);
}

// Lines are a few dozen bytes, so a memchr a line costs more in its calls and in branches
// mispredicted on lines of uneven length than in bytes: the scan takes 32 bytes at a time,
// with no branch for the lines it passes.
const char* find_stop(const char* from, const char* end, bool cr_before, bool watching) {
  const char* p = from;
  if (end - p > 2 * kLaneCount) {
    if (*p == '\n' && (!cr_before || begins_a_look(p[1], watching))) return p;
    ++p;
    const char* stop = watching ? pass_lanes<true>(p, end) : pass_lanes<false>(p, end);
    if (stop != nullptr) return stop;
    cr_before = p[-1] == '\r';
  }
  return find_stop_bytewise(p, end, cr_before, watching);
}

// Each 16 bytes are written out whole, before the LF among them is looked for: the output
// moves on to the LF, and the next 16 are written over the rest. The lanes read reach one
// byte past the 16 (the next line's first), and the 16 written fit, as the output has room
// for twice the input.
const char* copy_lines(const char* from, const char* end, char*& out, bool watching) {
  const char* p = from;
  char* to = out;
  const char* line = from;  // the line being copied, and where it goes
  char* line_out = out;
  while (end - p > kLaneCount) {
    byte_lanes here = lanes_at(p);
    std::memcpy(to, &here, sizeof here);
    int lane = lowest_lane(here == splat('\n'));
    if (lane == kLaneCount) {
      p += kLaneCount;
      to += kLaneCount;
      continue;
    }
    const char* newline = p + lane;
    if (begins_a_look(newline[1], watching)) {
      out = line_out;
      return line;
    }
    to += lane;
    if (newline[-1] != '\r') *to++ = '\r';
    *to++ = '\n';
    p = newline + 1;
    line = p;
    line_out = to;
  }
  // The last bytes, a line at a time; [line, p) is written already.
  for (;;) {
    const auto* newline =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (newline == nullptr || newline + 1 == end || begins_a_look(newline[1], watching)) break;
    const auto size = static_cast<std::size_t>(newline - p);
    std::memcpy(to, p, size);
    to += size;
    if (newline[-1] != '\r') *to++ = '\r';
    *to++ = '\n';
    p = newline + 1;
    line = p;
    line_out = to;
  }
  out = line_out;
  return line;
}

}  // namespace trackdice
