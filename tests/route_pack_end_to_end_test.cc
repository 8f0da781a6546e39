// What a route pack may hold to hurt or mislead: an output name that is a link out of its
// folder, a full disk that shows only at the flush, text after a Ctrl-Z. The real tools
// run in a route folder of their own beside a folder "outside" that stands for the rest of
// the user's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/expected_dialogue.h"
#include "tool_runner.h"

namespace fs = std::filesystem;

// A namespace of its own: the tests are compiled several files at a time.
namespace trackdice::route_pack {
namespace {

const std::string kRoute = "[Train]\r\nVelocity=60\r\nAcceleration=0.8\r\nInterval=300\r\n";
// Seed 1 with the answers 1, 1 and 1 draws 68 km/h, 1.1 and 272 s.
const std::string kRewritten = "[Train]\r\nVelocity=68\r\nAcceleration=1.1\r\nInterval=272\r\n";
const std::string kCsvRoute = "With Train\r\n.Interval 120\r\n.Velocity 60\r\n";
const std::string kCsvRewritten = "With Train\r\n.Interval 272\r\n.Velocity 68\r\n";
const std::string kVictim = "export PATH=/usr/bin\n";  // a file of the user's own

// A root holding the route folder "pack" (a list, an RW and a CSV route) and "outside".
struct pack_layout {
  scratch_directory root;
  fs::path pack = root.path / "pack";
  fs::path outside = root.path / "outside";
  pack_layout() {
    fs::create_directories(pack);
    fs::create_directories(outside);
    write_file(pack / "filelist.txt", "line.rw\r\n");
    write_file(pack / "line.rw", kRoute);
    write_file(pack / "line.csv", kCsvRoute);
    write_file(outside / "victim", kVictim);
  }
};

// Every file below dir with its content, for a check that nothing changed.
std::vector<std::pair<std::string, std::string>> contents(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      files.emplace_back(entry.path().lexically_relative(dir).string(), read_file(entry.path()));
    }
  }
  std::ranges::sort(files);
  return files;
}

run_options tool_with(tool program, std::vector<std::string> arguments, std::string input) {
  run_options options;
  options.program = program;
  options.arguments = std::move(arguments);
  options.input = std::move(input);
  return options;
}

TEST(RoutePackEndToEnd, ALinkOutOfItsFolderIsRefusedBeforeAnyQuestion) {
  struct row {
    const char* name;
    tool program;
    std::vector<std::string> arguments;
    const char* link;    // in pack
    const char* target;  // as the link holds it
    const char* leads;   // where the message says it leads, below the root
    // Wine shows a Linux link that leads to no file as no file at all: the Windows build
    // then writes a file of its own in the folder, and only what lies outside is checked.
    bool dangling = false;
  };
  const std::vector<row> rows = {
      {"random.rw to a file of the user's",
       tool::trackdice,
       {},
       "random.rw",
       "../outside/victim",
       "outside/victim"},
      {"random.rw to no file yet",
       tool::trackdice,
       {},
       "random.rw",
       "../outside/new",
       "outside/new",
       true},
      {"random.rw to a link that leads out",
       tool::trackdice,
       {},
       "random.rw",
       "hop",
       "outside/victim"},
      {"random.rw by way of a folder below that is a link out",
       tool::trackdice,
       {},
       "random.rw",
       "out/victim",
       "outside/victim"},
      {"random.csv beside a route named",
       tool::trackdice,
       {"line.csv"},
       "random.csv",
       "../outside/victim",
       "outside/victim"},
      {"random.rw, an absolute link",
       tool::trackdice,
       {"line.rw", "--add-train"},
       "random.rw",
       "",
       "outside/victim"},
      {"routescan's filelist.txt",
       tool::routescan,
       {},
       "filelist.txt",
       "../outside/victim",
       "outside/victim"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    pack_layout layout;
    fs::create_directory(layout.pack / "sub");
    write_file(layout.pack / "sub" / "victim", kVictim);
    fs::create_symlink("../outside/victim", layout.pack / "hop");
    fs::create_directory_symlink("../outside", layout.pack / "out");
    fs::remove(layout.pack / r.link);
    std::string target = *r.target != '\0' ? r.target : (layout.outside / "victim").string();
    fs::create_symlink(target, layout.pack / r.link);
    const auto before = contents(layout.root.path);
    tool_run run = run_tool(layout.pack, tool_with(r.program, r.arguments, "1 1 1 1 1\n"));
    if (r.dangling && tool_is_windows_build()) {
      const std::vector<std::pair<std::string, std::string>> untouched = {{"victim", kVictim}};
      EXPECT_EQ(contents(layout.outside), untouched);
      continue;
    }
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.output, "");  // no menu, no question
    std::string tool_name = r.program == tool::trackdice ? "trackdice" : "routescan";
    std::string leads = (layout.root.path / r.leads).string();
    if (tool_is_windows_build()) {  // a Windows name, which only the start can foretell
      EXPECT_TRUE(
          run.errors.starts_with(tool_name + ": cannot write " + r.link + ": it is a link to \""))
          << run.errors;
    } else {
      EXPECT_EQ(run.errors, tool_name + ": cannot write " + r.link + ": it is a link to \"" +
                                leads +
                                "\", outside its folder - nothing is written; remove the link, "
                                "or point it at a file in the folder.\n");
    }
    EXPECT_EQ(contents(layout.root.path), before);
    EXPECT_TRUE(fs::is_symlink(layout.pack / r.link));
  }
}

