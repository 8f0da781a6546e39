// The errors the system's calls give, as the tools report them.
#pragma once

#include <system_error>

namespace trackdice {

// An error of std::filesystem as the tools report it: an errno value where it has one, so
// that its text is the C library's (on Windows it may come as the system's own code); any
// other as it is, the system's own code with its own text.
std::error_code reported_error(const std::error_code& error);

}  // namespace trackdice
