// What kind of host the build is for, where the tools follow its conventions.
#pragma once

namespace trackdice {

#ifdef _WIN32
inline constexpr bool kWindowsHost = true;
#else
inline constexpr bool kWindowsHost = false;
#endif

}  // namespace trackdice
