// The real routescan executable, then trackdice on the list it wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "testing/expected_dialogue.h"
#include "tool_runner.h"

namespace fs = std::filesystem;

namespace trackdice {
namespace {

// Runs routescan in dir with no arguments, so it lists dir itself; tests that name a folder or set
// an environment build their own run_options instead.
tool_run scan(const fs::path& dir) {
  run_options options;
  options.program = tool::routescan;
  return run_tool(dir, options);
}

TEST(RoutescanEndToEnd, ListsTheRouteFilesForTrackdice) {
  scratch_directory dir;
  // Of these seven names the list gets a.rw.bak, north.rw and South.rw, since a name need only
  // hold ".rw"; random.rw is left out uncounted, notes.txt holds no ".rw", and CAPS.RW and Old.Rw
  // are the 2 skipped ones the output counts.
  for (const char* name :
       {"north.rw", "South.rw", "a.rw.bak", "CAPS.RW", "Old.Rw", "random.rw", "notes.txt"}) {
    write_file(dir.path / name, "[Train]\r\nVelocity=50\r\n");
  }
  // A folder whose name holds ".rw" is not a route file and must not be listed.
  fs::create_directory(dir.path / "folder.rw");
  // This stale list must be replaced whole, not added to.
  write_file(dir.path / "filelist.txt", "stale.rw\r\n");
  // A file of the user's that an older routescan would have taken for its own.
  write_file(dir.path / "filelist.txt.new", "the user's\r\n");

  tool_run run = scan(dir.path);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.output,
            "Listed 3 route files in filelist.txt - trackdice can now be run.\r\n"
            "Skipped 2 files named with \".rw\" in another case, such as \".RW\": trackdice "
            "offers only names with a lower-case \".rw\" - rename them to offer them.\r\n");
  EXPECT_EQ(run.errors, "");
  // Sorted without regard to case: a, then n, then S.
  EXPECT_EQ(read_file(dir.path / "filelist.txt"), "a.rw.bak\r\nnorth.rw\r\nSouth.rw\r\n");
  EXPECT_EQ(read_file(dir.path / "filelist.txt.new"), "the user's\r\n");

  // Menu entry 3 chooses South.rw and the three 1s answer the questions; program is left as
  // run_options sets it.
  run_options answers;
  answers.input = "3 1 1 1\n";
  tool_run dialogue = run_tool(dir.path, answers);
  EXPECT_EQ(dialogue.exit_status, 0);
  EXPECT_EQ(dialogue.output, menu_text({"a.rw.bak", "north.rw", "South.rw"}) + kRoutePrompt +
                                 kQuestions + kCompletion);
}

// CSV routes, named in any case, are listed in one order with the RW ones, and trackdice
// writes random.csv for one chosen from that list.
TEST(RoutescanEndToEnd, ListsCsvRoutesAmongTheRest) {
  scratch_directory dir;
  const std::string csv_route = "Train.Interval 120\r\nTrain.Velocity 60\r\n";
  // Four of the six are listed: a.rw, and names ending in ".csv" in any case; d.csv.bak does not
  // end in ".csv", and Random.CSV differs from the output name random.csv only by case.
  for (const char* name : {"x.rw.csv", "c.csv", "a.rw", "B.CSV", "Random.CSV", "d.csv.bak"}) {
    write_file(dir.path / name, csv_route);
  }
  tool_run run = scan(dir.path);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.output, "Listed 4 route files in filelist.txt - trackdice can now be run.\r\n");
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(read_file(dir.path / "filelist.txt"), "a.rw\r\nB.CSV\r\nc.csv\r\nx.rw.csv\r\n");

  run_options answers;
  answers.arguments = {"--seed", "1"};
  // Answer 2 chooses B.CSV from the sorted list, so the output is random.csv.
  answers.input = "2 1 1 1\n";
  tool_run dialogue = run_tool(dir.path, answers);
  EXPECT_EQ(dialogue.exit_status, 0);
  EXPECT_EQ(dialogue.output, menu_text({"a.rw", "B.CSV", "c.csv", "x.rw.csv"}) + kRoutePrompt +
                                 kQuestions + completion_for("random.csv"));
  // Seed 1 with the answers 1, 1 and 1 draws 68 km/h and 272 s. On Windows, where names
  // differ by case alone only in Linux's eyes, the output is the earlier Random.CSV itself.
  const fs::path output = dir.path / (tool_is_windows_build() ? "Random.CSV" : "random.csv");
  EXPECT_EQ(read_file(output), "Train.Interval 272\r\nTrain.Velocity 68\r\n");
  // A CSV route chosen must not also produce an RW output.
  EXPECT_FALSE(fs::exists(dir.path / "random.rw"));
}

