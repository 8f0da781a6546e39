// The real executable on a terminal of its own, as a user who double-clicked it meets it:
// for the Windows build, Wine gives it a console window that closes with it.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tool_runner.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace trackdice {
namespace {

// trackdice started on a pseudo-terminal in a directory, with what it has shown so far.
struct terminal_run {
  pid_t child = -1;
  int terminal = -1;
  std::string shown;
  bool ended = false;
  int status = 0;

  terminal_run(const fs::path& directory, const std::vector<std::string>& environment) {
    std::vector<std::string> words = command_words(run_options{});
    child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child != 0) return;
    if (chdir(directory.c_str()) != 0) _exit(126);
    setenv(kTestLanguageVariable, kTestLanguage, 1);
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }

  ~terminal_run() {
    if (!ended && child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    if (terminal >= 0) close(terminal);
  }

  // Reads what the terminal shows for a while; false once the tool has ended.
  bool watch(std::chrono::milliseconds time) {
    auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) {
      pollfd ready{terminal, POLLIN, 0};
      if (poll(&ready, 1, 10) > 0) {
        char bytes[4096];
        ssize_t got = read(terminal, bytes, sizeof bytes);
        if (got > 0) shown.append(bytes, static_cast<std::size_t>(got));
      }
      if (!ended && waitpid(child, &status, WNOHANG) == child) ended = true;
      if (ended) return false;
    }
    return true;
  }

  bool wait_for(const std::string& text) {
    auto until = std::chrono::steady_clock::now() + 60s;
    while (shown.find(text) == std::string::npos && std::chrono::steady_clock::now() < until) {
      if (!watch(20ms)) return shown.find(text) != std::string::npos;
    }
    return shown.find(text) != std::string::npos;
  }

  // Types keys once the prompt is shown. Wine takes the terminal out of line mode a
  // moment after the prompt; a key typed before that would not end the line.
  void answer(const std::string& prompt, const std::string& keys) {
    ASSERT_TRUE(wait_for(prompt)) << shown;
    watch(300ms);
    ASSERT_EQ(write(terminal, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
};

void lay_out_route(const fs::path& dir, const std::string& name) {
  write_file(dir / "filelist.txt", name + "\r\n");
  write_file(dir / name, "[Train]\r\nVelocity=40\r\n");
}

TEST(TerminalEndToEnd, AWindowOfItsOwnWaitsForANewEnter) {
  if (!tool_is_windows_build()) GTEST_SKIP() << "only a Windows console closes with the tool";
  scratch_directory dir;
  lay_out_route(dir.path, "line.rw");
  terminal_run run(dir.path, {});
  for (const char* prompt : {"RETURN:", "Train type:", "Acceleration:", "Proximity:"}) {
    run.answer(prompt, "1\r");
  }
  ASSERT_TRUE(run.wait_for("Press Enter to close this window.")) << run.shown;
  // The Enter after the last answer was read with it: it does not close the window.
  EXPECT_TRUE(run.watch(1500ms)) << "the window closed unasked: " << run.shown;
  EXPECT_NE(run.shown.find("File complete"), std::string::npos);
  run.answer("Press Enter to close this window.", "\r");
  EXPECT_FALSE(run.watch(30s)) << "Enter did not close the window";
  EXPECT_TRUE(run.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
}

TEST(TerminalEndToEnd, NotesShowJapaneseNamesAsTheDialogueDoes) {
  if (!tool_is_windows_build()) GTEST_SKIP() << "the console writer is Windows'";
  scratch_directory dir;
  const std::string name = "\xE5\x8C\x97\xE7\xB7\x9A.rw";  // 北線.rw
  lay_out_route(dir.path, name);
  terminal_run run(dir.path, {"LANG=ja_JP.UTF-8", "LC_ALL=ja_JP.UTF-8"});
  for (const char* prompt : {"RETURN:", "Train type:", "Acceleration:", "Proximity:"}) {
    run.answer(prompt, "1\r");
  }
  ASSERT_TRUE(run.wait_for("Press Enter to close this window.")) << run.shown;
  run.answer("Press Enter to close this window.", "\r");
  run.watch(30s);
  // The menu line (standard output) and the note (standard error) name it alike.
  EXPECT_NE(run.shown.find("1 " + name), std::string::npos) << run.shown;
  EXPECT_NE(run.shown.find("note: \"" + name + "\" runs no train"), std::string::npos) << run.shown;
}

}  // namespace
}  // namespace trackdice
