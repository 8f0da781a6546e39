// routescan: writes filelist.txt for trackdice from the route files in a directory.
#pragma once

#include <ostream>

#include "console/run_end.h"

namespace trackdice {

// Scans the current directory, writes filelist.txt and reports on out; failures go to
// errors.
run_end run_routescan(std::ostream& out, std::ostream& errors);

}  // namespace trackdice
