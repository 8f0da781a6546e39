#include "console/console_lines.h"

#include <cstdio>

#include "io/text_lines.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace trackdice {

void write_line(std::ostream& out, std::string_view text) {
  out << text << kLineEnd;
  out.flush();
}

void write_blank_line(std::ostream& out) {
  write_line(out, "");
}

void write_prompt(std::ostream& out, std::string_view text) {
  out << text;
}

void set_binary_console() {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

}  // namespace trackdice
