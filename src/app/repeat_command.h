// The command that repeats a run, for the note after it: the same seed, options and route,
// quoted so that it can be pasted into the shell it was typed in and run as it stands from
// the same folder. A seed drawn from the clock is otherwise lost.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trackdice {

enum class command_shell { posix, cmd };

// The shell a user of this host types commands into: a POSIX shell, or cmd.exe on Windows.
command_shell host_shell();

// text as one word of shell's command line: as it is when nothing in it is special there,
// otherwise quoted (single quotes for a POSIX shell, $'...' where a control byte needs an
// escape; double quotes for cmd.exe, with each % outside them escaped as ^%).
std::string shell_word(std::string_view text, command_shell shell);

// trackdice with the route named, which asks about it as a route dropped on trackdice.exe.
std::string route_command(const std::string& route, command_shell shell);

// trackdice with the seed, --add-train when it was given, and the route when one was named,
// after "--" when it begins with a dash.
std::string repeat_command(std::uint32_t seed, bool add_train,
                           const std::optional<std::string>& route, command_shell shell);

}  // namespace trackdice
