// The real executable, run in temporary route directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dice/generator.h"
#include "testing/expected_dialogue.h"
#include "testing/utf16_text.h"
#include "tool_runner.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace trackdice {
namespace {

// The three numbers one run draws: the speed in km/h, the acceleration in tenths (11 stands for
// 1.1) and the interval in seconds. With seed 1 and the answers 1, 1 and 1 they are 68, 11 and
// 272.
struct drawn_values {
  int speed;
  int tenths;
  int interval;
};

// Bounds passed straight to draw_in_range as its low and high. Answer 4 of each question spans the
// bounds of answers 1 to 3 together: 30 to 70 km/h for the speed, 5 to 11 tenths, 30 to 300 s.
struct answer_ranges {
  int low;
  int high;
};

// The ranges of answers 1 to 4 for each question, written out again for the test.
const answer_ranges kSpeedRanges[] = {{60, 70}, {45, 60}, {30, 45}, {30, 70}};
const answer_ranges kTenthsRanges[] = {{9, 11}, {7, 9}, {5, 7}, {5, 11}};
const answer_ranges kIntervalRanges[] = {{200, 300}, {100, 200}, {30, 100}, {30, 300}};
// The keys 5 to 11 cover every bound of kTenthsRanges, and each text has one decimal, so 10 gives
// "1.0" and never "1". at() throws std::out_of_range for any other key, so a draw outside the
// table ends the test with an exception rather than a wrong string.
const std::map<int, std::string> kAccelerationTexts = {
    {5, "0.5"}, {6, "0.6"}, {7, "0.7"}, {8, "0.8"}, {9, "0.9"}, {10, "1.0"}, {11, "1.1"}};

// Draws from one generator seeded with seed: the speed first, then the tenths, then the interval.
// Each draw advances the same generator, so the result matches the tool's file only when the order
// is the same as the tool's. The answers index the tables from 1, so each must lie in 1 to 4.
drawn_values values_for(std::uint32_t seed, int train_type, int acceleration, int proximity) {
  generator random = seeded_generator(seed);
  auto draw = [&](answer_ranges r) { return draw_in_range(random, r.low, r.high); };
  int speed = draw(kSpeedRanges[train_type - 1]);
  int tenths = draw(kTenthsRanges[acceleration - 1]);
  int interval = draw(kIntervalRanges[proximity - 1]);
  return {speed, tenths, interval};
}

// A route in the RW style with keys to replace, LF and CR LF ends, a NUL byte, a Ctrl-Z
// tail and a last line without its line end.
const std::string kSouthRoute =
    "; South line - test route\r\n"
    "[Options]\r\n"
    "UnitOfLength=1\n"
    "\r\n"
    "[Train]\r\n"
    "Velocity=45\r\n"
    "velocity=45\r\n"
    "Acceleration = 0.8\n"
    " Interval=120\r\n"
    "Interval=120, 300\r\n"
    "[Railway]\r\n"
    "Rail(1)=0\0x\r\n"s
    "0,Curve(600;0),Signal\r"
    "\n"
    "100,Sta(South;;;;1;1;;;60),Stop(1)";

// Every line of the copy ends in CR LF, the route's last line too. Only lines that begin exactly
// with a key take the drawn values: "velocity=45" and " Interval=120" stay as they are, and
// "Interval=120, 300" is replaced whole. The s suffix applies to the whole joined literal, so the
// NUL after Rail(1)=0 stays inside the string.
std::string south_rewritten(const drawn_values& v) {
  return "; South line - test route\r\n"
         "[Options]\r\n"
         "UnitOfLength=1\r\n"
         "\r\n"
         "[Train]\r\n"
         "Velocity=" +
         std::to_string(v.speed) +
         "\r\n"
         "velocity=45\r\n"
         "Acceleration=" +
         kAccelerationTexts.at(v.tenths) +
         "\r\n"
         " Interval=120\r\n"
         "Interval=" +
         std::to_string(v.interval) +
         "\r\n"
         "[Railway]\r\n"
         "Rail(1)=0\0x\r\n"s
         "0,Curve(600;0),Signal\r\n"
         "100,Sta(South;;;;1;1;;;60),Stop(1)\r\n";
}

const std::string kNorthRoute = "[Train]\r\nVelocity=60\r\nAcceleration=0.8\r\nInterval=90\r\n";
// notes.txt is listed but never offered, because kMenu holds only the two .rw names. Answer 2
// therefore picks south.rw.
const std::string kList = "north.rw\r\nnotes.txt\r\nsouth.rw\r\n";
const std::vector<std::string> kMenu = {"north.rw", "south.rw"};
// A run that leaves the output alone must leave exactly these bytes, which the tests compare
// against.
const std::string kOldOutput = "an earlier random.rw\r\n";

// A route directory with the list, two routes and an earlier random.rw.
void lay_out_routes(const fs::path& dir) {
  write_file(dir / "filelist.txt", kList);
  write_file(dir / "north.rw", kNorthRoute);
  write_file(dir / "south.rw", kSouthRoute);
  write_file(dir / "notes.txt", "not a route\r\n");
  write_file(dir / "random.rw", kOldOutput);
}

// Passes no arguments, so the tool seeds itself from the clock. Tests that use this helper check
// only what does not depend on the drawn values.
tool_run answer_with(const fs::path& dir, const std::string& input) {
  run_options options;
  options.input = input;
  return run_tool(dir, options);
}

// Seconds of the wall clock, cut to the 32 bits of the seeds that values_for takes. Read before
// and after a run, they bound the seed the tool could have used.
std::uint32_t now() {
  return static_cast<std::uint32_t>(std::time(nullptr));
}

TEST(EndToEnd, RewritesTheChosenRouteWithTheClockSeed) {
  struct row {
    const char* name;
    std::string answers;
    std::vector<std::string> arguments;
    int train_type, acceleration, proximity;
    std::string retries;  // retry lines after the route prompt
  };
  // Each answers string starts with the route choice (2 picks south.rw), followed by the three
  // answers that the row's numbers name. In "refusals first", 0 and x are each refused with a
  // retry line before 2 is taken. Then 3, 1 and 2 answer the questions.
  const std::vector<row> rows = {
      {"one answer a line", "2\r\n1\r\n2\r\n3\r\n", {}, 1, 2, 3, ""},
      {"all on one line, lf", "2 4 4 4\n", {}, 4, 4, 4, ""},
      {"refusals first", "0\nx\n2\n3\n1\n2\n", {}, 3, 1, 2, retry_line(1, 2) + retry_line(1, 2)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    lay_out_routes(dir.path);
    std::uint32_t before = now();
    run_options options;
    options.input = r.answers;
    options.arguments = r.arguments;
    tool_run run = run_tool(dir.path, options);
    std::uint32_t after = now();
    ASSERT_EQ(run.exit_status, 0);
    std::string written = read_file(dir.path / "random.rw");
    bool matched = false;
    // The run's seed lies between the two clock readings, so every seed in that span is tried. The
    // row passes if any one seed gives both the exact dialogue and the exact file. A run that
    // crosses a second boundary tries two seeds.
    for (std::uint32_t seed = before; seed <= after && !matched; ++seed) {
      drawn_values v = values_for(seed, r.train_type, r.acceleration, r.proximity);
      matched =
          run.output == menu_text(kMenu) + kRoutePrompt + r.retries + kQuestions + kCompletion &&
          written == south_rewritten(v);
    }
    EXPECT_TRUE(matched) << "stdout: " << testing::PrintToString(run.output)
                         << "\nrandom.rw: " << testing::PrintToString(written);
    // The chosen route is only read: its bytes stay as they were.
    EXPECT_EQ(read_file(dir.path / "south.rw"), kSouthRoute);
  }
}

// What a run leaves of random.rw.
enum class output_file { untouched, absent, written };

// A list of 10,000 routes, of which the 50th exists.
void list_many_routes(const fs::path& dir) {
  std::string list;
  for (int i = 1; i <= 10000; ++i) list += "r" + std::to_string(i) + ".rw\r\n";
  write_file(dir / "filelist.txt", list);
  // Only the 50th name is a file, and it is also the last name the menu offers. Choosing 50 is
  // therefore the only choice that reads a route.
  write_file(dir / "r50.rw", "Interval=5\r\n");
}

std::string many_routes_menu() {
  std::vector<std::string> names;
  for (int i = 1; i <= 50; ++i) names.push_back("r" + std::to_string(i) + ".rw");
  std::string menu = menu_text(names);
  // Inserts the notice before the last two characters of menu_text's result. 9950 is the 10,000
  // listed names less the 50 shown.
  menu.insert(menu.size() - 2,
              "Only the first 50 route files can be chosen; 9950 more were left out.\r\n");
  return menu;
}

// Whatever goes wrong, the run ends, says why, and leaves nothing half-done unsaid.
TEST(EndToEnd, FaultsEndTheRunWithAMessageAndTheRightStatus) {
  struct row {
    const char* name;
    std::function<void(const fs::path&)> arrange;  // after lay_out_routes
    std::string input;
    std::string output;
    int exit_status;
    output_file left;
    // close_input shuts the tool's standard input instead of feeding it the input text.
    // needs_linux_devices marks rows that use /dev/zero, /proc/self/mem or a FIFO.
    bool close_input = false;
    bool needs_linux_devices = false;  // and FIFOs, which Windows has not either
  };
  // What every row after the list rows shows before its fault: the menu of north.rw and south.rw,
  // then the route prompt.
  const std::string menu = menu_text(kMenu) + kRoutePrompt;
  // A thousand 2s, a number far past any menu entry or answer. It must be refused with a retry
  // line, neither read as 2 nor allowed to end the run.
  const std::string long_answer(1000, '2');
  // B.RW is no candidate because the .rw match depends on case. An unfinished last answer such as
  // "2 1 1" at the end of input still cancels the run with status 1.
  const std::vector<row> rows = {
      {"no list file", [](const fs::path& d) { fs::remove(d / "filelist.txt"); }, "1 1 1 1\n",
       kNoListFile, 0, output_file::untouched},
      {"list file is a directory",
       [](const fs::path& d) {
         fs::remove(d / "filelist.txt");
         // A directory at the list's name ends the run with status 1 and "Is a directory", while a
         // missing list ends with status 0.
         fs::create_directory(d / "filelist.txt");
       },
       "1 1 1 1\n", "List file filelist.txt cannot be read: Is a directory\r\n", 1,
       output_file::untouched},
      {"list file is a device that never ends",
       [](const fs::path& d) {
         fs::remove(d / "filelist.txt");
         // /dev/zero never reaches an end, so reading it through would never finish. The expected
         // output has no kMenuHeader, so the tool refuses it as not a regular file before the
         // header appears.
         fs::create_symlink("/dev/zero", d / "filelist.txt");
       },
       "1 1 1 1\n", "List file filelist.txt cannot be read: Not a regular file\r\n", 1,
       output_file::untouched, false, true},
      {"list file fails while it is read",
       [](const fs::path& d) {
         fs::remove(d / "filelist.txt");
         // In the tool's process this link resolves to the tool's own memory, and a read from
         // offset 0 fails with EIO. Unlike /dev/zero, it fails only after kMenuHeader is shown.
         fs::create_symlink("/proc/self/mem", d / "filelist.txt");
       },
       "1 1 1 1\n", kMenuHeader + "List file filelist.txt cannot be read: Input/output error\r\n",
       1, output_file::untouched, false, true},
      {"a list line of a mebibyte",
       [](const fs::path& d) {
         // The mebibyte-long line ends in .rw, yet the menu is still kMenu's two names. The long
         // line is left out, and answer 2 still picks south.rw.
         write_file(d / "filelist.txt", std::string(1 << 20, 'x') + ".rw\r\n" + kList);
       },
       "2 1 1 1\n", menu + kQuestions + kCompletion, 0, output_file::written},
      {"no candidates",
       [](const fs::path& d) { write_file(d / "filelist.txt", "a.txt\r\nB.RW\r\n"); }, "1\n",
       kMenuHeader + "\r\n" + kNoRoutesAdvice, 0, output_file::untouched},
      {"empty list", [](const fs::path& d) { write_file(d / "filelist.txt", ""); }, "1\n",
       kMenuHeader + "\r\n" + kNoRoutesAdvice, 0, output_file::untouched},
      {"input ends at the route prompt", nullptr, "", menu + kCancelled, 1, output_file::untouched},
      {"input closed at the route prompt", nullptr, "", menu + kCancelled, 1,
       output_file::untouched, true},
      {"input ends after refusals", nullptr, "7\n", menu + retry_line(1, 2) + kCancelled, 1,
       output_file::untouched},
      {"input ends at the train type", nullptr, "2\n", menu + kTrainTypeBlock + kCancelled, 1,
       output_file::untouched},
      {"input ends at the acceleration", nullptr, "2\n1\n",
       menu + kTrainTypeBlock + kAccelerationBlock + kCancelled, 1, output_file::untouched},
      {"input ends at the proximity", nullptr, "2 1 1", menu + kQuestions + kCancelled, 1,
       output_file::untouched},
      {"listed route missing", [](const fs::path& d) { fs::remove(d / "south.rw"); }, "2 1 1 1\n",
       menu + "Route file \"south.rw\" cannot be read: No such file or directory\r\n", 1,
       output_file::untouched},
      {"route is a directory",
       [](const fs::path& d) {
         fs::remove(d / "south.rw");
         fs::create_directory(d / "south.rw");
       },
       "2 1 1 1\n", menu + "Route file \"south.rw\" cannot be read: Is a directory\r\n", 1,
       output_file::untouched},
      {"route is a device that never ends",
       [](const fs::path& d) {
         fs::remove(d / "south.rw");
         fs::create_symlink("/dev/zero", d / "south.rw");
       },
       "2 1 1 1\n", menu + "Route file \"south.rw\" cannot be read: Not a regular file\r\n", 1,
       output_file::untouched, false, true},
      {"route is a pipe with no writer",
       [](const fs::path& d) {
         fs::remove(d / "south.rw");
         // Opening a FIFO that has no writer for reading blocks in POSIX. The expected message
         // shows the tool refuses it as not a regular file instead of waiting.
         ASSERT_EQ(mkfifo((d / "south.rw").c_str(), 0644), 0);
       },
       "2 1 1 1\n", menu + "Route file \"south.rw\" cannot be read: Not a regular file\r\n", 1,
       output_file::untouched, false, true},
      {"random.rw is read-only",
       [](const fs::path& d) { fs::permissions(d / "random.rw", fs::perms::owner_read); },
       "2 1 1 1\n", menu + "Output file random.rw cannot be written: Permission denied\r\n", 1,
       output_file::untouched},
      {"random.rw is a directory",
       [](const fs::path& d) {
         fs::remove(d / "random.rw");
         // A directory cannot be replaced by a file, and after the run it is still no regular
         // file, which output_file::absent checks.
         fs::create_directory(d / "random.rw");
       },
       "2 1 1 1\n", menu + "Output file random.rw cannot be written: Is a directory\r\n", 1,
       output_file::absent},
      {"route fails when it is read, before the questions",
       [](const fs::path& d) {
         // Opens like any file, then every read fails with an I/O error.
         fs::remove(d / "south.rw");
         fs::create_symlink("/proc/self/mem", d / "south.rw");
       },
       "2 1 1 1\n", menu + "Route file \"south.rw\" cannot be read: Input/output error\r\n", 1,
       output_file::untouched, false, true},
      {"10,000 candidates", list_many_routes, "51\n50\n1 1 1\n",
       many_routes_menu() + kRoutePrompt + retry_line(1, 50) + kQuestions + kCompletion, 0,
       output_file::written},
      {"answers of 1,000 characters", nullptr, long_answer + "\n2\n" + long_answer + " 1 1 1\n",
       menu + retry_line(1, 2) + kTrainTypeBlock + retry_line(1, 4) + kAccelerationBlock +
           kProximityBlock + kCompletion,
       0, output_file::written},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Rows that rely on Linux devices or FIFOs are skipped, not failed, for a Windows build.
    if (r.needs_linux_devices && tool_is_windows_build()) continue;
    scratch_directory dir;
    lay_out_routes(dir.path);
    // arrange runs after lay_out_routes, so it can remove or replace any file that lay_out_routes
    // wrote.
    if (r.arrange) r.arrange(dir.path);
    run_options options;
    options.input = r.input;
    options.close_input = r.close_input;
    tool_run run = run_tool(dir.path, options);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, r.exit_status);
    EXPECT_EQ(run.output, r.output);
    const fs::path output = dir.path / "random.rw";
    switch (r.left) {
      case output_file::untouched:
        EXPECT_EQ(read_file(output), kOldOutput);
        break;
      case output_file::absent:
        EXPECT_FALSE(fs::is_regular_file(output));
        break;
      case output_file::written: {
        std::string written = read_file(output);
        // With the clock seed the values vary, so a written file need only differ from the old one
        // and end in CR LF.
        EXPECT_NE(written, kOldOutput);
        EXPECT_TRUE(written.ends_with("\r\n"));
        break;
      }
    }
    // No unfinished copy may stay behind, whatever the row's outcome.
    EXPECT_EQ(unfinished_files(dir.path), std::vector<std::string>{});
  }
}

// A route of about size bytes: a [Train] block with the three keys, then plain lines.
struct big_route {
  // All three keys begin their lines, so rewritten() replaces each of them and keeps body byte for
  // byte.
  std::string head = "[Train]\r\nVelocity=40\r\nAcceleration=0.5\r\nInterval=120\r\n";
  std::string body;
  explicit big_route(std::size_t size) {
    const std::string line = "1100,Rail(1;2;3.5;0),Wall(1;-1;0)\r\n";
    // body grows until it reaches size and overshoots by less than one line, so reserving size
    // plus one line means the loop never reallocates. With 4 << 20 the body is a little over 4
    // MiB.
    body.reserve(size + line.size());
    while (body.size() < size) body += line;
  }
  std::string text() const { return head + body; }
  // What random.rw holds after a run that drew v.
  std::string rewritten(const drawn_values& v) const {
    // The tenths must lie in 5 to 11, the keys of kAccelerationTexts.
    return "[Train]\r\nVelocity=" + std::to_string(v.speed) +
           "\r\nAcceleration=" + kAccelerationTexts.at(v.tenths) +
           "\r\nInterval=" + std::to_string(v.interval) + "\r\n" + body;
  }
};

// typed is what standard input receives, the route choice first. The three numbers repeat the
// answers in typed that values_for needs: "1 4 4 3" picks route 1, then answers 4, 4 and 3.
struct answers {
  std::string typed;
  int train_type, acceleration, proximity;
};

// Only one route is listed, so choice 1 picks big.rw. The earlier random.rw lets a run that
// stopped before the rename be told apart from one that finished.
void lay_out_big_route(const fs::path& dir, const big_route& route) {
  write_file(dir / "filelist.txt", "big.rw\r\n");
  write_file(dir / "big.rw", route.text());
  write_file(dir / "random.rw", kOldOutput);
}

// A run seeded with seed and answered with a, held (tests/disk_calls.cc) at hold_at.
run_options seeded_run(std::uint32_t seed, const answers& a, const char* hold_at) {
  run_options options;
  // A fixed seed makes the finished file known in advance, so a partial copy can be checked as its
  // prefix.
  options.arguments = {"--seed", std::to_string(seed)};
  options.input = a.typed;
  options.hold_at = hold_at;
  return options;
}

// Killed at each moment of the copy: the old random.rw stays until the rename, and after it
// the new one is whole; what is left beside it is the copy so far, never more than one file.
TEST(EndToEnd, ARunKilledDuringTheCopyLeavesTheOldFileOrTheNewOneWhole) {
  if (!tool_runs_natively() || !preloads_reach_the_tool()) {
    GTEST_SKIP() << "the tool is held by a library preloaded into a Linux executable";
  }
  const big_route route(4 << 20);
  const answers a{"1 1 1 1\n", 1, 1, 1};
  // Seed 7 with the answers 1, 1 and 1 fixes the three values, so the whole text is built once for
  // every moment.
  const std::string whole =
      route.rewritten(values_for(7, a.train_type, a.acceleration, a.proximity));
  for (const copy_moment& moment : kCopyMoments) {
    SCOPED_TRACE(moment.hold_at);
    scratch_directory dir;
    lay_out_big_route(dir.path, route);
    tool_run run = run_signalled_at_hold(dir.path, seeded_run(7, a, moment.hold_at), SIGKILL);
    // The run must end by SIGKILL; ending with a status of its own would mean the hold was never
    // reached.
    EXPECT_EQ(run.signal, SIGKILL);
    std::string written = read_file(dir.path / "random.rw");
    std::vector<std::string> left = unfinished_files(dir.path);
    if (moment.stage == copy_stage::in_place) {
      // EXPECT_TRUE with a size message is used instead of EXPECT_EQ, so a failure prints a byte
      // count and not two strings of 4 MiB.
      EXPECT_TRUE(written == whole) << "random.rw has " << written.size() << " bytes";
      EXPECT_EQ(left, std::vector<std::string>{});
      continue;
    }
    EXPECT_TRUE(written == kOldOutput) << "random.rw has " << written.size() << " bytes";
    // The worst a run killed outright leaves: one unfinished file beside it.
    ASSERT_EQ(left.size(), 1u);
    std::string copied = read_file(dir.path / left[0]);
    // Whatever its length, the copy so far must be a prefix of the finished text.
    EXPECT_TRUE(whole.starts_with(copied)) << copied.size() << " bytes copied";
    switch (moment.stage) {
      case copy_stage::nothing_copied:
        EXPECT_EQ(copied.size(), 0u);
        break;
      case copy_stage::part_copied:
        EXPECT_GT(copied.size(), 0u);
        EXPECT_LT(copied.size(), whole.size());
        break;
      // Every other stage before in_place must find the copy at full length.
      default:
        EXPECT_EQ(copied.size(), whole.size());
        break;
    }
  }
}

// Both runs held in the middle of their copies at once; the one let go on last puts its
// file in place last, and random.rw is that run's, whole. Where no library can hold them
// (valgrind), they run side by side as they come, and random.rw is either's, whole.
TEST(EndToEnd, TwoRunsAtOnceLeaveOneWholeRandomRw) {
  const big_route route(4 << 20);
  const answers first{"1 1 1 1\n", 1, 1, 1};
  const answers second{"1 4 4 3\n", 4, 4, 3};
  // Each whole text comes from its own seed and answers. The first is 68 km/h, 1.1 and 272 s,
  // because seed 1 with answers 1, 1 and 1 draws those.
  const std::string first_whole = route.rewritten(values_for(1, 1, 1, 1));
  const std::string second_whole = route.rewritten(values_for(2, 4, 4, 3));
  enum class order { first_ends_last, second_ends_last, as_they_come };
  std::vector<order> orders = {order::as_they_come};
  // Holding a run needs the preload to reach the tool. Without it only the as_they_come order
  // runs, and either whole file passes.
  if (preloads_reach_the_tool()) orders = {order::first_ends_last, order::second_ends_last};
  for (order o : orders) {
    SCOPED_TRACE(static_cast<int>(o));
    scratch_directory dir;
    lay_out_big_route(dir.path, route);
    // "write 2" stops each run at its second write to its unfinished file, so both runs are
    // mid-copy at once. An empty hold_at has no space, and hold_if_asked in tests/disk_calls.cc
    // then holds nothing.
    const char* hold_at = o == order::as_they_come ? "" : "write 2";
    std::unique_ptr<started_tool> one = start_tool(dir.path, seeded_run(1, first, hold_at));
    std::unique_ptr<started_tool> two = start_tool(dir.path, seeded_run(2, second, hold_at));
    if (o != order::as_they_come) {
      ASSERT_TRUE(wait_for_hold(*one));
      ASSERT_TRUE(wait_for_hold(*two));
    }
    // These are references to the unique_ptrs, so finish_tool moves out of the pointers named one
    // and two themselves. The earlier run is resumed and finished before the later one is resumed,
    // so the later run renames last.
    std::unique_ptr<started_tool>& earlier = o == order::first_ends_last ? two : one;
    std::unique_ptr<started_tool>& later = o == order::first_ends_last ? one : two;
    resume(*earlier);
    tool_run earlier_run = finish_tool(std::move(earlier));
    resume(*later);
    tool_run later_run = finish_tool(std::move(later));
    // Both runs must succeed: the run that renames first is overwritten, not refused.
    for (const tool_run* run : {&earlier_run, &later_run}) {
      EXPECT_EQ(run->exit_status, 0) << run->output << run->errors;
      EXPECT_TRUE(run->output.ends_with(kCompletion));
    }
    std::string written = read_file(dir.path / "random.rw");
    bool as_expected = o == order::first_ends_last ? written == first_whole
                       : o == order::second_ends_last
                           ? written == second_whole
                           : written == first_whole || written == second_whole;
    EXPECT_TRUE(as_expected) << "random.rw has " << written.size() << " bytes";
    EXPECT_EQ(unfinished_files(dir.path), std::vector<std::string>{});
  }
}

TEST(EndToEnd, ALinkedRandomRwKeepsItsLinkAndItsFileIsReplaced) {
  if (tool_is_windows_build()) GTEST_SKIP() << "Wine shows a Linux link as the file itself";
  scratch_directory dir;
  lay_out_routes(dir.path);
  fs::remove(dir.path / "random.rw");
  write_file(dir.path / "out.rw", kOldOutput);
  fs::create_symlink("out.rw", dir.path / "random.rw");
  tool_run run = answer_with(dir.path, "1 1 1 1\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(fs::is_symlink(dir.path / "random.rw"));
  std::string written = read_file(dir.path / "out.rw");
  EXPECT_TRUE(written.starts_with("[Train]\r\nVelocity=")) << written;
}

TEST(EndToEnd, AFailedWriteToStandardOutputIsAFailure) {
  if (tool_is_windows_build()) GTEST_SKIP() << "Windows has no /dev/full";
  struct row {
    const char* name;
    tool program;
    std::string input;
    std::string errors;
    const char* written;  // the file the run still writes
  };
  // Seed 5 with the answers 1, 1 and 1 draws 70 km/h, 1.0 and 234 s. On /dev/full every write to
  // standard output fails with ENOSPC. The file must still be written, and the exit status is 1.
  const std::vector<row> rows = {
      {"trackdice", tool::trackdice, "1 1 1 1\n",
       drawn_note("random.rw", 70, 10, 234) + seed_note(5) +
           "trackdice: standard output: No space left on device\r\n",
       "random.rw"},
      {"routescan", tool::routescan, "", "routescan: standard output: No space left on device\r\n",
       "filelist.txt"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    lay_out_routes(dir.path);
    const std::string before = read_file(dir.path / r.written);
    run_options options;
    options.program = r.program;
    options.input = r.input;
    // Only trackdice takes --seed. routescan runs with no arguments and no input, and rewrites
    // filelist.txt.
    if (r.program == tool::trackdice) options.arguments = {"--seed", "5"};
    options.output_path = "/dev/full";
    tool_run run = run_tool(dir.path, options);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.errors, host_lines(r.errors));
    // Status 1 here comes with the new file: the failure was on the way to the screen.
    EXPECT_NE(read_file(dir.path / r.written), before);
  }
}

// A pager quit before the tool's last line (`trackdice --help | more`) closes the pipe: the
// run ends as it would have, without a word about the lost output, on every host.
TEST(EndToEnd, AClosedPipeEndsQuietly) {
  struct row {
    const char* name;
    tool program;
    std::vector<std::string> arguments;
    std::string input;
    std::string errors;
    const char* written;  // the file the run still writes, or nullptr
  };
  const std::vector<row> rows = {
      {"trackdice --help", tool::trackdice, {"--help"}, "", "", nullptr},
      {"trackdice --version", tool::trackdice, {"--version"}, "", "", nullptr},
      {"routescan --help", tool::routescan, {"--help"}, "", "", nullptr},
      {"a whole dialogue",
       tool::trackdice,
       {"--seed", "5"},
       "1 1 1 1\n",
       drawn_note("random.rw", 70, 10, 234) + seed_note(5),
       "random.rw"},
      {"routescan", tool::routescan, {}, "", "", "filelist.txt"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    lay_out_routes(dir.path);
    // Rows with nullptr write no file, so there is nothing to compare.
    const std::string before = r.written ? read_file(dir.path / r.written) : "";
    run_options options;
    options.program = r.program;
    options.arguments = r.arguments;
    options.input = r.input;
    options.output_pipe_closed = true;
    tool_run run = run_tool(dir.path, options);
    // A signal of 0 shows the run was not ended by SIGPIPE. Status 0 and the expected errors show
    // the closed pipe is not reported.
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.errors, host_lines(r.errors));
    if (r.written) {
      EXPECT_NE(read_file(dir.path / r.written), before);
    }
  }
}

// kList, and the list as the user's editor may have saved it.
std::string utf16_list(bool little) {
  // The byte-order mark comes first: FF FE for little endian, FE FF for big endian. Each ASCII
  // character then becomes two bytes, so 'n' is n then NUL little endian, and NUL then n big
  // endian.
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : kList) bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
  return bytes;
}

TEST(EndToEnd, ListsFromAnyEditorGiveTheSameRun) {
  struct row {
    const char* name;
    std::string list;
  };
  const std::vector<row> rows = {
      {"plain", kList},
      {"utf-8 with a byte-order mark", "\xEF\xBB\xBF" + kList},
      {"utf-16, little endian", utf16_list(true)},
      {"utf-16, big endian", utf16_list(false)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    lay_out_routes(dir.path);
    write_file(dir.path / "filelist.txt", r.list);
    run_options options;
    options.arguments = {"--seed", "1"};
    options.input = "2 1 1 1\n";
    tool_run run = run_tool(dir.path, options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, menu_text(kMenu) + kRoutePrompt + kQuestions + kCompletion);
    // Each encoding of the list picks the same south.rw with answer 2. Seed 1 with the answers 1,
    // 1 and 1 gives 68 km/h, tenths 11 and 272 s every time.
    EXPECT_EQ(read_file(dir.path / "random.rw"), south_rewritten({68, 11, 272}));
  }
}

// The bytes of ASCII text as UTF-16 code units.
std::u16string widened(const std::string& ascii) {
  // Each char becomes one code unit of the same value, which encodes the text correctly for ASCII
  // such as kSouthRoute. Its NUL becomes U+0000.
  return std::u16string(ascii.begin(), ascii.end());
}

TEST(EndToEnd, AUtf16RouteComesBackInItsOwnEncoding) {
  // A comment in Japanese, then the south route.
  const std::u16string comment = u"; \u6771\u6D77\u9053 \U0001D11E\r\n";
  const std::string notes =
      "note: \"south.rw\" ran 2 trains ahead; random.rw runs one ahead, at the lead you "
      "chose.\r\n"
      "note: \"south.rw\" line 8 was left unchanged, since it does not begin exactly with "
      "Velocity: velocity=45\r\n"
      "note: \"south.rw\" line 10 was left unchanged, since it does not begin exactly with "
      "Interval:  Interval=120\r\n";
  for (bool little : {true, false}) {
    SCOPED_TRACE(little ? "little endian" : "big endian");
    scratch_directory dir;
    lay_out_routes(dir.path);
    // The comment holds U+1D11E, above U+FFFF, so the encoded route carries a surrogate pair that
    // must come back unchanged in random.rw.
    const std::string route = utf16_text(comment + widened(kSouthRoute), little);
    write_file(dir.path / "south.rw", route);
    run_options options;
    options.arguments = {"--seed", "1"};
    options.input = "2 1 1 1\n";
    tool_run run = run_tool(dir.path, options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, menu_text(kMenu) + kRoutePrompt + kQuestions + kCompletion);
    EXPECT_EQ(run.errors, host_lines(kSeedOneRwDrawn + notes + seed_note(1)));
    EXPECT_EQ(read_file(dir.path / "random.rw"),
              utf16_text(comment + widened(south_rewritten({68, 11, 272})), little));
    EXPECT_EQ(read_file(dir.path / "south.rw"), route);
  }
}

TEST(EndToEnd, AUtf16RouteThatIsNotValidIsRefusedBeforeTheQuestions) {
  struct row {
    const char* name;
    std::string route;
    std::string reason;
  };
  // U+DC00 is a low surrogate with no high surrogate before it.
  const std::u16string lone_surrogate(1, u'\xDC00');
  // Appending one byte to an even-length UTF-16 text makes its length odd.
  const std::vector<row> rows = {
      {"a lone surrogate, little endian",
       utf16_text(widened(kNorthRoute) + lone_surrogate + u"\r\n", true),
       "Not valid UTF-16: half of a surrogate pair stands alone"},
      {"an odd number of bytes, big endian", utf16_text(widened(kNorthRoute), false) + "\n",
       "Not valid UTF-16: an odd number of bytes"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    lay_out_routes(dir.path);
    write_file(dir.path / "south.rw", r.route);
    tool_run run = answer_with(dir.path, "2 1 1 1\n");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.output, menu_text(kMenu) + kRoutePrompt +
                              "Route file \"south.rw\" cannot be read: " + r.reason + "\r\n");
    // The route is refused before any question, so random.rw keeps its old bytes and no unfinished
    // copy is left.
    EXPECT_EQ(read_file(dir.path / "random.rw"), kOldOutput);
    EXPECT_EQ(unfinished_files(dir.path), std::vector<std::string>{});
  }
}

TEST(EndToEnd, QuotesNamesSoThatTrailingBlanksShow) {
  if (tool_is_windows_build()) GTEST_SKIP() << "Windows drops trailing blanks from file names";
  scratch_directory dir;
  lay_out_routes(dir.path);
  // No file of this name exists. Only the quotes in the message show the two blanks after it.
  write_file(dir.path / "filelist.txt", "south.rw  \r\n");
  tool_run run = answer_with(dir.path, "1 1 1 1\n");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.output,
            menu_text({"south.rw  "}) + kRoutePrompt +
                "Route file \"south.rw  \" cannot be read: No such file or directory\r\n");
}

TEST(EndToEnd, RefusesToReadRandomRwItself) {
  struct row {
    const char* name;
    std::string listed;
    std::function<void(const fs::path&)> arrange;
  };
  // All four names reach the same file. The hard link has its own name and no link to follow, so
  // only comparing the files themselves, not their names, refuses it.
  const std::vector<row> rows = {
      {"by its own name", "random.rw", nullptr},
      {"through ./", "./random.rw", nullptr},
      {"through a symbolic link", "link.rw",
       [](const fs::path& d) { fs::create_symlink("random.rw", d / "link.rw"); }},
      {"through a hard link", "hard.rw",
       [](const fs::path& d) { fs::create_hard_link(d / "random.rw", d / "hard.rw"); }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    lay_out_routes(dir.path);
    write_file(dir.path / "filelist.txt", r.listed + "\r\n");
    if (r.arrange) r.arrange(dir.path);
    tool_run run = answer_with(dir.path, "1 1 1 1\n");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.output, menu_text({r.listed}) + kRoutePrompt + "Route file \"" + r.listed +
                              "\" is the output file random.rw itself - choose another route.\r\n");
    EXPECT_EQ(read_file(dir.path / "random.rw"), kOldOutput);
  }
}

TEST(EndToEnd, ANameWithANulByteIsNotCutShort) {
  scratch_directory dir;
  lay_out_routes(dir.path);
  // Cut at the NUL the name would be north.rw, a file that exists.
  const std::string listed = "north.rw\0.rw"s;
  write_file(dir.path / "filelist.txt", listed + "\r\n");
  tool_run run = answer_with(dir.path, "1 1 1 1\n");
  EXPECT_EQ(run.exit_status, 1);
  // The menu and message show the NUL as the four characters \x00. The open fails with EINVAL
  // instead of reading north.rw.
  const std::string shown = "north.rw\\x00.rw";
  EXPECT_EQ(run.output, menu_text({shown}) + kRoutePrompt + "Route file \"" + shown +
                            "\" cannot be read: Invalid argument\r\n");
  EXPECT_EQ(read_file(dir.path / "random.rw"), kOldOutput);
}

// A list line that would set the window title and ring the bell, were it sent as it is.
TEST(EndToEnd, ControlBytesInANameAreShownEscapedAndTheNameIsOpenedAsItIs) {
  const std::string listed =
      "\x1B]0;owned\x07"
      "east.rw";
  // ESC and BEL are shown as a backslash, x and two hex digits; the printable bytes between them
  // stay.
  const std::string shown =
      "\\x1B]0;owned\\x07"
      "east.rw";
  struct row {
    const char* name;
    bool route_exists;
    std::string output_after_prompt;
  };
  const std::vector<row> rows = {
      {"route there", true, kQuestions + kCompletion},
      {"route missing", false, "Route file \"" + shown + "\" cannot be read: "},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Windows allows no control character in a file name.
    if (r.route_exists && tool_is_windows_build()) continue;
    scratch_directory dir;
    lay_out_routes(dir.path);
    write_file(dir.path / "filelist.txt", listed + "\r\n");
    if (r.route_exists) write_file(dir.path / listed, kNorthRoute);
    tool_run run = answer_with(dir.path, "1 1 1 1\n");
    EXPECT_EQ(run.exit_status, r.route_exists ? 0 : 1);
    EXPECT_TRUE(run.output.starts_with(menu_text({shown}) + kRoutePrompt + r.output_after_prompt))
        << run.output;
    // No raw ESC may reach standard output on either row.
    EXPECT_EQ(run.output.find('\x1B'), std::string::npos);
    // random.rw changes only when the listed route exists.
    EXPECT_EQ(read_file(dir.path / "random.rw") == kOldOutput, !r.route_exists);
  }
}

// Seed 1 with the answers 1, 1 and 1 draws 68 km/h, 1.1 and 272 s. The RW route's lines
// begin with its keys; the CSV route's commands do not, so the RW rules would leave them as
// they are and only the CSV rules make the rewritten text.
const std::string kListedRwRoute = "[Train]\r\nVelocity=40\r\nAcceleration=0.5\r\nInterval=300\r\n";
const std::string kListedRwRewritten =
    "[Train]\r\nVelocity=68\r\nAcceleration=1.1\r\nInterval=272\r\n";
// A With Train block followed by commands that start with ".", in mixed case, one of them with
// brackets. The last line ends in LF alone and comes back with CR LF.
const std::string kListedCsvRoute =
    "With Train\r\n.Interval 120\r\ntrain.velocity(60)\r\nTRAIN.ACCELERATION 0.5\n";
const std::string kListedCsvRewritten =
    "With Train\r\n.Interval 272\r\ntrain.velocity(68)\r\nTRAIN.ACCELERATION 1.1\r\n";
const std::string kEarlierRw = "an earlier random.rw\r\n";
const std::string kEarlierCsv = "an earlier random.csv\r\n";

// The list offers lines ending in ".csv" in any case besides those holding ".rw", and each
// choice is rewritten by its own format's rules into its own output here.
TEST(EndToEnd, TheListOffersCsvRoutesAndWritesRandomCsvForThem) {
  // Offered: a.rw, B.CSV, c.csv, old.rw.bak and x.rw.csv. Not offered: notes.txt, ROUTE.RW (.rw in
  // capitals) and d.csv.bak (.csv not at its end).
  const std::string list =
      "a.rw\r\nB.CSV\r\nc.csv\r\nnotes.txt\r\nROUTE.RW\r\nold.rw.bak\r\nd.csv.bak\r\n"
      "x.rw.csv\r\n";
  const std::vector<std::string> menu = {"a.rw", "B.CSV", "c.csv", "old.rw.bak", "x.rw.csv"};
  struct row {
    const char* name;
    std::string choice;
    std::string output_file;
    std::string rewritten;
  };
  const std::vector<row> rows = {
      {"rw", "1", "random.rw", kListedRwRewritten},
      {"csv in capitals", "2", "random.csv", kListedCsvRewritten},
      {"csv", "3", "random.csv", kListedCsvRewritten},
      {"holding .rw with another extension: rw", "4", "random.rw", kListedRwRewritten},
      {"ending in .csv though holding .rw: csv", "5", "random.csv", kListedCsvRewritten},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    write_file(dir.path / "filelist.txt", list);
    for (const char* name : {"a.rw", "old.rw.bak", "ROUTE.RW"}) {
      write_file(dir.path / name, kListedRwRoute);
    }
    for (const char* name : {"B.CSV", "c.csv", "d.csv.bak", "x.rw.csv"}) {
      write_file(dir.path / name, kListedCsvRoute);
    }
    write_file(dir.path / "random.rw", kEarlierRw);
    write_file(dir.path / "random.csv", kEarlierCsv);
    run_options options;
    options.arguments = {"--seed", "1"};
    options.input = r.choice + " 1 1 1\n";
    tool_run run = run_tool(dir.path, options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output,
              menu_text(menu) + kRoutePrompt + kQuestions + completion_for(r.output_file));
    // Standard error holds only the drawn values for the chosen output and the seed note, in
    // either format.
    EXPECT_EQ(run.errors, host_lines(drawn_note(r.output_file, 68, 11, 272) + seed_note(1)));
    EXPECT_EQ(read_file(dir.path / r.output_file), r.rewritten);
    const bool csv = r.output_file == "random.csv";
    // The other output keeps its earlier text, and the chosen route, found in menu by the 1-based
    // choice, keeps its own text.
    EXPECT_EQ(read_file(dir.path / (csv ? "random.rw" : "random.csv")),
              csv ? kEarlierRw : kEarlierCsv);
    EXPECT_EQ(read_file(dir.path / menu[std::stoul(r.choice) - 1]),
              csv ? kListedCsvRoute : kListedRwRoute);
  }
}

// On the list's path a CSV route gets a train ahead from --add-train as an RW route does,
// and without it is rewritten as it is, with no question asked.
TEST(EndToEnd, AddTrainGivesAListedCsvRouteATrainAhead) {
  struct row {
    const char* name;
    std::vector<std::string> arguments;
    std::string rewritten;
  };
  // Without --add-train, the route's only key line, .Velocity, takes 68 and nothing is added, so
  // the drawn 272 s goes unwritten. With it, the two Train. lines are appended at the end.
  const std::string kept = "With Train\r\n.Velocity 68\r\n";
  const std::vector<row> rows = {
      {"--add-train",
       {"--seed", "1", "--add-train"},
       kept + "Train.Interval 272\r\nTrain.Velocity 68\r\n"},
      {"without it", {"--seed", "1"}, kept},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    write_file(dir.path / "filelist.txt", "line.csv\r\n");
    write_file(dir.path / "line.csv", "With Train\r\n.Velocity 40\r\n");
    run_options options;
    options.arguments = r.arguments;
    options.input = "1 1 1 1\n";
    tool_run run = run_tool(dir.path, options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output,
              menu_text({"line.csv"}) + kRoutePrompt + kQuestions + completion_for("random.csv"));
    EXPECT_EQ(read_file(dir.path / "random.csv"), r.rewritten);
  }
}

TEST(EndToEnd, RefusesToReadRandomCsvItselfFromTheList) {
  scratch_directory dir;
  write_file(dir.path / "filelist.txt", "random.csv\r\n");
  write_file(dir.path / "random.csv", kEarlierCsv);
  tool_run run = answer_with(dir.path, "1 1 1 1\n");
  EXPECT_EQ(run.exit_status, 1);
  // random.csv is guarded like random.rw, with the same wording.
  EXPECT_EQ(run.output, menu_text({"random.csv"}) + kRoutePrompt +
                            "Route file \"random.csv\" is the output file random.csv itself - "
                            "choose another route.\r\n");
  EXPECT_EQ(read_file(dir.path / "random.csv"), kEarlierCsv);
}

// With nothing to offer, standard output gives the menu's advice as it always has, and one
// line on standard error tells the way that needs no list.
TEST(EndToEnd, NothingToOfferTellsTheDirectWayOnStandardError) {
  struct row {
    const char* name;
    std::optional<std::string> list;  // none: no filelist.txt
    std::string output;
  };
  const std::string advice = kMenuHeader + "\r\n" + kNoRoutesAdvice;
  // In the third row nothing qualifies: ROUTE.RW is in capitals, and line.csv.bak and line.csvx do
  // not end in .csv.
  const std::vector<row> rows = {
      {"no list", std::nullopt, kNoListFile},
      {"an empty list", "", advice},
      {"no route in the list", "notes.txt\r\nROUTE.RW\r\nline.csv.bak\r\nline.csvx\r\n", advice},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    if (r.list) write_file(dir.path / "filelist.txt", *r.list);
    write_file(dir.path / "random.rw", kEarlierRw);
    tool_run run = answer_with(dir.path, "1 1 1 1\n");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, r.output);
    // Every row, the one without a list too, adds this same line on standard error.
    EXPECT_EQ(run.errors, host_lines(kDirectWayNote));
    EXPECT_EQ(read_file(dir.path / "random.rw"), kEarlierRw);
    // Nothing is written: random.rw keeps its text and no random.csv appears.
    EXPECT_FALSE(fs::exists(dir.path / "random.csv"));
  }
}

