// Answers as people type them, and the command the seed note gives, run again as a user
// would paste it: the real tools in temporary directories.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/expected_dialogue.h"
#include "tool_runner.h"

namespace fs = std::filesystem;

// A namespace of its own: the tests are compiled several files at a time.
namespace trackdice::answers {
namespace {

const std::string kRoute = "[Train]\r\nVelocity=60\r\nAcceleration=0.8\r\nInterval=300\r\n";

// Full-width digits as a Japanese input method gives them: in UTF-8, and in code page 932.
std::string full_width_utf8(char digit) {
  return std::string("\xEF\xBC") + static_cast<char>(0x90 + (digit - '0'));
}
std::string full_width_cp932(char digit) {
  return std::string("\x82") + static_cast<char>(0x4F + (digit - '0'));
}

std::string typed_with(const std::string& answers, std::string (*digit)(char)) {
  std::string typed;
  for (char c : answers) typed += c >= '0' && c <= '9' ? digit(c) : std::string(1, c);
  return typed;
}

TEST(AnswersEndToEnd, FullWidthDigitsCountAsTheDigitsTheyShow) {
  struct row {
    const char* name;
    std::string (*digit)(char);
    bool japanese_windows;  // CP932 bytes are the console's only there
  };
  const std::vector<row> rows = {
      {"UTF-8", full_width_utf8, false},
      {"code page 932", full_width_cp932, true},
  };
  const std::string answers = "1 2 3 4\n";
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<std::pair<std::string, std::string>> environment;
    if (r.japanese_windows) {
      if (!tool_is_windows_build()) continue;
      if (std::setlocale(LC_CTYPE, "ja_JP.UTF-8") == nullptr) {
        GTEST_SKIP() << "no ja_JP.UTF-8 locale here, so Wine cannot be started with the "
                        "Japanese code page";
      }
      std::setlocale(LC_CTYPE, "C");
      environment = {{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "ja_JP.UTF-8"}};
    }
    std::vector<std::string> written;
    for (const std::string& input : {answers, typed_with(answers, r.digit)}) {
      scratch_directory dir;
      write_file(dir.path / "filelist.txt", "line.rw\r\n");
      write_file(dir.path / "line.rw", kRoute);
      run_options options;
      options.arguments = {"--seed", "5"};
      options.input = input;
      options.environment = environment;
      tool_run run = run_tool(dir.path, options);
      EXPECT_EQ(run.exit_status, 0) << run.output;
      EXPECT_EQ(run.output, menu_text({"line.rw"}) + kRoutePrompt + kQuestions + kCompletion);
      written.push_back(read_file(dir.path / "random.rw"));
    }
    EXPECT_EQ(written[0], written[1]);
  }
}

// The command the seed note ends with.
std::string repeat_command_of(const std::string& errors) {
  const std::string lead = "this command repeats it: ";
  std::size_t start = errors.rfind(lead);
  if (start == std::string::npos) return "";
  start += lead.size();
  std::size_t end = errors.find_first_of("\r\n", start);
  return errors.substr(start, end - start);
}

std::string single_quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A Linux path as Wine names it.
std::string windows_path(const fs::path& path) {
  std::string name = "Z:" + path.string();
  std::ranges::replace(name, '/', '\\');
  return name;
}

// Runs command in dir as a user types it, trackdice being the executable under test: with
// bash, or for the Windows build with cmd.exe under Wine (from a batch file, whose
// expansion of % differs from the prompt's: no name here holds one); its exit status.
int run_in_shell(const fs::path& dir, const std::string& command, const std::string& input) {
  scratch_directory io;
  std::vector<std::string> words = command_words(run_options{});
  write_file(io.path / "input", input);
  std::string shell;
  if (tool_is_windows_build()) {
    write_file(io.path / "repeat.cmd", "@" + command + "\r\n");
    shell = "WINEPATH=" + single_quoted(windows_path(fs::path(words.back()).parent_path())) + " " +
            words.front() + " cmd /c " + single_quoted(windows_path(io.path / "repeat.cmd"));
  } else {
    std::string tool;
    for (const std::string& word : words) tool += single_quoted(word) + " ";
    write_file(io.path / "repeat.sh", "trackdice() { " + tool + "\"$@\"; }\n" + command + "\n");
    shell = "bash " + single_quoted((io.path / "repeat.sh").string());
  }
  std::string line = "cd " + single_quoted(dir.string()) + " && " + shell + " < " +
                     single_quoted((io.path / "input").string()) + " > /dev/null 2>&1";
  int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AnswersEndToEnd, TheSeedNotesCommandRunAgainWritesTheSameFile) {
  struct row {
    const char* name;
    std::string folder;  // the route's, below the root; the tool runs in "here"
    std::string file;
    std::vector<std::string> options;
    bool named;  // the route is named after the options; otherwise chosen from the list
    std::string input;
    const char* output;
    bool linux_only = false;  // Windows allows no control character in a name
  };
  const std::string no_train = "[Railway]\r\n0,Rail(1)\r\n";
  const std::vector<row> rows = {
      {"the list's path", "here", "line.rw", {}, false, "1 2 3 4\n", "random.rw"},
      {"the list's path with --add-train",
       "here",
       "line.rw",
       {"--add-train"},
       false,
       "1 2 3 4\n",
       "random.rw"},
      {"a route with --add-train",
       "my routes & more",
       "it's $1.rw",
       {"--add-train"},
       true,
       "2 3 4\n",
       "random.rw"},
      {"a CSV route beginning with a dash",
       "here",
       "-east.csv",
       {"--"},
       true,
       "1 1 1\n",
       "random.csv"},
      {"a name with an escape byte",
       "lines",
       "a\x1B[1m.rw",
       {},
       true,
       "2 1 4 2\n",
       "random.rw",
       true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.linux_only && tool_is_windows_build()) continue;
    scratch_directory root;
    const fs::path here = root.path / "here";
    const fs::path folder = root.path / r.folder;
    fs::create_directories(here);
    fs::create_directories(folder);
    write_file(here / "filelist.txt", "line.rw\r\n");
    write_file(here / "line.rw", no_train);
    write_file(folder / r.file,
               r.file.ends_with(".csv") ? "With Train\r\n.Interval 120\r\n" : no_train);
    run_options options;
    options.arguments = r.options;
    if (r.named) {
      options.arguments.push_back(r.folder == "here" ? r.file : "../" + r.folder + "/" + r.file);
    }
    options.input = r.input;
    tool_run first = run_tool(here, options);  // seeded from the clock
    ASSERT_EQ(first.exit_status, 0) << first.output << first.errors;
    const std::string written = read_file(folder / r.output);
    fs::remove(folder / r.output);
    std::string command = repeat_command_of(first.errors);
    EXPECT_EQ(run_in_shell(here, command, r.input), 0) << command;
    EXPECT_EQ(read_file(folder / r.output), written) << command;
  }
}

}  // namespace
}  // namespace trackdice::answers
