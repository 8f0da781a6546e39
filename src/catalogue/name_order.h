// The order in which Windows Explorer lists file names, where the host has it.
#pragma once

#include <optional>
#include <string_view>

namespace trackdice {

// Like <=> over the names a and b (UTF-8) as Explorer compares them (StrCmpLogicalW), on
// Windows; empty elsewhere, where the caller keeps an order of its own.
std::optional<int> system_name_order(std::string_view a, std::string_view b);

}  // namespace trackdice