TEST(RoutePackEndToEnd, ALinkIntoItsOwnFolderIsWrittenThrough) {
  if (tool_is_windows_build()) GTEST_SKIP() << "Wine shows a Linux link as the file itself";
  struct row {
    const char* name;
    std::vector<std::string> arguments;
    const char* link;
    const char* target;   // as the link holds it
    const char* written;  // the file in pack that gets the route
    std::string expected;
  };
  const std::vector<row> rows = {
      {"to a file beside it", {}, "random.rw", "kept.rw", "kept.rw", kRewritten},
      {"to no file yet", {}, "random.rw", "new.rw", "new.rw", kRewritten},
      {"by way of another folder",
       {},
       "random.rw",
       "../outside/../pack/new.rw",
       "new.rw",
       kRewritten},
      {"random.csv beside a route named",
       {"line.csv"},
       "random.csv",
       "kept.csv",
       "kept.csv",
       kCsvRewritten},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    pack_layout layout;
    write_file(layout.pack / "kept.rw", "an earlier output\r\n");
    write_file(layout.pack / "kept.csv", "an earlier output\r\n");
    fs::create_symlink(r.target, layout.pack / r.link);
    std::vector<std::string> arguments = {"--seed", "1"};
    arguments.insert(arguments.end(), r.arguments.begin(), r.arguments.end());
    tool_run run = run_tool(layout.pack, tool_with(tool::trackdice, arguments, "1 1 1 1\n"));
    EXPECT_EQ(run.exit_status, 0) << run.output << run.errors;
    EXPECT_TRUE(fs::is_symlink(layout.pack / r.link));
    EXPECT_EQ(read_file(layout.pack / r.written), r.expected);
    EXPECT_EQ(read_file(layout.outside / "victim"), kVictim);
  }
}

// A folder below the route's is the pack's own too. Wine shows a Linux link as the file it
// leads to, so the Windows build replaces the link with the file; either way the output
// is written, and nothing outside.
TEST(RoutePackEndToEnd, ALinkIntoAFolderBelowIsWrittenThrough) {
  struct row {
    const char* name;
    std::vector<std::string> arguments;
    const char* link;
    const char* target;  // as the link holds it, and the file below pack that gets the route
    std::string expected;
  };
  const std::vector<row> rows = {
      {"to a file in a folder below", {}, "random.rw", "sub/kept.rw", kRewritten},
      {"two folders down", {}, "random.rw", "sub/deeper/kept.rw", kRewritten},
      {"to no file yet", {}, "random.rw", "sub/new.rw", kRewritten},
      {"random.csv beside a route named",
       {"line.csv"},
       "random.csv",
       "sub/kept.csv",
       kCsvRewritten},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    pack_layout layout;
    fs::create_directories(layout.pack / "sub" / "deeper");
    for (const char* kept : {"sub/kept.rw", "sub/deeper/kept.rw", "sub/kept.csv"}) {
      write_file(layout.pack / kept, "an earlier output\r\n");
    }
    fs::create_symlink(r.target, layout.pack / r.link);
    std::vector<std::string> arguments = {"--seed", "1"};
    arguments.insert(arguments.end(), r.arguments.begin(), r.arguments.end());
    tool_run run = run_tool(layout.pack, tool_with(tool::trackdice, arguments, "1 1 1 1\n"));
    EXPECT_EQ(run.exit_status, 0) << run.output << run.errors;
    EXPECT_EQ(read_file(layout.pack / r.link), r.expected);
    if (!tool_is_windows_build()) {
      EXPECT_TRUE(fs::is_symlink(layout.pack / r.link));
      EXPECT_EQ(read_file(layout.pack / r.target), r.expected);
    }
    EXPECT_EQ(read_file(layout.outside / "victim"), kVictim);
    EXPECT_EQ(trackdice::unfinished_files(layout.pack / "sub"), std::vector<std::string>{});
  }
}

