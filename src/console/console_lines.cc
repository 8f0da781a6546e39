/*
 * Writes console lines with the shared CR LF end, or the host's own, flushing each line at once;
 * prompts stay unflushed.
 */
#include "console/console_lines.h"

#include "console/shown_text.h"

#include "io/text_lines.h"

namespace trackdice {

void write_line(std::ostream& out, std::string_view text) {
  out << text << kLineEnd;
  out.flush();
}

void write_blank_line(std::ostream& out) {
  write_line(out, "");
}

void write_host_line(std::ostream& out, std::string_view text) {
  out << text << kHostLineEnd;
  out.flush();
}

// No flush here; ask_number flushes out before it reads an answer.
void write_prompt(std::ostream& out, std::string_view text) {
  out << text;
}

void write_notes(std::ostream& out, const std::vector<std::string>& notes) {
  for (const std::string& note : notes) write_line(out, shown_text(note));
}

}  // namespace trackdice
