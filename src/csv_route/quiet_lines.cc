#include "csv_route/quiet_lines.h"

#include <cstdint>
#include <cstring>

#include "io/text_lines.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
// MinGW does not keep the stack aligned for 64-byte vectors, so Windows keeps to SSE2.
#define TRACKDICE_AVX512 1
#endif

namespace trackdice {
namespace {

constexpr char lowered(char c) { return static_cast<char>(c | 0x20); }

bool triple_at(const char* p, char a, char b, char c) {
  return lowered(p[0]) == a && lowered(p[1]) == b && lowered(p[2]) == c;
}

bool loud_at(const char* p, const char* end, char before) {
  char c = *p;
  if (c == '$' || c == kCtrlZ || (c == '\n' && before != '\r')) return true;
  if (end - p < 3) return false;
  return triple_at(p, 'i', 't', 'h') || triple_at(p, 'a', 'i', 'n') || triple_at(p, 'o', 'u', 't');
}

bool is_structure(char c) {
  return c == ',' || c == '(' || c == ')' || c == '\n' || c == '\r' || c == kCtrlZ;
}

}  // namespace

const char* find_structure_bytewise(const char* from, const char* end) {
  const char* p = from;
  while (p < end && !is_structure(*p)) ++p;
  return p;
}

const char* copy_lf_lines_bytewise(const char* from, const char* end, char*& out,
                                   std::size_t room) {
  char* const limit = out + room;
  const char* p = from;
  for (;;) {
    *out++ = '\r';
    *out++ = '\n';
    ++p;
    const char* next = find_loud(p, end, '\n');
    bool lone_lf = next < end && *next == '\n' && (next > p ? next[-1] : '\n') != '\r';
    std::size_t size = static_cast<std::size_t>(next - p);
    if (!lone_lf || size + 2 > static_cast<std::size_t>(limit - out)) return p;
    std::memcpy(out, p, size);
    out += size;
    p = next;
  }
}

const char* find_loud_bytewise(const char* from, const char* end, char before) {
  for (const char* p = from; p < end; before = *p++) {
    if (loud_at(p, end, before)) return p;
  }
  return end;
}

namespace {

#if defined(__SSE2__)
const char* find_loud_sse2(const char* from, const char* end, char before) {
  if (from == end) return end;
  if (loud_at(from, end, before)) return from;
  const char* p = from + 1;
  auto eq = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  const __m128i case_bit = _mm_set1_epi8(0x20);
  // Each 16 bytes are read at p - 1 .. p + 17: the byte before for the CR, two after for
  // the triples.
  for (; end - p >= 18; p += 16) {
    __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i before_here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
    __m128i a = _mm_or_si128(here, case_bit);
    __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)), case_bit);
    __m128i c = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2)), case_bit);
    __m128i loud = _mm_or_si128(eq(here, '$'), eq(here, kCtrlZ));
    loud = _mm_or_si128(loud, _mm_andnot_si128(eq(before_here, '\r'), eq(here, '\n')));
    loud = _mm_or_si128(loud, _mm_and_si128(_mm_and_si128(eq(a, 'i'), eq(b, 't')), eq(c, 'h')));
    loud = _mm_or_si128(loud, _mm_and_si128(_mm_and_si128(eq(a, 'a'), eq(b, 'i')), eq(c, 'n')));
    loud = _mm_or_si128(loud, _mm_and_si128(_mm_and_si128(eq(a, 'o'), eq(b, 'u')), eq(c, 't')));
    if (int mask = _mm_movemask_epi8(loud); mask != 0) {
      return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
  }
  return find_loud_bytewise(p, end, p[-1]);
}
#endif

#if defined(TRACKDICE_AVX512)
// The 64 bytes at `at`, with the bits of `set` set, compared with byte into a mask. The
// bytes are loaded where they are compared, so that no 64-byte vector is handed from one
// function to another; inlined, the loads of one place are one.
[[gnu::target("avx512bw")]] inline std::uint64_t equal64(const char* at, char set, char byte) {
  __m512i loaded = _mm512_or_si512(_mm512_loadu_si512(at), _mm512_set1_epi8(set));
  return _mm512_cmpeq_epi8_mask(loaded, _mm512_set1_epi8(byte));
}

// The same 64 bytes at a time: about half the time of SSE2 over a CSV route, which brings
// the CSV rewrite near the RW one's.
[[gnu::target("avx512bw")]] const char* find_loud_avx512(const char* from, const char* end,
                                                         char before) {
  if (from == end) return end;
  if (loud_at(from, end, before)) return from;
  const char* p = from + 1;
  for (; end - p >= 66; p += 64) {
    std::uint64_t loud = equal64(p, 0, '$') | equal64(p, 0, kCtrlZ);
    loud |= equal64(p, 0, '\n') & ~equal64(p - 1, 0, '\r');
    loud |= equal64(p, 0x20, 'i') & equal64(p + 1, 0x20, 't') & equal64(p + 2, 0x20, 'h');
    loud |= equal64(p, 0x20, 'a') & equal64(p + 1, 0x20, 'i') & equal64(p + 2, 0x20, 'n');
    loud |= equal64(p, 0x20, 'o') & equal64(p + 1, 0x20, 'u') & equal64(p + 2, 0x20, 't');
    if (loud != 0) return p + __builtin_ctzll(loud);
  }
  return find_loud_bytewise(p, end, p[-1]);
}
#endif

