// What the tool writes to the console: message lines, each flushed at once so that it is
// seen before the tool waits or ends, and prompts, which have no line end and are flushed
// when the answer is read. Every line end is CR LF, on every host.
#pragma once

#include <ostream>
#include <string_view>

namespace trackdice {

void write_line(std::ostream& out, std::string_view text);
void write_blank_line(std::ostream& out);
void write_prompt(std::ostream& out, std::string_view text);

}  // namespace trackdice
