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
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> environment;  // set for the tool alone
  std::vector<int> ignored_signals;  // ignored when the tool starts, as nohup does
  int timeout_seconds = 120;
};

// A fresh directory that is removed with everything in it when this goes out of scope.
struct scratch_directory {
  scratch_directory();
  ~scratch_directory();
  scratch_directory(const scratch_directory&) = delete;
  scratch_directory& operator=(const scratch_directory&) = delete;
  std::filesystem::path path;
};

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

// Waits for the tool to end (killing it at its timeout) and collects what it left.
tool_run finish_tool(std::unique_ptr<started_tool> started);

// start_tool and finish_tool in one.
tool_run run_tool(const std::filesystem::path& directory, const run_options& options);

// True when the tool runs without a launcher, so that its memory and signals are its own.
bool tool_runs_natively();

// True for the Windows executables, which know nothing of Linux devices.
bool tool_is_windows_build();

// text with each CR LF made the line end of what the tool under test writes to standard
// error and in its help: LF from the Linux build, CR LF from the Windows one.
std::string host_lines(const std::string& text);

// The unfinished files of runs that did not complete in dir: none may be left behind.
std::vector<std::string> unfinished_files(const std::filesystem::path& dir);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace trackdice
