#include "rw_route/line_scan.h"

#include <bit>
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

}  // namespace

bool needs_a_look(char c, bool watching) {
  if (!watching) return c == 'V' || c == 'A' || c == 'I' || c == '[' || c == ' ' || c == '\t';
  auto f = static_cast<char>(c | kCaseBit);
  return (f & kLetterPairBits) == kLetterPair || f == kOtherLetter || f == kSectionOpen ||
         (f & kBlankPairBits) == kBlankPair;
}

const char* find_stop(const char* from, const char* end, bool cr_before, bool watching) {
  for (const char* p = from; p < end;) {
    const auto* newline =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (newline == nullptr) return nullptr;
    bool after_cr = newline > from ? newline[-1] == '\r' : cr_before;
    if (!after_cr || newline + 1 == end || needs_a_look(newline[1], watching)) return newline;
    p = newline + 1;
  }
  return nullptr;
}

const char* copy_lines(const char* from, const char* end, char*& out, bool watching) {
  const char* p = from;
  for (;;) {
    const auto* newline =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (newline == nullptr || newline + 1 == end || needs_a_look(newline[1], watching)) return p;
    const auto size = static_cast<std::size_t>(newline - p);
    std::memcpy(out, p, size);
    out += size;
    if (newline[-1] != '\r') *out++ = '\r';
    *out++ = '\n';
    p = newline + 1;
  }
}

}  // namespace trackdice