TEST(RoutescanEndToEnd, SortsAsExplorerAndSaysWhereTheFiftyEnd) {
  struct row {
    const char* name;
    int routes;
    std::string list_start;
    std::string output;
  };
  // Explorer's order puts r2 before r10, so r1, r2 start each list and the highest number ends it;
  // only past 50 routes does the output name the fiftieth, r50.rw, as the last offered.
  const std::vector<row> rows = {
      {"twelve", 12, "r1.rw\r\nr2.rw\r\nr3.rw\r\n",
       "Listed 12 route files in filelist.txt - trackdice can now be run.\r\n"},
      {"fifty", 50, "r1.rw\r\nr2.rw\r\n",
       "Listed 50 route files in filelist.txt - trackdice can now be run.\r\n"},
      {"sixty", 60, "r1.rw\r\nr2.rw\r\n",
       "Listed 60 route files in filelist.txt - trackdice can now be run.\r\n"
       "trackdice offers only the first 50 of them; the last one offered is \"r50.rw\".\r\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    for (int i = 1; i <= r.routes; ++i)
      write_file(dir.path / ("r" + std::to_string(i) + ".rw"), "x\r\n");
    tool_run run = scan(dir.path);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, r.output);
    std::string list = read_file(dir.path / "filelist.txt");
    EXPECT_TRUE(list.starts_with(r.list_start)) << list;
    // A plain byte sort would end with r9.rw; ending with r12, r50 or r60 shows the digits are
    // compared as numbers.
    EXPECT_TRUE(list.ends_with("r" + std::to_string(r.routes) + ".rw\r\n")) << list;
  }
}

TEST(RoutescanEndToEnd, SortsOtherNamesAsItsHostDoes) {
  scratch_directory dir;
  // Punctuation, a two-byte é and numbers of different lengths, written in no sorted order.
  for (const char* name :
       {"z.rw", "\xC3\xA9.rw", "~x.rw", "r10.rw", "e.rw", "_y.rw", "f.rw", "r2.rw"}) {
    write_file(dir.path / name, "x\r\n");
  }
  tool_run run = scan(dir.path);
  EXPECT_EQ(run.exit_status, 0);
  // Windows' own StrCmpLogicalW puts an accented letter beside its plain one; the Linux build
  // is Explorer's order for ASCII names only and puts other bytes after them.
  const std::string windows =
      "_y.rw\r\n~x.rw\r\ne.rw\r\n\xC3\xA9.rw\r\nf.rw\r\nr2.rw\r\nr10.rw\r\nz.rw\r\n";
  const std::string linux_build =
      "_y.rw\r\ne.rw\r\nf.rw\r\nr2.rw\r\nr10.rw\r\nz.rw\r\n~x.rw\r\n\xC3\xA9.rw\r\n";
  EXPECT_EQ(read_file(dir.path / "filelist.txt"), tool_is_windows_build() ? windows : linux_build);
}

TEST(RoutescanEndToEnd, ListsTheDirectoryItIsGiven) {
  scratch_directory dir;
  // The folder is named relative to the working directory and holds a space, so the argument is
  // passed as one word.
  fs::create_directories(dir.path / "routes" / "east line");
  write_file(dir.path / "routes" / "east line" / "east.rw", "x\r\n");
  write_file(dir.path / "here.rw", "x\r\n");
  run_options options;
  options.program = tool::routescan;
  options.arguments = {"routes/east line"};
  tool_run run = run_tool(dir.path, options);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(read_file(dir.path / "routes" / "east line" / "filelist.txt"), "east.rw\r\n");
  // The list goes only into the named folder, not into the working directory.
  EXPECT_FALSE(fs::exists(dir.path / "filelist.txt"));

  // A folder that does not exist ends with status 1, an error naming it, and no list anywhere.
  options.arguments = {"no such folder"};
  run = run_tool(dir.path, options);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_TRUE(run.errors.starts_with("routescan: no such folder: ")) << run.errors;
  EXPECT_FALSE(fs::exists(dir.path / "filelist.txt"));
}

TEST(RoutescanEndToEnd, SaysWhenThereIsOnlyOneRouteOrNone) {
  struct row {
    const char* name;
    std::vector<std::string> files;
    std::string output;
    std::string list;
  };
  // With no route, filelist.txt is still written, empty, and the output says so; with one, the
  // output uses the singular "file".
  const std::vector<row> rows = {
      {"none",
       {"readme.txt"},
       "No route files (names holding \".rw\" or ending in \".csv\") or BVE 5/6 scenarios found "
       "here - filelist.txt is empty.\r\n",
       ""},
      {"one, and one in capitals",
       {"only.rw", "OTHER.RW"},
       "Listed 1 route file in filelist.txt - trackdice can now be run.\r\n"
       "Skipped 1 file named with \".rw\" in another case, such as \".RW\": trackdice offers "
       "only names with a lower-case \".rw\" - rename them to offer them.\r\n",
       "only.rw\r\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    for (const std::string& name : r.files) write_file(dir.path / name, "x\r\n");
    tool_run run = scan(dir.path);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, r.output);
    EXPECT_EQ(read_file(dir.path / "filelist.txt"), r.list);
  }
}

