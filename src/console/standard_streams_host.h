// The host's half of standard_streams, one file per host (standard_streams_posix.cc,
// standard_streams_windows.cc), and what the shared half gives it.
#pragma once

#include <string_view>

#include "base/result.h"

namespace trackdice {

// Host: writes all of bytes to standard output (descriptor 1) or standard error (2).
result<> write_standard(int descriptor, std::string_view bytes);

// Host: makes the standard streams the tools' own (binary, no end by a closed pipe) before
// the shared half puts its writers in place.
void prepare_host_streams();

// Shared: flushes standard output and gives it back to the C++ runtime; fails when anything
// written to it was lost.
result<> flush_standard_output();

}  // namespace trackdice
