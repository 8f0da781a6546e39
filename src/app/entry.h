// The programs' entries: the only code that touches the real clock, console and directory.
#pragma once

#include "console/run_end.h"

namespace trackdice {

// The exit status of a run that ended so: 0 when the work is done or there was nothing to
// do, 1 when it was cancelled or failed, 2 when the command line was wrong.
int exit_status(run_end end);

// trackdice: options, then the dialogue on stdin and stdout, seeded from the clock unless
// --seed says otherwise.
int trackdice_main(int argc, char** argv);

// routescan: options, then the listing of the current directory or the one named.
int routescan_main(int argc, char** argv);

}  // namespace trackdice