TEST(RoutePackEndToEnd, AFullDiskFoundAtTheFlushLeavesTheOutputAsItWas) {
  if (!tool_runs_natively()) GTEST_SKIP() << "the fault is preloaded into a Linux executable";
  struct row {
    const char* name;
    tool program;
    const char* output;
    std::string said;  // on standard output, after the questions
    std::string errors;
  };
  const std::string menu = menu_text({"line.rw"}) + kRoutePrompt;
  const std::vector<row> rows = {
      {"trackdice", tool::trackdice, "random.rw",
       menu + kQuestions +
           "Output file random.rw could not be written completely: No space left on device\r\n",
       ""},
      {"routescan", tool::routescan, "filelist.txt", "",
       "routescan: cannot write filelist.txt: No space left on device\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    pack_layout layout;
    write_file(layout.pack / "random.rw", "an earlier output\r\n");
    const auto before = contents(layout.root.path);
    run_options options = tool_with(r.program, {}, "1 1 1 1\n");
    options.environment = {{"LD_PRELOAD", TRACKDICE_DISK_CALLS_LIBRARY},
                           {"TRACKDICE_SYNC_FAILS", "1"},
                           {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
    tool_run run = run_tool(layout.pack, options);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.output, r.said);
    EXPECT_EQ(run.errors, r.errors);
    EXPECT_EQ(contents(layout.root.path), before);
  }
}

// Text after a Ctrl-Z is kept, the Ctrl-Z with it, since the simulator reads past it; a
// Ctrl-Z that only ends the file is dropped.
TEST(RoutePackEndToEnd, TextAfterACtrlZIsKeptAndTold) {
  struct row {
    const char* name;
    std::vector<std::string> arguments;
    std::string route;  // written as line.rw, or as the route named
    const char* output;
    std::string expected;
    std::string note;  // empty for none
  };
  const std::string after = "\r\n[Railway]\r\n0,Rail(1)\r\n";  // 24 bytes
  const std::string ctrl_z_note =
      "note: \"line.rw\" has a Ctrl-Z byte, which old editors end a text with, and 24 more "
      "bytes after it; random.rw keeps them all, the Ctrl-Z too, since the simulator reads past "
      "it.";
  const std::vector<row> rows = {
      {"text after it",
       {},
       kRoute + "\x1A" + after,
       "random.rw",
       kRewritten + "\x1A" + after,
       ctrl_z_note},
      {"one that only ends the file", {}, kRoute + "\x1A", "random.rw", kRewritten, ""},
      {"blanks, line ends and padding after it",
       {},
       kRoute + "\x1A \r\n\t\x1A\x1A",
       "random.rw",
       kRewritten,
       ""},
      {"a CSV route named",
       {"line.csv"},
       kCsvRoute + "\x1A" + after,
       "random.csv",
       kCsvRewritten + "\x1A" + after,
       "note: \"line.csv\" has a Ctrl-Z byte, which old editors end a text with, and 24 more "
       "bytes after it; random.csv keeps them all, the Ctrl-Z too, since the simulator reads past "
       "it."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    pack_layout layout;
    write_file(layout.pack / (r.arguments.empty() ? "line.rw" : r.arguments[0]), r.route);
    std::vector<std::string> arguments = {"--seed", "1"};
    arguments.insert(arguments.end(), r.arguments.begin(), r.arguments.end());
    tool_run run = run_tool(layout.pack, tool_with(tool::trackdice, arguments, "1 1 1 1\n"));
    EXPECT_EQ(run.exit_status, 0) << run.output << run.errors;
    EXPECT_EQ(read_file(layout.pack / r.output), r.expected);
    if (r.note.empty()) {
      EXPECT_EQ(run.errors.find("Ctrl-Z"), std::string::npos) << run.errors;
    } else {
      EXPECT_NE(run.errors.find(host_lines(r.note + "\r\n")), std::string::npos) << run.errors;
    }
  }
}

TEST(RoutePackEndToEnd, ARoutesTextIsQuotedWithoutControlsOrCutCharacters) {
  // A C1 control (CSI, U+009B) that some terminals obey, and 東 in UTF-8 where the note's
  // cut at 60 bytes falls after two of its three bytes.
  const std::string route =
      "[Train]\r\n Velocity=\xC2\x9B"
      "2J\r\n Interval=" +
      std::string(49, 'a') + "\xE6\x9D\xB1\xE6\x9D\xB1\r\n";
  pack_layout layout;
  write_file(layout.pack / "line.rw", route);
  // From the list, where such lines are noted; named, they would take the values.
  tool_run run = run_tool(layout.pack, tool_with(tool::trackdice, {}, "1 2 1 1\n"));
  EXPECT_EQ(run.exit_status, 0) << run.output << run.errors;
  EXPECT_NE(run.errors.find(host_lines("does not begin exactly with Velocity:  Velocity=\\xC2"
                                       "\\x9B2J\r\n")),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find(host_lines("does not begin exactly with Interval:  Interval=" +
                                       std::string(49, 'a') + "...\r\n")),
            std::string::npos)
      << run.errors;
}

TEST(RoutePackEndToEnd, AUtf32RouteIsRefusedBeforeTheQuestions) {
  using namespace std::string_literals;
  const std::vector<std::string> marks = {"\xFF\xFE\0\0"s, "\0\0\xFE\xFF"s};
  for (const std::string& mark : marks) {
    pack_layout layout;
    write_file(layout.pack / "line.rw", mark + "[\0\0\0T\0\0\0"s);
    tool_run run = run_tool(layout.pack, tool_with(tool::trackdice, {"line.rw"}, "1 1 1\n"));
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.output,
              "Route file \"line.rw\" cannot be read: Encoded in UTF-32, which trackdice does "
              "not read: save it as UTF-8 or UTF-16\r\n");
    EXPECT_FALSE(fs::exists(layout.pack / "random.rw"));
  }
}

}  // namespace
}  // namespace trackdice::route_pack