#if defined(__SSE2__)
const char* find_structure_sse2(const char* from, const char* end) {
  const char* p = from;
  auto eq = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  for (; end - p >= 16; p += 16) {
    __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i found = _mm_or_si128(_mm_or_si128(eq(here, ','), eq(here, '(')),
                                 _mm_or_si128(eq(here, ')'), eq(here, '\n')));
    found = _mm_or_si128(found, _mm_or_si128(eq(here, '\r'), eq(here, kCtrlZ)));
    if (int mask = _mm_movemask_epi8(found); mask != 0) {
      return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
  }
  return find_structure_bytewise(p, end);
}
#endif

#if defined(TRACKDICE_AVX512)
[[gnu::target("avx512bw")]] const char* find_structure_avx512(const char* from,
                                                              const char* end) {
  const char* p = from;
  for (; end - p >= 64; p += 64) {
    std::uint64_t found = equal64(p, 0, ',') | equal64(p, 0, '(') | equal64(p, 0, ')') |
                          equal64(p, 0, '\n') | equal64(p, 0, '\r') | equal64(p, 0, kCtrlZ);
    if (found != 0) return p + __builtin_ctzll(found);
  }
  return find_structure_bytewise(p, end);
}
#endif

#if defined(TRACKDICE_AVX512)
// The same, 64 bytes at a time: every LF alone in them is handled from one mask, where
// looking for each one apart cost twice the time of the RW rewrite's LF lines.
[[gnu::target("avx512bw")]] const char* copy_lf_lines_avx512(const char* from,
                                                             const char* end, char*& out,
                                                             std::size_t room) {
  char* const limit = out + room;
  *out++ = '\r';
  *out++ = '\n';
  const char* line = from + 1;  // the first byte not yet written
  for (const char* p = line; end - p >= 66; p += 64) {
    std::uint64_t lone_lf = equal64(p, 0, '\n') & ~equal64(p - 1, 0, '\r');
    std::uint64_t loud = equal64(p, 0, '$') | equal64(p, 0, kCtrlZ);
    loud |= equal64(p, 0x20, 'i') & equal64(p + 1, 0x20, 't') & equal64(p + 2, 0x20, 'h');
    loud |= equal64(p, 0x20, 'a') & equal64(p + 1, 0x20, 'i') & equal64(p + 2, 0x20, 'n');
    loud |= equal64(p, 0x20, 'o') & equal64(p + 1, 0x20, 'u') & equal64(p + 2, 0x20, 't');
    // Only the LFs in front of the first loud byte end quiet lines.
    std::uint64_t before_loud = loud == 0 ? ~std::uint64_t{0} : (loud & (~loud + 1)) - 1;
    // Room for all 64 bytes and a CR for each.
    if (static_cast<std::size_t>(limit - out) < static_cast<std::size_t>(p + 64 - line) + 64) {
      return line;
    }
    for (std::uint64_t lfs = lone_lf & before_loud; lfs != 0; lfs &= lfs - 1) {
      const char* lf = p + __builtin_ctzll(lfs);
      std::memcpy(out, line, static_cast<std::size_t>(lf - line));
      out += lf - line;
      *out++ = '\r';
      *out++ = '\n';
      line = lf + 1;
    }
    if (loud != 0) return line;
  }
  return line;
}
#endif

// The widest lanes the processor has, chosen once.
const quiet_scan_variant& fastest() {
  static const quiet_scan_variant chosen = quiet_scan_variants().back();
  return chosen;
}

}  // namespace

std::vector<quiet_scan_variant> quiet_scan_variants() {
  std::vector<quiet_scan_variant> variants = {
      {"bytewise", find_loud_bytewise, find_structure_bytewise, copy_lf_lines_bytewise}};
#if defined(__SSE2__)
  variants.push_back({"sse2", find_loud_sse2, find_structure_sse2, copy_lf_lines_bytewise});
#endif
#if defined(TRACKDICE_AVX512)
  if (__builtin_cpu_supports("avx512bw")) {
    variants.push_back(
        {"avx512bw", find_loud_avx512, find_structure_avx512, copy_lf_lines_avx512});
  }
#endif
  return variants;
}

const char* copy_lf_lines(const char* from, const char* end, char*& out, std::size_t room) {
  return fastest().copy_lf_lines(from, end, out, room);
}

const char* find_structure(const char* from, const char* end) {
  return fastest().find_structure(from, end);
}

const char* find_loud(const char* from, const char* end, char before) {
  return fastest().find_loud(from, end, before);
}

}  // namespace trackdice
