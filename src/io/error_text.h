// What the user is told of a failure.
#pragma once

#include <string>

namespace trackdice {

// Not an errno value: a route or list that is a device, a pipe or a socket, from which a
// read could block or never end.
inline constexpr int kNotARegularFile = -1;

// Not errno values either: text that breaks the rules of the UTF-16 its mark declares.
inline constexpr int kLoneSurrogate = -2;
inline constexpr int kOddByteCount = -3;

// Not an errno value either: Windows refuses a file that another program holds open.
inline constexpr int kFileInUse = -4;

// The system's text for an errno value, or ours for the values above.
std::string error_text(int error);

}  // namespace trackdice
