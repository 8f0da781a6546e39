// The order in which Windows Explorer lists file names, for routescan's list. The host's
// comparison is in name_order_posix.cc or name_order_windows.cc.
#pragma once

#include <string_view>

namespace trackdice {

// Like <=> over the names a and b (UTF-8) as Explorer compares them, ties left equal. On
// Windows by Explorer's own comparison (StrCmpLogicalW); elsewhere like Explorer for ASCII
// names: runs of digits by their value, letters without regard to case, every other byte
// by its value.
int explorer_compare(std::string_view a, std::string_view b);

// Whether a comes before b as Explorer lists names; names equal so go in byte order.
bool explorer_order(std::string_view a, std::string_view b);

}  // namespace trackdice
