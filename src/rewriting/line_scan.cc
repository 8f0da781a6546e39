#include "rewriting/line_scan.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "io/text_lines.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

bool starts_a_key(char c) {
  return c == kKeys[0][0] || c == kKeys[1][0] || c == kKeys[2][0];
}

namespace {

// Whether p, in [p, end), is a stop; cr_before tells whether a CR stands in front of it.
bool is_stop(const char* p, const char* end, bool cr_before) {
  if (*p == kEndOfText) return true;
  return *p == '\n' && (!cr_before || p + 1 == end || starts_a_key(p[1]));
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

// What the loops decide on, a bit for each of the 64 bytes at p (the lowest for p[0]),
// found by comparing each byte with its neighbours; p[-1] and p[64] are read.
struct line_masks {
  std::uint64_t newlines = 0;
  std::uint64_t cr_in_front = 0;
  std::uint64_t key_behind = 0;  // the next byte is the first letter of a key
  std::uint64_t text_ends = 0;
};

// The stops of find_stop: an LF is passed over only when a CR is in front and no key
// letter behind. (Builds with SSE2 alone, as on Windows, work them out in the vectors.)
[[maybe_unused]] std::uint64_t stops(const line_masks& m) {
  return (m.newlines & ~(m.cr_in_front & ~m.key_behind)) | m.text_ends;
}

#if defined(__SSE2__)

// The comparisons for 16 bytes at p, a byte of all ones for each match.
struct compared_16 {
  __m128i newlines, cr_in_front, key_behind, text_ends;
};

compared_16 compare_16(const char* p) {
  auto load = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  __m128i here = load(p);
  __m128i next = load(p + 1);
  return {
      _mm_cmpeq_epi8(here, _mm_set1_epi8('\n')),
      _mm_cmpeq_epi8(load(p - 1), _mm_set1_epi8('\r')),
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(next, _mm_set1_epi8(kKeys[0][0])),
                                _mm_cmpeq_epi8(next, _mm_set1_epi8(kKeys[1][0]))),
                   _mm_cmpeq_epi8(next, _mm_set1_epi8(kKeys[2][0]))),
      _mm_cmpeq_epi8(here, _mm_set1_epi8(kEndOfText)),
  };
}

std::uint64_t bits_16(__m128i bytes) {
  return static_cast<std::uint16_t>(_mm_movemask_epi8(bytes));
}

// The stops worked out in the vectors, which leaves one mask to take out of them.
std::uint64_t stops_64_sse2(const char* p) {
  std::uint64_t found = 0;
  for (int i = 0; i < 64; i += 16) {
    compared_16 c = compare_16(p + i);
    __m128i passed = _mm_andnot_si128(c.key_behind, c.cr_in_front);
    found |= bits_16(_mm_or_si128(_mm_andnot_si128(passed, c.newlines), c.text_ends)) << i;
  }
  return found;
}

line_masks masks_64_sse2(const char* p) {
  line_masks m;
  for (int i = 0; i < 64; i += 16) {
    compared_16 c = compare_16(p + i);
    m.newlines |= bits_16(c.newlines) << i;
    m.cr_in_front |= bits_16(c.cr_in_front) << i;
    m.key_behind |= bits_16(c.key_behind) << i;
    m.text_ends |= bits_16(c.text_ends) << i;
  }
  return m;
}

#if defined(__GNUC__) && !defined(_WIN32)
// MinGW does not keep the stack aligned for 32- and 64-byte vectors, so Windows keeps to
// SSE2.
#define TRACKDICE_WIDE_VECTORS 1

