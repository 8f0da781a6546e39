/*
 * Decides whether a line starts with optional blanks, then a key from kKeys in any case, then
 * optional blanks and an '='. The watch keeps its phase, the key tried and how many of its letters
 * matched between calls, so a line split across blocks is judged as if it were whole. start resets
 * it for each new line.
 */
#include "rewriting/key_lookalikes.h"

#include "io/text_lines.h"
#include "rewriting/line_scan.h"

namespace trackdice {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

void lookalike_watch::start() {
  *this = lookalike_watch();
}

std::size_t lookalike_watch::look(std::string_view bytes) {
  std::size_t taken = 0;
  for (; taken < bytes.size() && verdict_ == verdict::undecided; ++taken) {
    char c = bytes[taken];
    switch (phase_) {
      case phase::blanks_before:
        if (is_blank(c)) break;
        verdict_ = verdict::other;
        for (std::size_t k = 0; k < kKeys.size(); ++k) {
          if (ascii_lower(c) == ascii_lower(kKeys[k][0])) {
            key_ = k;
            matched_ = 1;
            phase_ = phase::key;
            verdict_ = verdict::undecided;
          }
        }
        break;
      case phase::key:
        if (ascii_lower(c) != ascii_lower(kKeys[key_][matched_])) {
          verdict_ = verdict::other;
        } else if (++matched_ == kKeys[key_].size()) {
          phase_ = phase::blanks_after;
        }
        break;
      case phase::blanks_after:
        if (c == '=') {
          verdict_ = verdict::lookalike;
        } else if (!is_blank(c)) {
          verdict_ = verdict::other;
        }
        break;
    }
    // A line end or a Ctrl-Z is the caller's: give it back.
    if (verdict_ == verdict::other && (c == '\n' || c == '\r' || c == kCtrlZ)) return taken;
  }
  return taken;
}

}  // namespace trackdice
