#include "rewriting/line_scan.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "io/text_lines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trackdice {

namespace {

constexpr char kCaseBit = 0x20;  // ASCII letters differ from their other case in it alone

constexpr char folded(char c) {
  return static_cast<char>(c | kCaseBit);
}

// The key letters in lower case and the blank, folded; and the tab, which folds to ')'.
constexpr std::array<char, 4> kFoldedLooks = {folded(kKeys[0][0]), folded(kKeys[1][0]),
                                              folded(kKeys[2][0]), ' '};
constexpr char kTab = '\t';

}  // namespace

bool needs_a_look(char c) {
  char f = folded(c);
  return f == kFoldedLooks[0] || f == kFoldedLooks[1] || f == kFoldedLooks[2] ||
         f == kFoldedLooks[3] || c == kTab;
}

namespace {

// Whether p, in [p, end), is a stop; cr_before tells whether a CR stands in front of it.
bool is_stop(const char* p, const char* end, bool cr_before) {
  if (*p == kCtrlZ) return true;
  return *p == '\n' && (!cr_before || p + 1 == end || needs_a_look(p[1]));
}

}  // namespace

const char* find_stop_bytewise(const char* from, const char* end, bool cr_before) {
  for (const char* p = from; p < end; ++p) {
    if (is_stop(p, end, cr_before)) return p;
    cr_before = *p == '\r';
  }
  return nullptr;
}

namespace {

// The lanes the scan compares bytes in: `width` bytes at a time, a lane of all ones for
// each match. Whole-process timings over a 256 MiB route found AVX2 and AVX-512 lanes no
// faster than SSE2 (the copy is bound by the disk cache, not the scan), so those are all.

// One byte a lane: every target has it, and it is the reference the wider lanes are
// tested against.
struct byte_lanes {
  static constexpr int width = 1;
  using lanes = std::uint8_t;
  static lanes load(const char* at) { return static_cast<std::uint8_t>(*at); }
  static lanes equal(lanes bytes, char c) {
    return bytes == static_cast<std::uint8_t>(c) ? 0xFF : 0;
  }
  static lanes either(lanes a, lanes b) { return a | b; }
  static lanes and_not(lanes a, lanes b) { return a & static_cast<lanes>(~b); }  // a, not b
  static lanes fold(lanes bytes) { return static_cast<lanes>(bytes | kCaseBit); }
  static std::uint64_t bits(lanes matches) { return matches & 1u; }
};

#if defined(__SSE2__)
struct sse2_lanes {
  static constexpr int width = 16;
  using lanes = __m128i;
  static lanes load(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }
  static lanes equal(lanes bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); }
  static lanes either(lanes a, lanes b) { return _mm_or_si128(a, b); }
  static lanes and_not(lanes a, lanes b) { return _mm_andnot_si128(b, a); }
  static lanes fold(lanes bytes) { return _mm_or_si128(bytes, _mm_set1_epi8(kCaseBit)); }
  static std::uint64_t bits(lanes matches) {
    return static_cast<std::uint16_t>(_mm_movemask_epi8(matches));
  }
};
#endif

// What the loops decide on, a bit for each of the 64 bytes at p (the lowest for p[0]),
// found by comparing each byte with its neighbours; p[-1] and p[64] are read.
struct line_masks {
  std::uint64_t newlines = 0;
  std::uint64_t cr_in_front = 0;
  std::uint64_t key_behind = 0;  // the next byte begins a line that needs a look
  std::uint64_t text_ends = 0;
};

// The comparisons for the L::width bytes at p; p[-1] and p[L::width] are read.
template <typename L>
struct compared {
  typename L::lanes newlines, cr_in_front, key_behind, text_ends;
};

template <typename L>
[[gnu::always_inline]] inline compared<L> compare(const char* p) {
  typename L::lanes here = L::load(p);
  typename L::lanes next = L::load(p + 1);
  typename L::lanes next_folded = L::fold(next);
  typename L::lanes look = L::either(
      L::either(L::equal(next_folded, kFoldedLooks[0]), L::equal(next_folded, kFoldedLooks[1])),
      L::either(
          L::either(L::equal(next_folded, kFoldedLooks[2]), L::equal(next_folded, kFoldedLooks[3])),
          L::equal(next, kTab)));
  return {
      L::equal(here, '\n'),
      L::equal(L::load(p - 1), '\r'),
      look,
      L::equal(here, kCtrlZ),
  };
}

