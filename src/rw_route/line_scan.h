// The hot loops of the rewriter: skipping over lines that are copied as they are, and
// copying the lines that only need a CR before their LF.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace trackdice {

// The keys whose lines are replaced, in the order they are tested. Their first letters
// differ, which lets a scan pick the candidate from one byte.
inline constexpr std::array<std::string_view, 3> kKeys = {"Velocity", "Acceleration", "Interval"};

// Whether a line that begins with c needs a look: it may begin with a key, exactly, in
// another case or after blanks (as the simulator reads keys), or be a section line ("[",
// after blanks or not). A few other bytes (NUL, "{", and letters that differ from those
// only in case) are let through too: the look decides.
bool needs_a_look(char c);

// Finds, in [from, end), the first byte the rewriter must look at: a Ctrl-Z, which ends the
// text, or an LF without a CR before it (a CR goes in), or one followed by a line that
// needs a look, or one in the last byte (what follows is not known yet). Every other LF ends a
// CR LF line and begins a line that is copied unchanged. cr_before tells whether the byte
// before from is a CR. Null when there is no such byte. One pass finds both kinds of stop,
// so the data is looked at once.
const char* find_stop(const char* from, const char* end, bool cr_before);

// The same, a byte at a time: the reference for the fast versions.
const char* find_stop_bytewise(const char* from, const char* end, bool cr_before);

// Bytes past the end of what copy_lines writes that it may overwrite.
inline constexpr std::size_t kCopyLinesSpill = 64;

// Copies bytes from `from` to out, a CR going in before every LF that has none, and stops
// in front of the first LF before a line that needs a look or the first Ctrl-Z, or earlier: at
// 64 bytes that need no CR (referring to such bytes where they lie costs less than copying
// them), or near end, since it reads whole 64-byte stretches and the bytes on either side.
// from[-1] must be readable, and out must have room for twice end - from bytes and the
// spill. Returns where it stopped; out moves past what it wrote. The LF-ended lines of a
// route written on Linux go through here, so that they cost no more than a copy of each
// byte.
const char* copy_lines(const char* from, const char* end, char*& out);

// Each width of the loops this build has, the one find_stop and copy_lines use last, so
// that tests check every one and benchmarks compare them.
struct line_scan_variant {
  const char* name;
  const char* (*find_stop)(const char* from, const char* end, bool cr_before);
  const char* (*copy_lines)(const char* from, const char* end, char*& out);
};
std::vector<line_scan_variant> line_scan_variants();

}  // namespace trackdice
