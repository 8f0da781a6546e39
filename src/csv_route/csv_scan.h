// The hot loops of the CSV rules: passing over the lines that cannot set the train ahead,
// and over the bytes of an expression that cannot end it.
#pragma once

#include <cstddef>

namespace trackdice {

// Finds, in [from, end), the first byte that the rules must look at while the lines are
// quiet (a `With` other than Train or Route is in force): an LF without a CR before it, a
// byte that begins "ith", "ain" or "out" in any case, or a '$'. Every name that matters
// holds one of those: With, Train., Route., PreTrain, directives. before is the byte in
// front of from. Returns end when there is none; bytes in the last two are only looked at
// alone, since a line that ends there is not whole.
const char* find_loud(const char* from, const char* end, char before);

// Copies the LF at `from` (one without a CR before it) to out with a CR in front, and the
// quiet lines after it that also end in an LF alone, each with its CR, as a route saved on
// Linux is made of, writing at most room bytes (room >= 2). Returns where it stopped, after
// an LF; out moves past what it wrote.
const char* copy_lf_lines(const char* from, const char* end, char*& out, std::size_t room);

// Finds, in [from, end), the first byte that ends an expression or changes the depth of
// parentheses: , ( ) LF CR. Returns end when there is none.
const char* find_structure(const char* from, const char* end);

}  // namespace trackdice