template <typename L>
[[gnu::always_inline]] inline line_masks masks_64(const char* p) {
  line_masks m;
  for (int i = 0; i < 64; i += L::width) {
    compared<L> c = compare<L>(p + i);
    m.newlines |= L::bits(c.newlines) << i;
    m.cr_in_front |= L::bits(c.cr_in_front) << i;
    m.key_behind |= L::bits(c.key_behind) << i;
    m.text_ends |= L::bits(c.text_ends) << i;
  }
  return m;
}

// The stops of find_stop: an LF is passed over only when a CR is in front and no key
// letter behind. Worked out in the lanes, which leaves one mask to take out of them.
template <typename L>
[[gnu::always_inline]] inline std::uint64_t stops_64(const char* p) {
  std::uint64_t found = 0;
  for (int i = 0; i < 64; i += L::width) {
    compared<L> c = compare<L>(p + i);
    typename L::lanes passed = L::and_not(c.cr_in_front, c.key_behind);
    found |= L::bits(L::either(L::and_not(c.newlines, passed), c.text_ends)) << i;
  }
  return found;
}

// Routes are mostly CR LF lines that begin with anything but a key. Comparing each byte
// with the bytes on either side of it finds the LFs that matter 64 bytes at a time,
// without a branch per line.
template <typename L>
const char* find_stop_with(const char* from, const char* end, bool cr_before) {
  assert(from <= end);
  if (from == end) return nullptr;
  // The first byte's neighbour in front lies outside: look at it alone.
  if (is_stop(from, end, cr_before)) return from;
  const char* p = from + 1;
  for (; end - p > 64; p += 64) {  // p[64] is read too
    if (std::uint64_t found = stops_64<L>(p); found != 0) return p + std::countr_zero(found);
  }
  return find_stop_bytewise(p, end, p[-1] == '\r');
}

// Each line of an LF route is copied with one 64-byte move, whose excess the next one
// overwrites, and its CR put after it: no branch on the line's length.
template <typename L>
const char* copy_lines_with(const char* from, const char* end, char*& out) {
  assert(from <= end);
  const char* p = from;
  char* to = out;
  while (end - p > 128) {  // the moves read up to p[126], the masks p[64]
    line_masks m = masks_64<L>(p);
    std::uint64_t exits = (m.newlines & m.key_behind) | m.text_ends;
    int exit_at = std::countr_zero(exits);  // 64 when there is none
    std::uint64_t before_exit =
        exit_at == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << exit_at) - 1;
    std::uint64_t lone = m.newlines & ~m.cr_in_front & before_exit;
    if (lone == 0) break;
    const char* segment = p;
    for (; lone != 0; lone &= lone - 1) {
      const char* newline = p + std::countr_zero(lone);
      std::memcpy(to, segment, 64);
      to += newline - segment;
      *to++ = '\r';
      segment = newline;
    }
    const char* stop = p + exit_at;
    std::memcpy(to, segment, 64);
    to += stop - segment;
    p = stop;
    if (exit_at < 64) break;
  }
  out = to;
  return p;
}

#if defined(__SSE2__)
using fastest_lanes = sse2_lanes;
#else
using fastest_lanes = byte_lanes;
#endif

}  // namespace

std::vector<line_scan_variant> line_scan_variants() {
  return {
    {"bytewise", find_stop_with<byte_lanes>, copy_lines_with<byte_lanes>},
#if defined(__SSE2__)
        {"sse2", find_stop_with<sse2_lanes>, copy_lines_with<sse2_lanes>},
#endif
  };
}

const char* find_stop(const char* from, const char* end, bool cr_before) {
  return find_stop_with<fastest_lanes>(from, end, cr_before);
}

const char* copy_lines(const char* from, const char* end, char*& out) {
  return copy_lines_with<fastest_lanes>(from, end, out);
}

}  // namespace trackdice
