/*
 * Writes a stopped run's lines to standard output and its error, after the tool's name, to
 * standard error, then returns how the run ended.
 */
#include "console/run_end.h"

#include "console/console_lines.h"

namespace trackdice {

run_end tell_stop(const run_stop& stopped, std::string_view tool, std::ostream& out,
                  std::ostream& errors) {
  for (const std::string& line : stopped.said) write_line(out, line);
  if (!stopped.error.empty()) write_line(errors, std::string(tool) + ": " + stopped.error);
  return stopped.end;
}

}  // namespace trackdice