// For a lookup by a byte's low four bits in which only a key letter finds itself: the
// first letters differ in their low four bits, the other slots hold a byte whose low four
// bits are not the slot's own, and a byte with the high bit set looks up 0, which no such
// byte is. Vector shuffles look up within each 16 bytes, so the table is repeated for the
// widest vector.
constexpr std::array<char, 64> kKeyLetterTable = [] {
  static_assert((kKeys[0][0] & 15) != (kKeys[1][0] & 15) &&
                (kKeys[0][0] & 15) != (kKeys[2][0] & 15) &&
                (kKeys[1][0] & 15) != (kKeys[2][0] & 15));
  std::array<char, 64> table{};
  for (std::size_t slot = 0; slot < table.size(); ++slot) {
    table[slot] = static_cast<char>(slot % 16 ^ 1);
  }
  for (std::size_t at = 0; at < table.size(); at += 16) {
    for (std::string_view key : kKeys) table[at + static_cast<std::size_t>(key[0] & 15)] = key[0];
  }
  return table;
}();

__attribute__((target("avx2"))) __m256i load_32(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

__attribute__((target("avx2"))) std::uint64_t bits_32(__m256i bytes) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
}

struct compared_32 {
  __m256i newlines, cr_in_front, key_behind, text_ends;
};

__attribute__((target("avx2"))) compared_32 compare_32(const char* p) {
  __m256i table = load_32(kKeyLetterTable.data());
  __m256i here = load_32(p);
  __m256i next = load_32(p + 1);
  return {
      _mm256_cmpeq_epi8(here, _mm256_set1_epi8('\n')),
      _mm256_cmpeq_epi8(load_32(p - 1), _mm256_set1_epi8('\r')),
      _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, next), next),
      _mm256_cmpeq_epi8(here, _mm256_set1_epi8(kEndOfText)),
  };
}

__attribute__((target("avx2"))) std::uint64_t stops_64_avx2(const char* p) {
  __m256i found[2];
  for (int half = 0; half < 2; ++half) {
    compared_32 c = compare_32(p + 32 * half);
    __m256i passed = _mm256_andnot_si256(c.key_behind, c.cr_in_front);
    found[half] = _mm256_or_si256(_mm256_andnot_si256(passed, c.newlines), c.text_ends);
  }
  __m256i any = _mm256_or_si256(found[0], found[1]);
  if (_mm256_testz_si256(any, any)) return 0;  // the usual case: no mask to take out
  return bits_32(found[0]) | bits_32(found[1]) << 32;
}

__attribute__((target("avx2"))) line_masks masks_64_avx2(const char* p) {
  line_masks m;
  for (int i = 0; i < 64; i += 32) {
    compared_32 c = compare_32(p + i);
    m.newlines |= bits_32(c.newlines) << i;
    m.cr_in_front |= bits_32(c.cr_in_front) << i;
    m.key_behind |= bits_32(c.key_behind) << i;
    m.text_ends |= bits_32(c.text_ends) << i;
  }
  return m;
}

// All 64 bytes in one register, the comparisons straight into mask registers.
__attribute__((target("avx512bw"))) line_masks masks_64_avx512(const char* p) {
  __m512i here = _mm512_loadu_si512(p);
  __m512i next = _mm512_loadu_si512(p + 1);
  __m512i table = _mm512_loadu_si512(kKeyLetterTable.data());
  return {
      _mm512_cmpeq_epi8_mask(here, _mm512_set1_epi8('\n')),
      _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p - 1), _mm512_set1_epi8('\r')),
      _mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(table, next), next),
      _mm512_cmpeq_epi8_mask(here, _mm512_set1_epi8(kEndOfText)),
  };
}

__attribute__((target("avx512bw"))) std::uint64_t stops_64_avx512(const char* p) {
  return stops(masks_64_avx512(p));
}
#endif
#endif

using stops_64 = std::uint64_t (*)(const char* p);
using masks_64 = line_masks (*)(const char* p);

