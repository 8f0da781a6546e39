// What kind of host the build is for, where the tools follow its conventions. The build
// says which (TRACKDICE_WINDOWS_HOST, src/io/CMakeLists.txt), as it chooses the per-host
// files.
#pragma once

namespace trackdice {

inline constexpr bool kWindowsHost = TRACKDICE_WINDOWS_HOST != 0;

}  // namespace trackdice
