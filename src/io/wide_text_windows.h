// Text for the wide (UTF-16) Windows API, which every Windows file of the tools goes
// through for names, the command line and the console.
#pragma once

#include <string>
#include <string_view>

namespace trackdice {

// UTF-16 from text in UTF-8, or in the ANSI code page where it is not UTF-8.
std::wstring wide_text(std::string_view text);

// UTF-8 from UTF-16.
std::string utf8_text(std::wstring_view text);

}  // namespace trackdice
