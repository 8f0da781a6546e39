// What a directory holds, as the host names it.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"

namespace trackdice {

// The names of the regular files in the current directory (a link to one counts), in the
// order the system gives them.
result<std::vector<std::string>> list_regular_files();

}  // namespace trackdice
