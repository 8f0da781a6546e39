// The hot loops of the RW rules: passing over the lines that are copied as they are, and
// copying those that only need a CR before their LF.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace trackdice {

// The keys whose lines are replaced, in the order of train_key. Their first letters differ,
// which lets a scan pick the candidate from one byte.
inline constexpr std::array<std::string_view, 3> kKeys = {"Velocity", "Acceleration", "Interval"};

// Whether a line that begins with c needs a look. Where the simulator reads the train
// ahead's keys (watching), it may begin with a key, exactly, in another case or after blanks,
// or be a section line ("[", after blanks or not); a few other bytes (NUL, "{", and letters
// that differ from those only in case) are let through too: the look decides. Elsewhere
// only a key, exactly (the line rules apply everywhere), or a section line needs one.
bool needs_a_look(char c, bool watching = true);

// Finds, in [from, end), the first LF the rules must look at: one without a CR before it (a
// CR goes in), or one followed by a line that needs a look, or one in the last byte (what
// follows is not known yet). Every other LF ends a CR LF line and begins a line that is
// copied unchanged. cr_before tells whether the byte before from is a CR; watching, as for
// needs_a_look. Null when there is no such LF.
const char* find_stop(const char* from, const char* end, bool cr_before, bool watching = true);

// Copies the whole lines from `from` on to out, a CR going in before every LF that has none,
// and stops at the start of the first line whose LF find_stop would stop at for its next
// line (one that needs a look), or of a line not whole in [from, end). The byte before from
// is an LF, and out has room for twice end - from bytes. Returns where it stopped; out moves
// past what it wrote. The LF-ended lines of a route written on Linux go through here, so that
// they cost no more than a copy of each byte.
const char* copy_lines(const char* from, const char* end, char*& out, bool watching = true);

}  // namespace trackdice
