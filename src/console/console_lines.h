// What the tool writes to the console: message lines, each flushed at once so that it is
// seen before the tool waits or ends, and prompts, which have no line end and are flushed
// when the answer is read. Every line end is CR LF, on every host; standard error's writer
// makes it the host's own (standard_streams.h).
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "io/host.h"

namespace trackdice {

// The line end of the host's own text files: for what scripts read, such as the help.
inline constexpr std::string_view kHostLineEnd = kWindowsHost ? "\r\n" : "\n";

void write_line(std::ostream& out, std::string_view text);
void write_blank_line(std::ostream& out);
// A line ended as the host ends lines.
void write_host_line(std::ostream& out, std::string_view text);
void write_prompt(std::ostream& out, std::string_view text);
// Notes, a line each, shown as shown_text shows them: every run's notes are printed so.
void write_notes(std::ostream& out, const std::vector<std::string>& notes);

}  // namespace trackdice