TEST(EndToEnd, PeakMemoryStaysSmallOnAHalfGibibyteLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own memory would be measured";
#endif
  if (!tool_runs_natively()) GTEST_SKIP() << "the launcher's memory would be measured";
  struct row {
    const char* name;
    std::string start;
  };
  // A copied line, a replaced one and a UTF-16 one (read twice); the rest of each is a
  // sparse run of NUL bytes, so the route takes no disk; random.rw is written to the
  // system's cache and deleted, its flush to the disk skipped.
  const std::vector<row> rows = {{"ordinary line", "Rail(0)="},
                                 {"key line", "Velocity="},
                                 {"utf-16 line", utf16_text(u"Rail(0)=", true)}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    write_file(dir.path / "filelist.txt", "huge.rw\r\n");
    write_file(dir.path / "huge.rw", r.start);
    // resize_file pads with NUL bytes, so each route is one line of half a gibibyte after its
    // start. The 512 MiB length is even, so the UTF-16 route stays whole code units.
    fs::resize_file(dir.path / "huge.rw", std::uintmax_t{512} << 20);
    run_options options;
    options.input = "1 1 1 1\n";
    options.environment = {{"LD_PRELOAD", TRACKDICE_DISK_CALLS_LIBRARY},
                           {"TRACKDICE_SYNC_SKIPPED", "1"}};
    tool_run run = run_tool(dir.path, options);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0);
    // The dialogue is the usual one: a line this long is no reason to refuse the route.
    EXPECT_EQ(run.output, menu_text({"huge.rw"}) + kRoutePrompt + kQuestions + kCompletion);
    // peak_memory_kib counts KiB, so the bound is 8 MiB, under 2% of the 512 MiB route. The line
    // cannot be held in memory whole.
    EXPECT_LT(run.peak_memory_kib, 8 * 1024);
  }
}

}  // namespace
}  // namespace trackdice
