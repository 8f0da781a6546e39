// Standard input and output as the tools use them, the same on every host.
#pragma once

#include "io/io_result.h"

namespace trackdice {

// Binary mode where the C runtime would otherwise turn LF into CR LF (Windows), so that
// line ends are the tool's own, CR LF on standard output and standard error alike; and a closed
// pipe makes a write fail rather than end the process, so that the failure is seen and reported.
void prepare_standard_streams();

// Flushes standard output; fails when anything written to it was lost. Called once, last.
io_result<> finish_standard_output();

}  // namespace trackdice
