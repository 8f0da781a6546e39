// Runs the real trackdice and routescan executables in a directory, as a user would, and
// collects what they printed, their exit status and their peak memory.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testing/scratch_directory.h"

namespace trackdice {

struct tool_run {
  int exit_status = -1;  // -1 when it did not exit on its own
  int signal = 0;        // the signal that ended it, if one did
  bool timed_out = false;
  std::string output;  // standard output, byte for byte
  std::string errors;  // standard error
  long peak_memory_kib = 0;
};

enum class tool { trackdice, routescan };

struct run_options {
  tool program = tool::trackdice;
  std::string input;         // standard input
  bool close_input = false;  // start with standard input closed instead
  // Keep standard input open after the input, as a user at the keyboard does, so that the
  // tool waits for more rather than seeing the end of it.
  bool keep_input_open = false;
  std::string output_path;  // where standard output goes, such as /dev/full; empty: kept
  // Standard output a pipe whose reader has closed it, as a pager's that was quit.
  bool output_pipe_closed = false;
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> environment;  // set for the tool alone
  std::vector<int> ignored_signals;  // ignored when the tool starts, as nohup does
  // Where the tool stops itself for the test, such as "write 2" or "rename 1" (the calls
  // tests/disk_calls.cc knows): wait_for_hold sees it stopped there.
  std::string hold_at;
  int timeout_seconds = 120;
};

// Set in a tool's environment before the test's own settings: the tools speak English in
// the tests, whatever language the shell that runs them speaks. A test of another language
// sets it empty, which leaves the choice to the system's variables (LANG and the rest).
inline constexpr const char* kTestLanguageVariable = "TRACKDICE_LANG";
inline constexpr const char* kTestLanguage = "en";

// A tool started and not yet waited for.
struct started_tool {
  scratch_directory io;  // standard output and error, and the input when it is a file
  std::filesystem::path output_file;
  bool output_kept = true;  // false when it went elsewhere, such as /dev/full
  pid_t child = -1;
  int input_pipe = -1;  // the parent's end, while standard input is kept open
  std::chrono::steady_clock::time_point deadline;
  bool ended = false;  // waited for already
  int status = 0;
  rusage usage{};
};

// Starts the executable in directory: the one TRACKDICE_TOOL or TRACKDICE_ROUTESCAN names, or
// else the one built beside the tests, through TRACKDICE_LAUNCHER when it is set (wine, for the
// Windows build).
std::unique_ptr<started_tool> start_tool(const std::filesystem::path& directory,
                                         const run_options& options);

// The launcher's words, the executable's absolute path and the arguments, as start_tool runs
// them.
std::vector<std::string> command_words(const run_options& options);

// Waits until standard output holds text (true), or the tool has ended or the time is up.
bool wait_for_output(started_tool& started, const std::string& text,
                     std::chrono::milliseconds within = std::chrono::seconds(60));

// Sends a signal to the tool.
void send_signal(started_tool& started, int signal_number);

// Waits until the tool has stopped itself where run_options::hold_at says (true), or has
// ended or the time is up.
bool wait_for_hold(started_tool& started,
                   std::chrono::milliseconds within = std::chrono::seconds(60));

// Lets a tool stopped at its hold go on, with whatever signals were sent to it meanwhile.
void resume(started_tool& started);

// Waits for the tool to end (killing it at its timeout) and collects what it left.
tool_run finish_tool(std::unique_ptr<started_tool> started);

// How far a file's replacement has gone at a moment a tool can be held at.
enum class copy_stage {
  nothing_copied,  // the unfinished file is there, empty
  part_copied,     // some of the new content is in the unfinished file
  all_copied,      // all of it, but not yet in place
  in_place,        // the new file has taken the old one's place
};

struct copy_moment {
  const char* hold_at;  // for run_options::hold_at
  copy_stage stage;
  // Whether the Windows build can be held there: Wine writes and flushes from the tool's
  // own process, but wineserver renames, and NTFS journals the rename itself, so that no
  // directory is flushed.
  bool windows;
};

// The moments of a replacement, in their order.
inline const std::vector<copy_moment> kCopyMoments = {
    {"write 1", copy_stage::nothing_copied, true},       // the unfinished file made
    {"write 2", copy_stage::part_copied, true},          // the first block written
    {"flush 1", copy_stage::all_copied, true},           // every block written
    {"rename 1", copy_stage::all_copied, false},         // on disk
    {"directory flush 1", copy_stage::in_place, false},  // renamed
};

// Starts the tool, waits until it holds at options.hold_at, sends it signal_number there,
// lets it go on and collects what it left.
tool_run run_signalled_at_hold(const std::filesystem::path& directory, const run_options& options,
                               int signal_number);

// start_tool and finish_tool in one.
tool_run run_tool(const std::filesystem::path& directory, const run_options& options);

// True when the tool runs without a launcher, so that its memory and signals are its own.
bool tool_runs_natively();

// True for the Windows executables, which know nothing of Linux devices.
bool tool_is_windows_build();

// True when a library preloaded into the tool sees its calls to the C library: those of the
// Linux build run natively, and those Wine makes for the Windows build; not under
// AddressSanitizer, whose library must be loaded first, nor under valgrind.
bool preloads_reach_the_tool();

// text with each CR LF made the line end of what the tool under test writes to standard
// error and in its help: LF from the Linux build, CR LF from the Windows one.
std::string host_lines(const std::string& text);

// The unfinished files of runs that did not complete in dir: none may be left behind.
std::vector<std::string> unfinished_files(const std::filesystem::path& dir);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace trackdice
