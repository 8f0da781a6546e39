// The programs' entries: the only code that touches the real clock, console and directory.
#pragma once

#include "console/run_end.h"

namespace trackdice {

// The exit status of a run that ended so: 0 when the work is done or there was nothing to
// do, 1 when it was cancelled or failed.
int exit_status(run_end end);

// trackdice: binary console, seed from the clock, the dialogue on stdin and stdout.
int trackdice_main();

// routescan: binary console, the current directory, stdout.
int routescan_main();

}  // namespace trackdice
