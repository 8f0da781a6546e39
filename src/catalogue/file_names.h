// The files a route directory holds for trackdice.
#pragma once

namespace trackdice {

// The list of route files, written by routescan or by hand, read by trackdice.
inline constexpr const char* kRouteListFile = "filelist.txt";

// trackdice's output, which the user loads in the simulator as the route.
inline constexpr const char* kRwOutputFile = "random.rw";

// The output for a CSV route: the simulator picks its parser by the extension.
inline constexpr const char* kCsvOutputFile = "random.csv";

}  // namespace trackdice
