// The codes Windows gives by GetLastError, as the tools report them.
#pragma once

#include <system_error>

namespace trackdice {

// The errno value for a GetLastError code where one means the same, so that its text is
// the C library's; tool_error::file_in_use for the codes by which another program holds
// the file; otherwise the code itself, in a category whose text is the system's.
std::error_code error_of_system_code(unsigned long code);

}  // namespace trackdice
