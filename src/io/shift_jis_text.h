// Shift-JIS (code page 932) text, as Japanese maps and lists write file names, and UTF-8,
// the tools' names: converted by the host (iconv's CP932, Windows' code page 932), whose
// tables are the same.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trackdice {

// UTF-8 for Shift-JIS text; empty where it is not valid Shift-JIS.
std::optional<std::string> utf8_from_shift_jis(std::string_view text);

// Shift-JIS for UTF-8 text; empty where a character has no Shift-JIS form.
std::optional<std::string> shift_jis_from_utf8(std::string_view text);

}  // namespace trackdice
