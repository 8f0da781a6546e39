#include "rw_route/line_scan.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "io/text_lines.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace trackdice {

namespace {

// Which bytes begin a line that needs a look is worked out in few steps, since the scan
// does it for every byte. With the case bit set, a key letter of either case is its lower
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

}  // namespace

bool needs_a_look(char c) {
  auto f = static_cast<char>(c | kCaseBit);
  return (f & kLetterPairBits) == kLetterPair || f == kOtherLetter || f == kSectionOpen ||
         (f & kBlankPairBits) == kBlankPair;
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

// The lanes the scan compares bytes in: `width` bytes at a time, loaded as `bytes`, and
// compared into `matches` (a lane of all ones, or a bit, for each match). Whole-process
// timings over a 256 MiB route keep SSE2 everywhere and AVX-512 where the processor has it
// (about 10% faster into a new file than SSE2 on an AVX-512 machine); AVX2 was no faster
// than SSE2 and is not built.

// One byte a lane: every target has it, and it is the reference the wider lanes are
// tested against.
struct byte_lanes {
  static constexpr int width = 1;
  using bytes = std::uint8_t;
  using matches = std::uint8_t;
  static bytes load(const char* at) { return static_cast<std::uint8_t>(*at); }
  static matches equal(bytes b, char c) { return b == static_cast<std::uint8_t>(c) ? 0xFF : 0; }
  static matches either(matches a, matches b) { return a | b; }
  static matches and_not(matches a, matches b) { return a & static_cast<matches>(~b); }
  static bytes with(bytes b, char bits) { return static_cast<bytes>(b | bits); }
  static bytes only(bytes b, char bits) { return static_cast<bytes>(b & bits); }
  static std::uint64_t bits(matches m) { return m & 1u; }
};

#if defined(__SSE2__)
struct sse2_lanes {
  static constexpr int width = 16;
  using bytes = __m128i;
  using matches = __m128i;
  static bytes load(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }
  static matches equal(bytes b, char c) { return _mm_cmpeq_epi8(b, _mm_set1_epi8(c)); }
  static matches either(matches a, matches b) { return _mm_or_si128(a, b); }
  static matches and_not(matches a, matches b) { return _mm_andnot_si128(b, a); }
  static bytes with(bytes b, char bits) { return _mm_or_si128(b, _mm_set1_epi8(bits)); }
  static bytes only(bytes b, char bits) { return _mm_and_si128(b, _mm_set1_epi8(bits)); }
  static std::uint64_t bits(matches m) { return static_cast<std::uint16_t>(_mm_movemask_epi8(m)); }
};
#endif

#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
// MinGW does not keep the stack aligned for 64-byte vectors, so Windows keeps to SSE2.
#define TRACKDICE_AVX512 1

// All 64 bytes in one register, compared straight into a mask. Only the functions below
// that are compiled for AVX-512 may hold such a register, and the scan body that all lanes
// share is not: so the bytes are handed around as where they lie, with the bits to set and
// then to keep, and loaded where they are compared. Inlined, the loads are one.
struct avx512_lanes {
  static constexpr int width = 64;
  struct bytes {
    const char* at;
    char set = 0;
    char keep = static_cast<char>(0xFF);
  };
  using matches = std::uint64_t;
  static bytes load(const char* at) { return {at}; }
  [[gnu::target("avx512bw")]] static matches equal(bytes b, char c) {
    __m512i loaded = _mm512_loadu_si512(b.at);
    __m512i changed = _mm512_and_si512(_mm512_or_si512(loaded, _mm512_set1_epi8(b.set)),
                                       _mm512_set1_epi8(b.keep));
    return _mm512_cmpeq_epi8_mask(changed, _mm512_set1_epi8(c));
  }
  static matches either(matches a, matches b) { return a | b; }
  static matches and_not(matches a, matches b) { return a & ~b; }
  static bytes with(bytes b, char bits) { return {b.at, static_cast<char>(b.set | bits), b.keep}; }
  static bytes only(bytes b, char bits) { return {b.at, b.set, static_cast<char>(b.keep & bits)}; }
  static std::uint64_t bits(matches m) { return m; }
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
  typename L::matches newlines, cr_in_front, key_behind, text_ends;
};

template <typename L>
[[gnu::always_inline]] inline compared<L> compare(const char* p) {
  typename L::bytes here = L::load(p);
  typename L::bytes next = L::load(p + 1);
  typename L::bytes folded = L::with(next, kCaseBit);
  typename L::matches look = L::either(
      L::either(L::equal(L::only(folded, kLetterPairBits), kLetterPair),
                L::either(L::equal(folded, kOtherLetter), L::equal(folded, kSectionOpen))),
      L::equal(L::only(folded, kBlankPairBits), kBlankPair));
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
    typename L::matches passed = L::and_not(c.cr_in_front, c.key_behind);
    found |= L::bits(L::either(L::and_not(c.newlines, passed), c.text_ends)) << i;
  }
  return found;
}

// Routes are mostly CR LF lines that begin with anything but a key. Comparing each byte
// with the bytes on either side of it finds the LFs that matter 64 bytes at a time,
// without a branch per line.
// Inlined into each lane width's own function, so that its lanes' code is too.
template <typename L>
[[gnu::always_inline]] inline const char* find_stop_with(const char* from, const char* end,
                                                         bool cr_before) {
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
[[gnu::always_inline]] inline const char* copy_lines_with(const char* from, const char* end,
                                                          char*& out) {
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

const char* find_stop_bytewise_lanes(const char* from, const char* end, bool cr_before) {
  return find_stop_with<byte_lanes>(from, end, cr_before);
}
const char* copy_lines_bytewise_lanes(const char* from, const char* end, char*& out) {
  return copy_lines_with<byte_lanes>(from, end, out);
}

#if defined(__SSE2__)
const char* find_stop_sse2(const char* from, const char* end, bool cr_before) {
  return find_stop_with<sse2_lanes>(from, end, cr_before);
}
const char* copy_lines_sse2(const char* from, const char* end, char*& out) {
  return copy_lines_with<sse2_lanes>(from, end, out);
}
#endif

#if defined(TRACKDICE_AVX512)
[[gnu::target("avx512bw")]] const char* find_stop_avx512(const char* from, const char* end,
                                                         bool cr_before) {
  return find_stop_with<avx512_lanes>(from, end, cr_before);
}
[[gnu::target("avx512bw")]] const char* copy_lines_avx512(const char* from, const char* end,
                                                          char*& out) {
  return copy_lines_with<avx512_lanes>(from, end, out);
}
#endif

// The widest lanes the processor has, chosen once.
const line_scan_variant& fastest() {
  static const line_scan_variant chosen = line_scan_variants().back();
  return chosen;
}

}  // namespace

std::vector<line_scan_variant> line_scan_variants() {
  std::vector<line_scan_variant> variants = {
      {"bytewise", find_stop_bytewise_lanes, copy_lines_bytewise_lanes}};
#if defined(__SSE2__)
  variants.push_back({"sse2", find_stop_sse2, copy_lines_sse2});
#endif
#if defined(TRACKDICE_AVX512)
  if (__builtin_cpu_supports("avx512bw")) {
    variants.push_back({"avx512bw", find_stop_avx512, copy_lines_avx512});
  }
#endif
  return variants;
}

const char* find_stop(const char* from, const char* end, bool cr_before) {
  return fastest().find_stop(from, end, cr_before);
}

const char* copy_lines(const char* from, const char* end, char*& out) {
  return fastest().copy_lines(from, end, out);
}

}  // namespace trackdice
