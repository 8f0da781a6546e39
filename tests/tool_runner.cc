/*
 * Runs a tool executable as a forked child in a given directory, with its standard streams sent to
 * files in a scratch directory or to pipes, then polls it until it ends or reaches its deadline
 * and collects its output, errors, exit status and peak memory. start_tool forks and returns a
 * started_tool that holds the child's pid and, once the child is reaped, its wait status and
 * resource usage. wait_for_output, wait_for_hold, send_signal and resume act on that shared state
 * before finish_tool takes ownership of it and reaps the child. Words from the launcher variable
 * may come before the executable in the command.
 */
#include "tool_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace trackdice {

namespace {

// Falls back to otherwise both when the variable is unset and when it is set empty, so an empty
// setting counts as unset.
std::string from_environment(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

// The executables built beside this test program, unless the environment names others.
std::string program_path(tool program) {
  const char* name = program == tool::trackdice ? "trackdice" : "routescan";
  std::error_code error;
  // If /proc/self/exe cannot be read, the path is empty and beside becomes the bare program name.
  fs::path beside = fs::read_symlink("/proc/self/exe", error).parent_path() / name;
  return from_environment(program == tool::trackdice ? "TRACKDICE_TOOL" : "TRACKDICE_ROUTESCAN",
                          beside.string());
}

std::string launcher() {
  return from_environment("TRACKDICE_LAUNCHER", "");
}

// Runs only in the forked child and never returns: any failure before exec ends it with 126, and a
// failed exec with 127. _exit keeps the parent's stdio buffers and atexit handlers from running a
// second time.
[[noreturn]] void start_child(const fs::path& directory, const fs::path& input_file, int input_pipe,
                              int output_pipe, const fs::path& output_file,
                              const fs::path& error_file, const run_options& options,
                              std::vector<std::string> words) {
  if (chdir(directory.c_str()) != 0) _exit(126);
  if (options.close_input) {
    close(0);
  } else {
    // When keep_input_open is set this is the pipe's read end; otherwise it is the input file that
    // start_tool wrote.
    int input = input_pipe >= 0 ? input_pipe : open(input_file.c_str(), O_RDONLY);
    if (input < 0 || dup2(input, 0) < 0) _exit(126);
    close(input);
  }
  int output = output_pipe >= 0 ? output_pipe
                                : open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int errors = open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (output < 0 || dup2(output, 1) < 0 || errors < 0 || dup2(errors, 2) < 0) _exit(126);
  close(output);
  close(errors);
  // Set before options.environment, so a test that gives the same variable, even empty, overrides
  // it.
  setenv(kTestLanguageVariable, kTestLanguage, 1);
  for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
  // Signals set to SIG_IGN stay ignored across execvp, so the tool starts with them ignored.
  for (int signal_number : options.ignored_signals) signal(signal_number, SIG_IGN);
  std::vector<char*> argv;
  // words is taken by value, so these buffers stay alive and writable for argv until exec.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// True once the child has ended; waits no longer than that.
bool child_ended(started_tool& started) {
  if (!started.ended) {
    // With WNOHANG, wait4 returns 0 while the child runs; only a return equal to the pid reaps it,
    // and the cached flag keeps it from being waited for a second time.
    started.ended = wait4(started.child, &started.status, WNOHANG, &started.usage) == started.child;
  }
  return started.ended;
}

}  // namespace

// The launcher's words, the executable and the arguments. A relative path in the environment
// is taken from the directory the tests run in, before the tool moves into its own.
std::vector<std::string> command_words(const run_options& options) {
  std::vector<std::string> words;
  std::istringstream launcher_words(launcher());  // such as "valgrind --error-exitcode=99"
  // The launcher variable is split on whitespace, so "valgrind --error-exitcode=99" gives two
  // words ahead of the program.
  for (std::string word; launcher_words >> word;) words.push_back(word);
  std::error_code error;
  // Resolved against the tests' working directory here in the parent, before the child changes
  // into its own directory.
  fs::path program = fs::absolute(program_path(options.program), error);
  words.push_back(program.string());
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  return words;
}

std::unique_ptr<started_tool> start_tool(const fs::path& directory, const run_options& options) {
  auto started = std::make_unique<started_tool>();
  const fs::path input_file = started->io.path / "stdin";
  // Output is read back only when it goes to the scratch file, not to output_path or a closed
  // pipe.
  started->output_kept = options.output_path.empty() && !options.output_pipe_closed;
  started->output_file =
      started->output_kept ? started->io.path / "stdout" : fs::path(options.output_path);
  write_file(input_file, options.input);
  int pipe_ends[2] = {-1, -1};
  // If a pipe cannot be made, this returns with child still -1, and finish_tool then gives a
  // default tool_run.
  if (options.keep_input_open && pipe(pipe_ends) != 0) return started;
  int output_ends[2] = {-1, -1};
  if (options.output_pipe_closed) {
    if (pipe(output_ends) != 0) return started;
    // With no reader left, the tool's writes to this pipe fail with EPIPE or raise SIGPIPE.
    close(output_ends[0]);  // no reader, before the tool writes a byte
  }

  started->deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  std::vector<std::string> words = command_words(options);
  run_options child_options = options;
  if (!options.hold_at.empty()) {
    // A held run works through a preloaded library supplied by the build, which reads from
    // TRACKDICE_HOLD_AT where to stop.
    child_options.environment.push_back({"LD_PRELOAD", TRACKDICE_DISK_CALLS_LIBRARY});
    child_options.environment.push_back({"TRACKDICE_HOLD_AT", options.hold_at});
    // A held run is about the order of things, not about the disk: its flushes return at
    // once, still in their place among the other calls.
    child_options.environment.push_back({"TRACKDICE_SYNC_SKIPPED", "1"});
  }
  started->child = fork();
  if (started->child == 0) {
    // The child drops its copy of the write end, so the only writer left is the parent.
    if (pipe_ends[1] >= 0) close(pipe_ends[1]);
    start_child(directory, input_file, pipe_ends[0], output_ends[1], started->output_file,
                started->io.path / "stderr", child_options, std::move(words));
  }
  // The parent closes its copy of the output write end, leaving the child as the pipe's only
  // writer.
  if (output_ends[1] >= 0) close(output_ends[1]);
  if (pipe_ends[0] >= 0) {
    close(pipe_ends[0]);
    started->input_pipe = pipe_ends[1];
    // The whole input at once: answers are short, far below what a pipe holds.
    if (write(started->input_pipe, options.input.data(), options.input.size()) < 0) {
      close(started->input_pipe);
      started->input_pipe = -1;
    }
  }
  return started;
}

bool wait_for_output(started_tool& started, const std::string& text,
                     std::chrono::milliseconds within) {
  auto until = std::chrono::steady_clock::now() + within;
  // Returns false at once when output was not kept, since there is no file to search; otherwise it
  // reads the whole file again every 2 ms.
  while (started.output_kept && std::chrono::steady_clock::now() < until) {
    if (read_file(started.output_file).find(text) != std::string::npos) return true;
    if (child_ended(started)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

void send_signal(started_tool& started, int signal_number) {
  // Only a child that has not yet been reaped is signalled, so a pid the system could reuse is
  // never targeted.
  if (started.child > 0 && !child_ended(started)) kill(started.child, signal_number);
}

bool wait_for_hold(started_tool& started, std::chrono::milliseconds within) {
  auto until = std::chrono::steady_clock::now() + within;
  while (started.child > 0 && !started.ended && std::chrono::steady_clock::now() < until) {
    int status = 0;
    rusage usage{};
    // WUNTRACED also reports a stop, which is the hold; any other state change is an end, and it
    // is recorded as child_ended would record it.
    if (wait4(started.child, &status, WNOHANG | WUNTRACED, &usage) == started.child) {
      if (WIFSTOPPED(status)) return true;
      started.ended = true;
      started.status = status;
      started.usage = usage;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

void resume(started_tool& started) {
  if (started.child > 0 && !started.ended) kill(started.child, SIGCONT);
}

tool_run finish_tool(std::unique_ptr<started_tool> started) {
  tool_run run;
  if (started->child < 0) return run;
  // Polls every 2 ms; past the deadline the child is killed, and a blocking wait4 reaps it and
  // fills in its usage.
  while (!child_ended(*started)) {
    if (std::chrono::steady_clock::now() > started->deadline) {
      run.timed_out = true;
      kill(started->child, SIGKILL);
      wait4(started->child, &started->status, 0, &started->usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (started->input_pipe >= 0) close(started->input_pipe);
  // After a timeout, exit_status stays -1 and signal stays 0, even though SIGKILL ended the child.
  if (!run.timed_out && WIFEXITED(started->status)) run.exit_status = WEXITSTATUS(started->status);
  if (!run.timed_out && WIFSIGNALED(started->status)) run.signal = WTERMSIG(started->status);
  // On Linux, ru_maxrss is given in kilobytes.
  run.peak_memory_kib = started->usage.ru_maxrss;
  if (started->output_kept) run.output = read_file(started->output_file);
  run.errors = read_file(started->io.path / "stderr");
  return run;
}

tool_run run_signalled_at_hold(const fs::path& directory, const run_options& options,
                               int signal_number) {
  std::unique_ptr<started_tool> started = start_tool(directory, options);
  bool held = wait_for_hold(*started);
  EXPECT_TRUE(held) << "the tool never came to " << options.hold_at;
  if (held) send_signal(*started, signal_number);
  // Resumes even when no hold was seen, so that finish_tool does not wait on a child that is still
  // stopped.
  resume(*started);
  return finish_tool(std::move(started));
}

tool_run run_tool(const fs::path& directory, const run_options& options) {
  return finish_tool(start_tool(directory, options));
}

bool tool_runs_natively() {
  return launcher().empty();
}

bool tool_is_windows_build() {
  return program_path(tool::trackdice).ends_with(".exe");
}

bool preloads_reach_the_tool() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#else
  // Only a launcher that is exactly the word "wine" counts; any other launcher, such as valgrind,
  // does not.
  return tool_runs_natively() || (tool_is_windows_build() && launcher() == "wine");
#endif
}

std::string host_lines(const std::string& text) {
  if (tool_is_windows_build()) return text;
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each CR that comes right before an LF is dropped and the LF kept, so "a\r\nb" becomes
    // "a\nb", while a lone CR stays.
    if (text.compare(i, 2, "\r\n") != 0) lines += text[i];
  }
  return lines;
}

std::vector<std::string> unfinished_files(const fs::path& dir) {
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with("trackdice-unfinished-")) found.push_back(name);
  }
  return found;
}

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  // A file that cannot be opened gives an empty string.
  bytes << file.rdbuf();
  return bytes.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace trackdice
