// The run, front to back: route menu, choice, the three questions, the rewrite.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

#include "console/run_end.h"

namespace trackdice {

// Runs the dialogue in the current directory with the generator seeded by seed: the
// dialogue on in and out, the notes after it on notes.
run_end run_dialogue(std::istream& in, std::ostream& out, std::ostream& notes, std::uint32_t seed);

}  // namespace trackdice
