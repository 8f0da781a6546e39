#include "console/console_lines.h"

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

void write_prompt(std::ostream& out, std::string_view text) {
  out << text;
}

}  // namespace trackdice
