// How random.rw and filelist.txt are replaced: nothing touched before the last answer, the
// new file on disk before it takes the old one's place, links kept, and what a stopped or
// killed run leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/expected_dialogue.h"
#include "tool_runner.h"

namespace fs = std::filesystem;

namespace trackdice {
namespace {

const std::string kRoute = "[Train]\r\nVelocity=60\r\nAcceleration=0.8\r\nInterval=90\r\n";
const std::string kEarlierRandomRw = "an earlier random.rw\r\n";

// A route directory whose one route is route, and an earlier random.rw.
void lay_out(const fs::path& dir, const std::string& route = kRoute) {
  write_file(dir / "filelist.txt", "line.rw\r\n");
  write_file(dir / "line.rw", route);
  write_file(dir / "random.rw", kEarlierRandomRw);
}

// A route of about size bytes, which the tool copies in several blocks.
std::string long_route(std::size_t size) {
  std::string route = kRoute;
  const std::string line = "1100,Rail(1;2;3.5;0),Wall(1;-1;0)\r\n";
  route.reserve(size + line.size());
  while (route.size() < size) route += line;
  return route;
}

run_options seeded(const std::string& input) {
  run_options options;
  options.arguments = {"--seed", "7"};
  options.input = input;
  return options;
}

// What a whole run with seeded("1 1 1 1\n") writes from route.
std::string whole_output(const std::string& route) {
  scratch_directory dir;
  lay_out(dir.path, route);
  tool_run run = run_tool(dir.path, seeded("1 1 1 1\n"));
  EXPECT_EQ(run.exit_status, 0);
  return read_file(dir.path / "random.rw");
}

// Everything inotify saw since the watches were set, one event name a line.
std::string inotify_events(int watcher) {
  std::string seen;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t length; (length = read(watcher, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + length;) {
      auto* event = reinterpret_cast<inotify_event*>(at);
      if ((event->mask & IN_CREATE) != 0) seen += std::string("created ") + event->name + "\n";
      if ((event->mask & IN_MODIFY) != 0) seen += "random.rw modified\n";
      if ((event->mask & IN_CLOSE_WRITE) != 0) seen += "random.rw closed after writing\n";
      at += sizeof(inotify_event) + event->len;
    }
  }
  return seen;
}

TEST(ReplacementEndToEnd, ARunCancelledAtAQuestionWritesAndCreatesNothing) {
  struct row {
    const char* name;
    std::string input;
  };
  const std::vector<row> rows = {
      {"at the train type", "1\n"},
      {"at the proximity", "1 1 1\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    lay_out(dir.path);
    int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(inotify_add_watch(watcher, dir.path.c_str(), IN_CREATE), 0);
    ASSERT_GE(
        inotify_add_watch(watcher, (dir.path / "random.rw").c_str(), IN_MODIFY | IN_CLOSE_WRITE),
        0);
    tool_run run = run_tool(dir.path, seeded(r.input));
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_TRUE(run.output.ends_with(kCancelled)) << run.output;
    EXPECT_EQ(inotify_events(watcher), "");
    close(watcher);
    EXPECT_TRUE(read_file(dir.path / "random.rw") == kEarlierRandomRw);
  }
}

// The calls a run made that put a file on disk and in place, with the unfinished file's
// random part left out.
std::vector<std::string> logged_calls(const fs::path& log) {
  std::vector<std::string> calls;
  std::istringstream lines(read_file(log));
  for (std::string line; std::getline(lines, line);) {
    std::string call;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      if (word.starts_with("trackdice-unfinished-")) word = "UNFINISHED";
      call += (call.empty() ? "" : " ") + word;
    }
    calls.push_back(call);
  }
  return calls;
}

TEST(ReplacementEndToEnd, TheNewFileIsOnDiskBeforeTheRenameAndTheRenameAfterIt) {
  if (!tool_runs_natively() || !preloads_reach_the_tool()) {
    GTEST_SKIP() << "the log library loads into Linux programs only, without AddressSanitizer";
  }
  struct row {
    const char* name;
    tool program;
    std::string input;
    const char* replaced;
  };
  const std::vector<row> rows = {
      {"trackdice", tool::trackdice, "1 1 1 1\n", "random.rw"},
      {"routescan", tool::routescan, "", "filelist.txt"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir, log_dir;
    lay_out(dir.path);
    run_options options;
    options.program = r.program;
    options.input = r.input;
    options.environment = {{"LD_PRELOAD", TRACKDICE_DISK_CALLS_LIBRARY},
                           {"TRACKDICE_SYNC_LOG", (log_dir.path / "log").string()}};
    tool_run run = run_tool(dir.path, options);
    EXPECT_EQ(run.exit_status, 0) << run.output << run.errors;
    const std::vector<std::string> expected = {"fdatasync UNFINISHED",
                                               "rename UNFINISHED " + std::string(r.replaced),
                                               "fsync " + dir.path.filename().string()};
    EXPECT_EQ(logged_calls(log_dir.path / "log"), expected);
  }
}

TEST(ReplacementEndToEnd, ADanglingLinkGetsItsFileAndKeepsItsLink) {
  if (tool_is_windows_build()) GTEST_SKIP() << "Wine shows a Linux link as the file itself";
  struct row {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;  // name, target
  };
  const std::vector<row> rows = {
      {"one link", {{"random.rw", "new.rw"}}},
      {"a link to a link", {{"random.rw", "hop.rw"}, {"hop.rw", "new.rw"}}},
      {"by way of another folder", {{"random.rw", "elsewhere/../new.rw"}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    lay_out(dir.path);
    fs::remove(dir.path / "random.rw");
    fs::create_directory(dir.path / "elsewhere");
    for (const auto& [name, target] : r.links) fs::create_symlink(target, dir.path / name);
    tool_run run = run_tool(dir.path, seeded("1 1 1 1\n"));
    EXPECT_EQ(run.exit_status, 0) << run.output;
    for (const auto& [name, target] : r.links) {
      EXPECT_TRUE(fs::is_symlink(dir.path / name)) << name;
    }
    EXPECT_EQ(read_file(dir.path / "new.rw"), whole_output(kRoute));
    EXPECT_EQ(unfinished_files(dir.path), std::vector<std::string>{});
  }
}

// Stop signals sent while the tool waits at a question: it writes nothing, leaves the
// earlier output as it was, and dies of the signal. For a route from the list and for one
// named on the command line.
TEST(ReplacementEndToEnd, AStopAtAQuestionLeavesTheEarlierOutput) {
  if (!tool_runs_natively()) GTEST_SKIP() << "the launcher would take the signal";
  struct row {
    const char* name;
    int signal_number;
    std::vector<std::string> arguments;
    std::string input;
    std::string shown;  // the prompt the tool waits at when it is stopped
    const char* output;
  };
  const std::vector<row> rows = {
      {"Ctrl-C at the train type", SIGINT, {}, "1\n", "Train type:", "random.rw"},
      {"Ctrl-C at the proximity", SIGINT, {}, "1 1 1\n", "Proximity:", "random.rw"},
      {"terminated at the acceleration", SIGTERM, {}, "1 1\n", "Acceleration:", "random.rw"},
      {"hung up at the train type", SIGHUP, {}, "1\n", "Train type:", "random.rw"},
      {"Ctrl-C at a named route's question",
       SIGINT,
       {"lines/east.csv"},
       "",
       "Train ahead:",
       "lines/random.csv"},
      {"terminated at a named route's proximity",
       SIGTERM,
       {"lines/east.csv"},
       "1 1 1\n",
       "Proximity:",
       "lines/random.csv"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    lay_out(dir.path);
    fs::create_directory(dir.path / "lines");
    write_file(dir.path / "lines" / "east.csv", "Train.Velocity 40\r\n");
    write_file(dir.path / "lines" / "random.csv", kEarlierRandomRw);
    run_options options;
    options.arguments = r.arguments;
    options.input = r.input;
    options.keep_input_open = true;
    std::unique_ptr<started_tool> started = start_tool(dir.path, options);
    ASSERT_TRUE(wait_for_output(*started, r.shown));
    send_signal(*started, r.signal_number);
    tool_run run = finish_tool(std::move(started));
    EXPECT_EQ(run.signal, r.signal_number);
    EXPECT_EQ(read_file(dir.path / r.output), kEarlierRandomRw);
    EXPECT_EQ(unfinished_files(dir.path), std::vector<std::string>{});
    EXPECT_EQ(unfinished_files(dir.path / "lines"), std::vector<std::string>{});
  }
}

// The tool is held at each moment of the copy (tests/disk_calls.cc), so that every one of
// them is met, whatever the machine's speed.
TEST(ReplacementEndToEnd, AHangUpIgnoredWhenTheToolStartedStaysIgnored) {
  if (!tool_runs_natively() || !preloads_reach_the_tool()) {
    GTEST_SKIP() << "the tool is held by a library preloaded into a Linux executable";
  }
  const std::string route = long_route(4 << 20);
  const std::string expected = whole_output(route);
  for (const copy_moment& moment : kCopyMoments) {
    SCOPED_TRACE(moment.hold_at);
    scratch_directory dir;
    lay_out(dir.path, route);
    run_options options = seeded("1 1 1 1\n");
    options.ignored_signals = {SIGHUP};
    options.hold_at = moment.hold_at;
    tool_run run = run_signalled_at_hold(dir.path, options, SIGHUP);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_TRUE(run.output.ends_with(kCompletion));
    EXPECT_TRUE(read_file(dir.path / "random.rw") == expected);
    EXPECT_EQ(unfinished_files(dir.path), std::vector<std::string>{});
  }
}

// A stop before the rename leaves the earlier file, one after it the new one; neither
// leaves an unfinished file.
TEST(ReplacementEndToEnd, AStopDuringTheCopyLeavesAWholeFileAndNoUnfinishedOne) {
  if (!tool_runs_natively() || !preloads_reach_the_tool()) {
    GTEST_SKIP() << "the tool is held by a library preloaded into a Linux executable";
  }
  const std::string route = long_route(4 << 20);
  const std::string expected = whole_output(route);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    for (const copy_moment& moment : kCopyMoments) {
      SCOPED_TRACE(std::to_string(signal_number) + " at " + moment.hold_at);
      scratch_directory dir;
      lay_out(dir.path, route);
      run_options options = seeded("1 1 1 1\n");
      options.hold_at = moment.hold_at;
      tool_run run = run_signalled_at_hold(dir.path, options, signal_number);
      EXPECT_EQ(run.signal, signal_number) << run.exit_status;
      std::string written = read_file(dir.path / "random.rw");
      if (moment.stage == copy_stage::in_place) {
        EXPECT_TRUE(written == expected) << "random.rw has " << written.size() << " bytes";
      } else {
        EXPECT_TRUE(written == kEarlierRandomRw) << "random.rw has " << written.size() << " bytes";
      }
      EXPECT_EQ(unfinished_files(dir.path), std::vector<std::string>{});
    }
  }
}

// Windows removes the unfinished file itself when the process ends without keeping it, so
// not even a run killed outright leaves one.
TEST(ReplacementEndToEnd, AKilledWindowsRunLeavesNoUnfinishedFile) {
  if (!tool_is_windows_build()) GTEST_SKIP() << "Linux leaves the file of a run killed outright";
  if (!preloads_reach_the_tool()) GTEST_SKIP() << "the tool is held by a preloaded library";
  const std::string route = long_route(4 << 20);
  for (const copy_moment& moment : kCopyMoments) {
    if (!moment.windows) continue;
    SCOPED_TRACE(moment.hold_at);
    scratch_directory dir;
    lay_out(dir.path, route);
    run_options options = seeded("1 1 1 1\n");
    options.hold_at = moment.hold_at;
    tool_run run = run_signalled_at_hold(dir.path, options, SIGKILL);
    EXPECT_EQ(run.signal, SIGKILL);
    // wineserver closes the dead process's handles on its own time.
    for (int wait = 0; wait < 250 && !unfinished_files(dir.path).empty(); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(unfinished_files(dir.path), std::vector<std::string>{});
    EXPECT_TRUE(read_file(dir.path / "random.rw") == kEarlierRandomRw);
  }
}

// The note a run gives on an unfinished file no run is writing, named as the test finds it.
std::string left_file_note(const std::string& name, std::uintmax_t size) {
  return "note: \"" + name + "\" (" + std::to_string(size) + (size == 1 ? " byte" : " bytes") +
         ") was left by a run of trackdice killed before it finished; no run is writing it, so "
         "it may be deleted.\r\n";
}

// A run killed outright leaves its unfinished file on Linux (Windows removes it, but not on
// every file system: a file made by hand stands for that one). The next run in the folder
// names it, with its size, and leaves it where it is.
TEST(ReplacementEndToEnd, AnUnfinishedFileLeftByAKilledRunIsNamedByTheNextRun) {
  const std::string route = long_route(4 << 20);
  struct row {
    const char* name;
    const char* killed_at;  // the moment a run is killed at, or nullptr for a file by hand
  };
  const std::vector<row> rows = {
      {"killed as the file was made", "write 1"},
      {"killed in the middle of the copy", "write 2"},
      {"killed with everything written", "flush 1"},
      {"a file that outlived its run", nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.killed_at != nullptr && (tool_is_windows_build() || !preloads_reach_the_tool())) {
      continue;  // Windows removes it; and the kill is held by a preloaded library
    }
    scratch_directory dir;
    lay_out(dir.path, route);
    if (r.killed_at != nullptr) {
      run_options options = seeded("1 1 1 1\n");
      options.hold_at = r.killed_at;
      tool_run killed = run_signalled_at_hold(dir.path, options, SIGKILL);
      EXPECT_EQ(killed.signal, SIGKILL);
    } else {
      write_file(dir.path / "trackdice-unfinished-Ab12Cd", route.substr(0, 300000));
    }
    const std::vector<std::string> left = unfinished_files(dir.path);
    ASSERT_EQ(left.size(), 1u);
    const std::uintmax_t size = fs::file_size(dir.path / left[0]);
    tool_run next = run_tool(dir.path, seeded("1 1 1 1\n"));
    EXPECT_EQ(next.exit_status, 0) << next.output;
    EXPECT_EQ(next.errors, host_lines(left_file_note(left[0], size) +
                                      drawn_note("random.rw", 66, 10, 265) + seed_note(7)));
    EXPECT_EQ(unfinished_files(dir.path), left);
    EXPECT_EQ(fs::file_size(dir.path / left[0]), size);
  }
}

// A run held in the middle of its copy stands for one that is slow, or stopped for a while:
// a run meanwhile in the same folder neither names its unfinished file nor removes it, and
// the held run then puts it in place.
TEST(ReplacementEndToEnd, AnUnfinishedFileAnotherRunWritesIsLeftAlone) {
  if (!preloads_reach_the_tool()) GTEST_SKIP() << "the tool is held by a preloaded library";
  scratch_directory dir;
  const std::string route = long_route(4 << 20);
  lay_out(dir.path, route);
  run_options options = seeded("1 1 1 1\n");
  options.hold_at = "write 2";
  std::unique_ptr<started_tool> held = start_tool(dir.path, options);
  ASSERT_TRUE(wait_for_hold(*held));
  const std::vector<std::string> writing = unfinished_files(dir.path);
  ASSERT_EQ(writing.size(), 1u);
  run_options other;
  other.arguments = {"--seed", "8"};
  other.input = "1 1 1 1\n";
  tool_run meanwhile = run_tool(dir.path, other);
  EXPECT_EQ(meanwhile.exit_status, 0) << meanwhile.output;
  EXPECT_EQ(meanwhile.errors, host_lines(drawn_note("random.rw", 69, 9, 208) + seed_note(8)));
  EXPECT_EQ(unfinished_files(dir.path), writing);
  resume(*held);
  tool_run run = finish_tool(std::move(held));
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(read_file(dir.path / "random.rw") == whole_output(route));
  EXPECT_EQ(unfinished_files(dir.path), std::vector<std::string>{});
}

// The directory moved away during the copy: the rename finds no place to go, and says so
// rather than "Permission denied" (a Linux process keeps its directory wherever it goes).
TEST(ReplacementEndToEnd, AFailedWindowsRenameNamesItsReason) {
  if (!tool_is_windows_build()) GTEST_SKIP() << "Linux renames within the directory it moved";
  if (!preloads_reach_the_tool()) GTEST_SKIP() << "the tool is held by a preloaded library";
  scratch_directory parent;
  const fs::path dir = parent.path / "routes";
  fs::create_directory(dir);
  lay_out(dir, long_route(4 << 20));
  run_options options = seeded("1 1 1 1\n");
  options.hold_at = "write 2";
  std::unique_ptr<started_tool> started = start_tool(dir, options);
  ASSERT_TRUE(wait_for_hold(*started));
  fs::rename(dir, parent.path / "moved");
  resume(*started);
  tool_run run = finish_tool(std::move(started));
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(run.output.ends_with(
      "Output file random.rw could not be written completely: No such file or directory\r\n"))
      << run.output;
  // The unfinished file may stay: Wine removes a file marked for deletion by the name it
  // was opened with, which the move took away (Windows would have refused the move).
  EXPECT_TRUE(read_file(parent.path / "moved" / "random.rw") == kEarlierRandomRw);
}

}  // namespace
}  // namespace trackdice