// Routes are mostly CR LF lines that begin with anything but a key. Comparing each byte
// with the bytes on either side of it finds the LFs that matter 64 bytes at a time,
// without a branch per line. Inlined into each variant, so that the masks are too.
template <stops_64 stops_at>
[[gnu::always_inline]] inline const char* find_stop_with(const char* from, const char* end,
                                                         bool cr_before) {
  if (from == end) return nullptr;
  // The first byte's neighbour in front lies outside: look at it alone.
  if (is_stop(from, end, cr_before)) return from;
  const char* p = from + 1;
  for (; end - p > 64; p += 64) {  // p[64] is read too
    if (std::uint64_t found = stops_at(p); found != 0) return p + std::countr_zero(found);
  }
  return find_stop_bytewise(p, end, p[-1] == '\r');
}

// Each line of an LF route is copied with one 64-byte move, whose excess the next one
// overwrites, and its CR put after it: no branch on the line's length.
template <masks_64 masks>
[[gnu::always_inline]] inline const char* copy_lines_with(const char* from, const char* end,
                                                          char*& out) {
  const char* p = from;
  char* to = out;
  while (end - p > 128) {  // the moves read up to p[126], the masks p[64]
    line_masks m = masks(p);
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
const char* find_stop_sse2(const char* from, const char* end, bool cr_before) {
  return find_stop_with<stops_64_sse2>(from, end, cr_before);
}
const char* copy_lines_sse2(const char* from, const char* end, char*& out) {
  return copy_lines_with<masks_64_sse2>(from, end, out);
}
#else
// Where the processor has no vectors the compiler knows of.
line_masks masks_64_bytewise(const char* p) {
  line_masks m;
  for (int i = 0; i < 64; ++i) {
    std::uint64_t bit = std::uint64_t{1} << i;
    if (p[i] == '\n') m.newlines |= bit;
    if (p[i - 1] == '\r') m.cr_in_front |= bit;
    if (starts_a_key(p[i + 1])) m.key_behind |= bit;
    if (p[i] == kEndOfText) m.text_ends |= bit;
  }
  return m;
}

std::uint64_t stops_64_bytewise(const char* p) {
  return stops(masks_64_bytewise(p));
}

const char* find_stop_wide_bytewise(const char* from, const char* end, bool cr_before) {
  return find_stop_with<stops_64_bytewise>(from, end, cr_before);
}
const char* copy_lines_bytewise(const char* from, const char* end, char*& out) {
  return copy_lines_with<masks_64_bytewise>(from, end, out);
}
#endif

#if defined(TRACKDICE_WIDE_VECTORS)
__attribute__((target("avx2"))) const char* find_stop_avx2(const char* from, const char* end,
                                                           bool cr_before) {
  return find_stop_with<stops_64_avx2>(from, end, cr_before);
}
__attribute__((target("avx2"))) const char* copy_lines_avx2(const char* from, const char* end,
                                                            char*& out) {
  return copy_lines_with<masks_64_avx2>(from, end, out);
}
__attribute__((target("avx512bw"))) const char* find_stop_avx512(const char* from, const char* end,
                                                                 bool cr_before) {
  return find_stop_with<stops_64_avx512>(from, end, cr_before);
}
__attribute__((target("avx512bw"))) const char* copy_lines_avx512(const char* from, const char* end,
                                                                  char*& out) {
  return copy_lines_with<masks_64_avx512>(from, end, out);
}
#endif

// The widest version the processor has, chosen once.
const line_scan_variant& fastest() {
  static const line_scan_variant chosen = line_scan_variants().back();
  return chosen;
}

}  // namespace

std::vector<line_scan_variant> line_scan_variants() {
#if defined(__SSE2__)
  std::vector<line_scan_variant> variants = {{"sse2", find_stop_sse2, copy_lines_sse2}};
#else
  std::vector<line_scan_variant> variants = {
      {"bytewise", find_stop_wide_bytewise, copy_lines_bytewise}};
#endif
#if defined(TRACKDICE_WIDE_VECTORS)
  if (__builtin_cpu_supports("avx2")) variants.push_back({"avx2", find_stop_avx2, copy_lines_avx2});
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
