#include "rewriting/line_scan.h"

#include <bit>
#include <cstdint>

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

#if defined(__SSE2__)

namespace {

// The stops among the 16 bytes at p, as a byte mask; p[-1] and p[16] must be readable.
__m128i stops_in_16(const char* p) {
  auto load = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  __m128i here = load(p);
  __m128i newlines = _mm_cmpeq_epi8(here, _mm_set1_epi8('\n'));
  __m128i text_ends = _mm_cmpeq_epi8(here, _mm_set1_epi8(kEndOfText));
  __m128i cr_in_front = _mm_cmpeq_epi8(load(p - 1), _mm_set1_epi8('\r'));
  __m128i after = load(p + 1);
  __m128i key_behind = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(after, _mm_set1_epi8(kKeys[0][0])),
                                                 _mm_cmpeq_epi8(after, _mm_set1_epi8(kKeys[1][0]))),
                                    _mm_cmpeq_epi8(after, _mm_set1_epi8(kKeys[2][0])));
  // An LF is passed over only when a CR is in front and no key letter behind.
  __m128i passed = _mm_andnot_si128(key_behind, cr_in_front);
  return _mm_or_si128(_mm_andnot_si128(passed, newlines), text_ends);
}

#if defined(__GNUC__) && !defined(_WIN32)
// MinGW does not keep the stack aligned for 32- and 64-byte vectors, so Windows keeps to
// SSE2.
#define TRACKDICE_AVX2 1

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
  for (std::size_t slot = 0; slot < table.size(); ++slot)
    table[slot] = static_cast<char>(slot % 16 ^ 1);
  for (std::size_t at = 0; at < table.size(); at += 16) {
    for (std::string_view key : kKeys) table[at + static_cast<std::size_t>(key[0] & 15)] = key[0];
  }
  return table;
}();

__attribute__((target("avx2"))) __m256i load_32(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// A byte mask of the key letters among the 32 bytes of c.
__attribute__((target("avx2"))) __m256i key_letters_in_32(__m256i c) {
  __m256i table = load_32(kKeyLetterTable.data());
  return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, c), c);
}

__attribute__((target("avx2"))) __m256i stops_in_32(const char* p) {
  __m256i here = load_32(p);
  __m256i newlines = _mm256_cmpeq_epi8(here, _mm256_set1_epi8('\n'));
  __m256i text_ends = _mm256_cmpeq_epi8(here, _mm256_set1_epi8(kEndOfText));
  __m256i cr_in_front = _mm256_cmpeq_epi8(load_32(p - 1), _mm256_set1_epi8('\r'));
  __m256i key_behind = key_letters_in_32(load_32(p + 1));
  __m256i passed = _mm256_andnot_si256(key_behind, cr_in_front);
  return _mm256_or_si256(_mm256_andnot_si256(passed, newlines), text_ends);
}

// The first stop in the 64 bytes at p, or null.
__attribute__((target("avx2"))) const char* stop_in_64_avx2(const char* p) {
  __m256i low = stops_in_32(p);
  __m256i high = stops_in_32(p + 32);
  if (_mm256_testz_si256(_mm256_or_si256(low, high), _mm256_or_si256(low, high))) return nullptr;
  auto bits = [](int mask) { return std::uint64_t{static_cast<std::uint32_t>(mask)}; };
  std::uint64_t mask = bits(_mm256_movemask_epi8(low)) | bits(_mm256_movemask_epi8(high)) << 32;
  return p + std::countr_zero(mask);
}

// The same 64 bytes at a time in mask registers, with no vector work after the compares.
__attribute__((target("avx512bw"))) const char* stop_in_64_avx512(const char* p) {
  __m512i here = _mm512_loadu_si512(p);
  __m512i next = _mm512_loadu_si512(p + 1);
  __m512i table = _mm512_loadu_si512(kKeyLetterTable.data());
  __mmask64 newlines = _mm512_cmpeq_epi8_mask(here, _mm512_set1_epi8('\n'));
  __mmask64 text_ends = _mm512_cmpeq_epi8_mask(here, _mm512_set1_epi8(kEndOfText));
  __mmask64 cr_in_front = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p - 1), _mm512_set1_epi8('\r'));
  __mmask64 key_behind = _mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(table, next), next);
  std::uint64_t stops = (newlines & ~(cr_in_front & ~key_behind)) | text_ends;
  return stops == 0 ? nullptr : p + std::countr_zero(stops);
}
#endif

// The first stop in the 64 bytes at p, or null.
const char* stop_in_64_sse2(const char* p) {
  __m128i stops[4] = {stops_in_16(p), stops_in_16(p + 16), stops_in_16(p + 32),
                      stops_in_16(p + 48)};
  __m128i any = _mm_or_si128(_mm_or_si128(stops[0], stops[1]), _mm_or_si128(stops[2], stops[3]));
  if (_mm_movemask_epi8(any) == 0) return nullptr;
  for (int i = 0; i < 4; ++i) {
    if (int bits = _mm_movemask_epi8(stops[i]); bits != 0) {
      return p + 16 * i + std::countr_zero(static_cast<unsigned>(bits));
    }
  }
  return nullptr;
}

using stop_in_64 = const char* (*)(const char* p);

// Routes are mostly CR LF lines that begin with anything but a key. Comparing each byte
// with the bytes on either side of it finds the LFs that matter 64 bytes at a time,
// without a branch per line. Inlined into each variant, so that the step is too.
template <stop_in_64 look>
[[gnu::always_inline]] inline const char* find_stop_with(const char* from, const char* end,
                                                         bool cr_before) {
  if (from == end) return nullptr;
  // The first byte's neighbour in front lies outside: look at it alone.
  if (is_stop(from, end, cr_before)) return from;
  const char* p = from + 1;
  for (; end - p > 64; p += 64) {  // p[64] is read too
    if (const char* stop = look(p)) return stop;
  }
  return find_stop_bytewise(p, end, p[-1] == '\r');
}

const char* find_stop_sse2(const char* from, const char* end, bool cr_before) {
  return find_stop_with<stop_in_64_sse2>(from, end, cr_before);
}

#if defined(TRACKDICE_AVX2)
__attribute__((target("avx2"))) const char* find_stop_avx2(const char* from, const char* end,
                                                           bool cr_before) {
  return find_stop_with<stop_in_64_avx2>(from, end, cr_before);
}

__attribute__((target("avx512bw"))) const char* find_stop_avx512(const char* from, const char* end,
                                                                 bool cr_before) {
  return find_stop_with<stop_in_64_avx512>(from, end, cr_before);
}
#endif

}  // namespace

std::vector<find_stop_variant> find_stop_variants() {
  std::vector<find_stop_variant> variants = {{"sse2", find_stop_sse2}};
#if defined(TRACKDICE_AVX2)
  if (__builtin_cpu_supports("avx2")) variants.push_back({"avx2", find_stop_avx2});
  if (__builtin_cpu_supports("avx512bw")) variants.push_back({"avx512bw", find_stop_avx512});
#endif
  return variants;
}

const char* find_stop(const char* from, const char* end, bool cr_before) {
  // The widest the processor has, chosen once.
  static const find_stop_function fastest = find_stop_variants().back().find;
  return fastest(from, end, cr_before);
}

#else

std::vector<find_stop_variant> find_stop_variants() {
  return {{"bytewise", find_stop_bytewise}};
}

const char* find_stop(const char* from, const char* end, bool cr_before) {
  return find_stop_bytewise(from, end, cr_before);
}

#endif