TEST(RoutescanEndToEnd, NamesTheFilesItCannotListAndLeavesThemOut) {
  if (tool_is_windows_build()) GTEST_SKIP() << "Windows names hold no line end";
  scratch_directory dir;
  // The bare "\n" holds no ".rw", so it is neither listed nor named in an error; the other two are
  // refused, each with its line end shown as an escape.
  for (const char* name : {"two\nlines.rw", "cr\r.rw", "plain.rw", "\n"}) {
    write_file(dir.path / name, "x\r\n");
  }
  tool_run run = scan(dir.path);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(read_file(dir.path / "filelist.txt"), "plain.rw\r\n");
  EXPECT_EQ(run.output, "Listed 1 route file in filelist.txt - trackdice can now be run.\r\n");
  const std::string why =
      "\" is not listed: a name holding a line end cannot be a list line - rename it to offer "
      "it.\n";
  // In the order the directory gives them.
  std::string cr = "routescan: \"cr\\x0D.rw" + why;
  std::string lf = "routescan: \"two\\x0Alines.rw" + why;
  EXPECT_TRUE(run.errors == cr + lf || run.errors == lf + cr) << run.errors;
}

TEST(RoutescanEndToEnd, AListingThatFailsMidwayWritesNoList) {
  if (!tool_runs_natively()) GTEST_SKIP() << "the fault is preloaded into a Linux executable";
  scratch_directory dir;
  for (const char* name : {"a.rw", "b.rw", "c.rw"}) write_file(dir.path / name, "x\r\n");
  write_file(dir.path / "filelist.txt", "earlier.rw\r\n");
  run_options options;
  options.program = tool::routescan;
  // AddressSanitizer's runtime wants to come first; the preload comes before it.
  options.environment = {{"LD_PRELOAD", TRACKDICE_FAILING_READDIR},
                         {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
  tool_run run = run_tool(dir.path, options);
  // A signal of 0 shows the tool ended by its own exit rather than crashing on the failed read.
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "routescan: cannot read this directory: Input/output error\n");
  // The earlier list must survive untouched, since a partial listing writes nothing.
  EXPECT_EQ(read_file(dir.path / "filelist.txt"), "earlier.rw\r\n");
}

TEST(RoutescanEndToEnd, KeepsTheEarlierListWhenItCannotWrite) {
  struct row {
    const char* name;
    std::function<void(const fs::path&)> arrange;
    std::string errors;
    bool earlier_list_kept;
  };
  // The first row's arrange removes the earlier list to put a directory in its place, so only the
  // second row can check that the earlier content survives.
  const std::vector<row> rows = {
      {"the list is a directory",
       [](const fs::path& d) {
         fs::remove(d / "filelist.txt");
         fs::create_directory(d / "filelist.txt");
       },
       "routescan: cannot write filelist.txt: Is a directory\r\n", false},
      {"the list is read-only",
       [](const fs::path& d) { fs::permissions(d / "filelist.txt", fs::perms::owner_read); },
       "routescan: cannot write filelist.txt: Permission denied\r\n", true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    write_file(dir.path / "a.rw", "x\r\n");
    write_file(dir.path / "filelist.txt", "earlier.rw\r\n");
    r.arrange(dir.path);
    tool_run run = scan(dir.path);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, host_lines(r.errors));
    if (r.earlier_list_kept) {
      EXPECT_EQ(read_file(dir.path / "filelist.txt"), "earlier.rw\r\n");
    }
    // A failed write leaves no file whose name starts with trackdice-unfinished- in the folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with("trackdice-unfinished-"));
    }
  }
}

TEST(RoutescanEndToEnd, ShowsControlBytesInNamesEscapedAndListsThemAsTheyAre) {
  scratch_directory dir;
  // The fiftieth name holds ESC, a screen-clearing sequence and BEL; the output shows them as \x
  // escapes while filelist.txt keeps the raw bytes.
  const std::string fiftieth = "r50\x1B[2J\x07.rw";
  if (!tool_is_windows_build()) {  // Windows allows no control character in a file name
    for (int i = 1; i <= 60; ++i) {
      // Only the fiftieth name has control bytes, so it is the one the over-50 line quotes.
      write_file(dir.path / (i == 50 ? fiftieth : "r" + std::to_string(i) + ".rw"), "x\r\n");
    }
    tool_run run = scan(dir.path);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output,
              "Listed 60 route files in filelist.txt - trackdice can now be run.\r\n"
              "trackdice offers only the first 50 of them; the last one offered is "
              "\"r50\\x1B[2J\\x07.rw\".\r\n");
    EXPECT_NE(read_file(dir.path / "filelist.txt").find("\r\n" + fiftieth + "\r\n"),
              std::string::npos);
  }
  // This part runs on both builds: a folder argument holding an OSC sequence and BEL must come
  // back escaped in the error too.
  run_options options;
  options.program = tool::routescan;
  options.arguments = {"no\x1B]0;such\x07 folder"};
  tool_run run = run_tool(dir.path, options);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(run.errors.starts_with("routescan: no\\x1B]0;such\\x07 folder: ")) << run.errors;
}

}  // namespace
}  // namespace trackdice
