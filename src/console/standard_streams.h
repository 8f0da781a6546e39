// Standard input and output as the tools use them, the same on every host. What the hosts
// do differently is in standard_streams_posix.cc and standard_streams_windows.cc.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace trackdice {

// Binary mode where the C runtime would otherwise turn LF into CR LF (Windows), so that
// line ends are the tool's own: CR LF on standard output, where the dialogue goes, on every
// host; on standard error the host's (LF on POSIX, for scripts). Names shown on a Windows
// console as Explorer shows them, whatever the code page, on standard output and standard
// error alike; and a closed pipe makes a write fail rather than end the process, so that
// the failure is seen and reported, or, when the pipe's reader closed it, not: the reader
// took all it wanted.
void prepare_standard_streams();

// How much of a full output buffer, pending, is written at once; the rest waits for what
// follows it: a UTF-8 character cut by the buffer's end, which a Windows console would show
// as two wrong ones (the text is converted to UTF-16 a buffer at a time), and with lf_only a
// CR that may begin a CR LF.
std::size_t flushable_length(std::string_view pending, bool lf_only);

// Ends the run's output, called once, last: in a window that closes with the tool (a
// Windows console of its own) first waits for an Enter, so that the last lines are read;
// then flushes standard output, and fails when anything written to it was lost, but to a
// pipe whose reader closed it: on every host that ends quietly.
result<> finish_standard_output();

// The program's arguments in UTF-8: on Windows from the wide command line, so that a
// directory named in any script arrives whole.
std::vector<std::string> program_arguments(int argc, char** argv);

// The encoding of the answers on standard input, as far as the reading of digits cares.
enum class input_encoding {
  utf8,   // a Linux terminal's, and a Windows console's in code page 65001
  cp932,  // a Japanese Windows console's (Shift-JIS)
  other,  // another Windows code page, whose digits are ASCII's
};

// Windows: the console's input code page, or the system's console (OEM) code page when
// there is no console. Linux terminals give UTF-8.
input_encoding standard_input_encoding();

// What tells whether the console window is the tool's own.
struct console_facts {
  unsigned attached_processes = 0;  // sharing the console; 0 when there is none
  bool input_is_console = false;
  bool output_is_console = false;
};

// True when the window closes as soon as the tool ends: the tool is alone on its console
// (started from Explorer, not from a Command Prompt or a script) and neither input nor
// output is redirected. Its last lines would vanish unread.
bool window_closes_with_tool(const console_facts& facts);

// Asks for Enter on out and waits for it, or for the end of in.
void wait_for_enter(std::istream& in, std::ostream& out);

// At the end of a run, in a window that closes with the tool (facts), drops what is left
// unread of in (the Enter after the last answer, answers typed ahead), then drop_unread_keys
// the keys not yet read from the console, and waits for a new Enter; elsewhere does nothing.
void hold_window_open(const console_facts& facts, std::istream& in, std::ostream& out,
                      void (*drop_unread_keys)());

}  // namespace trackdice
