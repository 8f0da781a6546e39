// routescan: writes filelist.txt for trackdice from the route files in a directory.
#pragma once

#include <ostream>

#include "console/run_end.h"

namespace trackdice {

// Scans the current directory, writes filelist.txt and reports on out; names it cannot
// list are told on errors. Why it stops short, when it does, is the caller's to tell.
run_step<> run_routescan(std::ostream& out, std::ostream& errors);

}  // namespace trackdice
