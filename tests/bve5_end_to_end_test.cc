// BVE 5/6 scenarios named on the command line, each in a folder of its own: the preceding
// train moved to the lead drawn or added, the copies beside the originals up to the
// scenario, and the files that are not scenarios refused before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testing/expected_dialogue.h"
#include "tool_runner.h"

namespace fs = std::filesystem;

namespace trackdice {
namespace {

// Where only the preceding train takes the answers, the lead alone is asked: seed 1 with
// the answer 1 draws 241 s.
const std::string kLeadAnswer = "1\n";

// Where other trains run the player's way, all three are asked: seed 1 with the answers 1,
// 1 and 1 draws 68 km/h, 1.1 km/h/s and 272 s.
const std::string kDrawAnswers = "1 1 1\n";

// Times the later tests derive from: a departs 08:00:30, b arrives 08:10:10 and departs 08:10:40,
// c is passed at 08:15:00 and d is reached at 08:20:20. Those points are at 0, 3000, 5000 and 7000
// m, where station_puts places them. Five times in all, which is why the added train ahead has 5
// points.
const std::string kStations =
    "BveTs Station List 2.00\r\nkey,name,arrival,departure\r\na,Alpha,,08:00:30\r\n"
    "b,Beta,08:10:10,08:10:40\r\nc,Gamma,p,08:15:00\r\nd,Delta,08:20:20,t\r\n";

// Stations a to d at 0, 3000, 5000 and 7000 m, with line end le.
std::string station_puts(const std::string& le) {
  // The second put names 'B' in capitals, while the list's key is b. Every test still expects b's
  // times to count, so the key must find its station whatever its case.
  return "Station.Load('stations.csv');" + le + "0; Station['a'].Put(1, -2, 2);" + le +
         "3000; Station['B'].Put(1, -2, 2);" + le + "5000; Station['c'].Put(1, -2, 2);" + le +
         "7000; Station['d'].Put(1, -2, 2);" + le;
}

// The player is due at 1000 m at 08:00:30 + 580 s / 3 = 08:03:43, so 241 s ahead is
// 07:59:42: a train ahead at 08:00:00 there moves by -18 s (by -49 s to 272 s ahead).
const std::string kPretrain =
    "1000; PreTrain.Pass('08:00:00');\r\n4000; PreTrain.Pass('08:12:00');\r\n";
// Both points move by the same -18 s. 08:00:00 becomes 07:59:42, and 08:12:00 becomes 08:11:42.
const std::string kPretrainMoved =
    "1000; PreTrain.Pass('07:59:42');\r\n4000; PreTrain.Pass('08:11:42');\r\n";
// With the lead of 272 s, the player's time at 1000 m is 08:03:43. 08:03:43 - 272 s = 07:59:11, a
// move of -49 s that is applied to both points.
const std::string kPretrainMovedAll =
    "1000; PreTrain.Pass('07:59:11');\r\n4000; PreTrain.Pass('08:11:11');\r\n";

using file_tree = std::map<std::string, std::string>;

// One run of the tool and the folder it left, taken before the scratch directory is removed.
struct finished {
  // Exit status, output and errors of the run, as run_tool returns them.
  tool_run run;
  file_tree after;  // every file in the folder once the run is over
};

// Keys are paths relative to root with forward slashes, so expected trees can be written the same
// way for every build. Only regular files are kept, so folders made but left empty do not show.
file_tree files_in(const fs::path& root) {
  file_tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      // Each file is read whole, so two trees compare equal only when every byte matches.
      tree[fs::relative(entry.path(), root).generic_string()] = read_file(entry.path());
    }
  }
  return tree;
}

// Builds the tree in a fresh scratch directory and runs trackdice there with the given arguments
// and input. It returns the run together with the files found afterwards.
finished run_scenario(const file_tree& files, const std::vector<std::string>& arguments,
                      const std::string& input = kLeadAnswer) {
  scratch_directory dir;
  for (const auto& [name, text] : files) {
    // Names such as "line/map.txt" need their folders made before write_file can create the file.
    fs::create_directories((dir.path / name).parent_path());
    write_file(dir.path / name, text);
  }
  run_options options;
  options.arguments = {"--seed", "1"};
  // --seed 1 always comes first, so every expected time in this file rests on seed 1. The test's
  // own arguments, scenario names included, follow it.
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  options.input = input;
  // after is filled only once run_tool has returned. The directory lasts until this function ends,
  // so the snapshot is taken while it still exists.
  finished done{run_tool(dir.path, options), {}};
  done.after = files_in(dir.path);
  return done;
}

// Replaces only the first occurrence. If from is missing, the test is marked failed but the text
// comes back unchanged, so the later comparison still shows the whole difference.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The tree after a run: the originals as they were, with the copies beside them.
file_tree with_copies(file_tree tree, const file_tree& copies) {
  // insert keeps existing keys, so a copy named like an original could never overwrite that
  // original in the expected tree.
  tree.insert(copies.begin(), copies.end());
  return tree;
}

// Each note is one line ended by CRLF before host_lines is applied. The notes are joined in order,
// so a test that compares errors whole checks their order as well.
std::string note(const std::string& text) {
  return host_lines(text + "\r\n");
}

// The default input "1\n" with seed 1 gives a lead of 241 s. The copies take the scenario's stem
// plus ".random": map.<stem>.random.txt beside the map, and <stem>.random.txt beside the scenario.
TEST(Bve5EndToEnd, APreTrainBetweenTwoTimedStationsMovesToTheLead) {
  const std::string scenario = "\xE8\xB7\xAF\xE7\xB7\x9A.txt";  // 路線.txt
  const std::string map = "BveTs Map 2.02\r\n" + station_puts("\r\n") + kPretrain;
  const file_tree tree = {
      {scenario, "BveTs Scenario 2.00\r\nRoute = line\\map.txt\r\nTitle = Line\r\n"},
      {"line/map.txt", map},
      {"line/stations.csv", kStations}};
  // The scenario is named on the command line, so no menu is shown and only the lead is asked.
  finished done = run_scenario(tree, {scenario});
  EXPECT_EQ(done.run.exit_status, 0) << done.run.errors;
  EXPECT_EQ(done.run.output,
            kProximityBlock + completion_for("\xE8\xB7\xAF\xE7\xB7\x9A.random.txt"));
  // The scenario copy points at the map copy through its own folder spelling (line\) and gets "
  // (random)" after its title. The map copy differs from the map only in the two PreTrain times.
  const file_tree expected = with_copies(
      tree,
      {{"\xE8\xB7\xAF\xE7\xB7\x9A.random.txt",
        "BveTs Scenario 2.00\r\nRoute = line\\map.\xE8\xB7\xAF\xE7\xB7\x9A.random.txt\r\n"
        "Title = Line (random)\r\n"},
       {"line/map.\xE8\xB7\xAF\xE7\xB7\x9A.random.txt", replaced(map, kPretrain, kPretrainMoved)}});
  EXPECT_EQ(done.after, expected);
  // The scenario name in the notes is always in double quotes, and the name is in UTF-8 as it is
  // on the disk.
  const std::string quoted = "\"" + scenario + "\"";
  // The expected order is what the run found, then what was moved, then what was written, and last
  // the seed with a command that repeats the run.
  EXPECT_EQ(done.run.errors,
            note("note: " + quoted +
                 " scripts its train ahead with PreTrain: the lead you choose moves that "
                 "timetable.") +
                note("note: " + quoted +
                     " is a BVE 5/6 scenario, whose train ahead has no speed or acceleration of "
                     "its own: only the lead you choose applies.") +
                note("note: " + quoted +
                     "'s train ahead (PreTrain) now passes 1000 m at 07:59:42, 241 s before you "
                     "are due there; its 2 points moved by -18 s.") +
                // Every file written is named, said from the scenario's folder.
                note(std::string("note: this run wrote ") +
                     (tool_is_windows_build() ? "line\\map." : "line/map.") +
                     scenario.substr(0, scenario.size() - 4) + ".random.txt, " +
                     scenario.substr(0, scenario.size() - 4) + ".random.txt.") +
                note("note: this run drew from seed 1; with the same answers, this command "
                     "repeats it: trackdice --seed 1 " +
                     scenario));
}

// Each row gives a PreTrain that the lead cannot move. No answer is asked, the exit status is
// still 0 and no file is added.
TEST(Bve5EndToEnd, ATimetableThatCannotBePlacedStaysAndIsNoted) {
  struct row {
    const char* name;
    std::string pretrain;
    std::string why;
  };
  // The first row's point at -300 m lies before station a at 0 m. The second row's time is built
  // with rand(5), so it has no fixed value to move.
  const std::vector<row> rows = {
      {"before the first station", "-300; PreTrain.Pass('07:55:00');\r\n",
       "its first point does not lie between two stations that have times"},
      {"a time made with rand", "1000; PreTrain.Pass('08:0' + rand(5) + ':00');\r\n",
       "some of its times or distances are made with rand(), with which the route already "
       "draws them at every load"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const file_tree tree = {{"s.txt", "BveTs Scenario 2.00\r\nRoute = map.txt\r\nTitle = S\r\n"},
                            {"map.txt", "BveTs Map 2.02\r\n" + station_puts("\r\n") + r.pretrain},
                            {"stations.csv", kStations}};
    // No answer could change anything: none is asked, and nothing is written.
    finished done = run_scenario(tree, {"s.txt"});
    EXPECT_EQ(done.run.exit_status, 0) << done.run.errors;
    // Empty output means no question was printed, not even the lead's.
    EXPECT_EQ(done.run.output, "");
    EXPECT_EQ(done.after, tree);
    EXPECT_EQ(done.run.errors,
              note("note: \"s.txt\" scripts its train ahead with PreTrain, whose timetable "
                   "stays as it is, since " +
                   r.why + ".") +
                  note("note: none of the answers could take effect in \"s.txt\", so "
                       "trackdice asks none and writes nothing."));
  }
}

// Each map's bytes outside the two times must come through unchanged, whether it is Shift-JIS or
// UTF-8, with CRLF or LF line ends, and with or without a byte-order mark.
TEST(Bve5EndToEnd, MapsInEveryEncodingAreCopiedByteForByteButTheTimes) {
  struct row {
    const char* name;
    std::string map;
    std::string pretrain;  // with an ideographic space (U+3000) between two tokens
  };
  // 表 in Shift-JIS ends in '\', and ア in 'A'; 駅 in UTF-8.
  const std::string sjis_text = "# \x95\x5C\r\nStructure['\x95\x5C\x83\x41'].Put(0, 0, 0);\r\n";
  // In Shift-JIS the ideographic space is the two bytes 81 40. It stands where kPretrain had an
  // ASCII space after "1000;".
  const std::string sjis_pretrain = replaced(kPretrain, "1000; ", "1000;\x81\x40");
  // The same ideographic space in UTF-8, three bytes.
  const std::string utf8_pretrain = replaced(kPretrain, "1000; ", "1000;\xE3\x80\x80");
  // In the BOM row the map uses LF, while the PreTrain lines added after it keep CRLF. The copy
  // must keep that mix.
  const std::vector<row> rows = {
      {"UTF-8 without a byte-order mark",
       "BveTs Map 2.02:utf-8\r\n# \xE9\xA7\x85\r\n" + station_puts("\r\n"), utf8_pretrain},
      {"UTF-8 with a byte-order mark, LF",
       "\xEF\xBB\xBF"
       "BveTs Map 2.02\n# \xE9\xA7\x85\n" +
           station_puts("\n"),
       utf8_pretrain},
      {"Shift-JIS declared", "BveTs Map 2.02:shift_jis\r\n" + sjis_text + station_puts("\r\n"),
       sjis_pretrain},
      {"Shift-JIS undeclared", "BveTs Map 2.02\r\n" + sjis_text + station_puts("\r\n"),
       sjis_pretrain},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // This scenario uses LF only. That is unlike the maps it names, which shows the scenario's
    // line ends are independent of theirs.
    const file_tree tree = {{"s.txt", "BveTs Scenario 2.00\nRoute = map.txt\nTitle = S\n"},
                            {"map.txt", r.map + r.pretrain},
                            {"stations.csv", kStations}};
    finished done = run_scenario(tree, {"s.txt"});
    EXPECT_EQ(done.run.exit_status, 0) << done.run.errors;
    // operator[] on the map yields an empty string when the copy is missing, so a copy that was
    // never written fails as a mismatch instead of throwing.
    EXPECT_EQ(done.after["map.s.random.txt"],
              r.map + replaced(replaced(r.pretrain, "'08:00:00'", "'07:59:42'"), "'08:12:00'",
                               "'08:11:42'"));
  }
}

// Three levels of includes, one of them through a variable, and an include that the disk has in
// another case. Only the files on the path to the PreTrain are copied; plain.txt has none and
// stays as it is.
TEST(Bve5EndToEnd, IncludesInOtherFoldersAndCaseAreCopiedUpToTheRoot) {
  // The include is resolved against the root map's folder, each part in any case; the map
  // that includes it is copied to include the copy, and so is the root.
  const std::string root = "BveTs Map 2.02\r\n" + station_puts("\r\n") +
                           "include 'Parts\\Middle.TXT';\r\ninclude 'parts/plain.txt';\r\n";
  // The include here is an expression built from $p. The copy is expected to replace that
  // expression with one literal path to pre's copy.
  const std::string middle = "BveTs Map 2.02\r\n$p = 'parts/deep/';\r\ninclude $p + 'pre.txt';\r\n";
  // The scenario has no Title line. Its copy is expected to gain "Title = s (random)", taken from
  // the file's stem.
  const file_tree tree = {
      {"scenarios/s.txt", "BveTs Scenario 2.00\r\nRoute = ..\\maps\\root.txt\r\n"},
      {"maps/root.txt", root},
      {"maps/parts/middle.txt", middle},
      {"maps/parts/plain.txt", "BveTs Map 2.02\r\n100;\r\n"},
      {"maps/parts/deep/pre.txt", "BveTs Map 2.02\r\n" + kPretrain},
      {"maps/stations.csv", kStations}};
  // The scenario is in scenarios/ and its map in maps/, so the copies go beside each original, not
  // into one folder.
  finished done = run_scenario(tree, {"scenarios/s.txt"});
  EXPECT_EQ(done.run.exit_status, 0) << done.run.errors;
  EXPECT_EQ(done.run.output, kProximityBlock + completion_for("scenarios/s.random.txt"));
  // Inside the files, ".s.random" goes into the name as the include spells it
  // ('Parts\Middle.s.random.TXT'). On the disk, the copy is named after the file actually found
  // (middle.s.random.txt).
  const file_tree expected = with_copies(
      tree,
      {{"scenarios/s.random.txt",
        "BveTs Scenario 2.00\r\nRoute = ..\\maps\\root.s.random.txt\r\nTitle = s (random)\r\n"},
       {"maps/root.s.random.txt",
        replaced(root, "'Parts\\Middle.TXT'", "'Parts\\Middle.s.random.TXT'")},
       {"maps/parts/middle.s.random.txt",
        replaced(middle, "$p + 'pre.txt'", "'parts/deep/pre.s.random.txt'")},
       {"maps/parts/deep/pre.s.random.txt", "BveTs Map 2.02\r\n" + kPretrainMoved}});
  EXPECT_EQ(done.after, expected);
}

// The scenario and root map are in Shift-JIS, but the disk names are in UTF-8. Each name must
// therefore be found across the two encodings, and the copies must be named in each file's own
// encoding.
TEST(Bve5EndToEnd, JapaneseNamesInShiftJisFilesFindTheirFiles) {
  // 表示 and 路線 in Shift-JIS (the first ends in '\'), as a Japanese map writes them; the
  // names on the disk are the host's.
  const std::string hyoji_sjis = "\x95\x5C\x8E\xA6";
  const std::string hyoji = "\xE8\xA1\xA8\xE7\xA4\xBA";
  const std::string rosen = "\xE8\xB7\xAF\xE7\xB7\x9A";
  const std::string rosen_sjis = "\x98\x48\x90\xFC";
  // The include is relative to root.txt's folder, so it leads to <hyoji>/<hyoji>/pre.txt in the
  // tree below.
  const std::string root = "BveTs Map 2.02:shift_jis\r\n" + station_puts("\r\n") + "include '" +
                           hyoji_sjis + "\\pre.txt';\r\n";
  const file_tree tree = {
      {rosen + ".txt", "BveTs Scenario 2.00:shift_jis\r\nRoute = " + hyoji_sjis + "\\root.txt\r\n"},
      {hyoji + "/root.txt", root},
      {hyoji + "/" + hyoji + "/pre.txt", "BveTs Map 2.02\r\n" + kPretrain},
      {hyoji + "/stations.csv", kStations}};
  finished done = run_scenario(tree, {rosen + ".txt"});
  EXPECT_EQ(done.run.exit_status, 0) << done.run.errors;
  // The disk names carry the UTF-8 stem. The names and the Title written inside the Shift-JIS
  // scenario and map carry the Shift-JIS stem.
  const file_tree expected =
      with_copies(tree, {{rosen + ".random.txt",
                          "BveTs Scenario 2.00:shift_jis\r\nRoute = " + hyoji_sjis + "\\root." +
                              rosen_sjis + ".random.txt\r\nTitle = \x98\x48\x90\xFC (random)\r\n"},
                         {hyoji + "/root." + rosen + ".random.txt",
                          replaced(root, "\\pre.txt'", "\\pre." + rosen_sjis + ".random.txt'")},
                         {hyoji + "/" + hyoji + "/pre." + rosen + ".random.txt",
                          "BveTs Map 2.02\r\n" + kPretrainMoved}});
  EXPECT_EQ(done.after, expected);
}

// Two scenarios include one file, b through another case. Running a copies the file for a alone,
// so b still reads it unchanged.
TEST(Bve5EndToEnd, AnIncludeSharedByTwoScenariosIsCopiedNeverChanged) {
  const std::string shared = "BveTs Map 2.02\r\n" + kPretrain;
  const std::string map_a =
      "BveTs Map 2.02\r\n" + station_puts("\r\n") + "include 'shared.txt';\r\n";
  const std::string map_b =
      "BveTs Map 2.02\r\n" + station_puts("\r\n") + "include 'Shared.txt';\r\n";
  const file_tree tree = {{"a.txt", "BveTs Scenario 2.00\r\nRoute = a_map.txt\r\n"},
                          {"b.txt", "BveTs Scenario 2.00\r\nRoute = b_map.txt\r\n"},
                          {"a_map.txt", map_a},
                          {"b_map.txt", map_b},
                          {"shared.txt", shared},
                          {"stations.csv", kStations}};
  // Only a.txt is named, so only a's chain gets copies.
  finished done = run_scenario(tree, {"a.txt"});
  EXPECT_EQ(done.run.exit_status, 0) << done.run.errors;
  const file_tree expected = with_copies(
      tree, {{"a.random.txt",
              "BveTs Scenario 2.00\r\nRoute = a_map.a.random.txt\r\nTitle = a (random)\r\n"},
             {"a_map.a.random.txt", replaced(map_a, "'shared.txt'", "'shared.a.random.txt'")},
             {"shared.a.random.txt", "BveTs Map 2.02\r\n" + kPretrainMoved}});
  // b.txt, b_map.txt and shared.txt are as they were.
  EXPECT_EQ(done.after, expected);
}

// A Route list with a weight, a second map and a trailing comment. Each map with something to move
// gets a copy numbered by its place in the list (.s.1, .s.2).
TEST(Bve5EndToEnd, EachMapOfAWeightedRouteListIsCopied) {
  const std::string one = "BveTs Map 2.02\r\n" + station_puts("\r\n") + kPretrain;
  const std::string two =
      "BveTs Map 2.02\r\n" + station_puts("\r\n") + "2000; PreTrain.Pass('08:05:00');\r\n";
  // "Title=S" has no spaces around the equals sign, and the copy keeps it that way, adding only "
  // (random)".
  const file_tree tree = {
      {"s.txt", "BveTs Scenario 2.00\r\nRoute = one.txt*2 | Two.txt # two ways\r\nTitle=S\r\n"},
      {"one.txt", one},
      {"two.txt", two},
      {"stations.csv", kStations}};
  // The worked time: 580 s * 2 / 3 = 386 s, and 08:00:30 + 386 s = 08:06:56. Less 241 s, that
  // gives 08:02:55.
  finished done = run_scenario(tree, {"s.txt"});
  EXPECT_EQ(done.run.exit_status, 0) << done.run.errors;
  // At 2000 m the player is due at 08:00:30 + 580 s * 2 / 3 = 08:06:56; 241 s ahead is
  // 08:02:55.
  const file_tree expected = with_copies(
      tree, {{"s.random.txt",
              "BveTs Scenario 2.00\r\nRoute = one.s.1.random.txt*2 | Two.s.2.random.txt # two "
              "ways\r\nTitle=S (random)\r\n"},
             {"one.s.1.random.txt", replaced(one, kPretrain, kPretrainMoved)},
             {"two.s.2.random.txt", replaced(two, "'08:05:00'", "'08:02:55'")}});
  // The Route line keeps "Two" in capitals and the "# two ways" comment. The copy on the disk is
  // named after the file found, two.txt.
  EXPECT_EQ(done.after, expected);
}

// The map has no PreTrain and ends without a line break. Each added point therefore begins with
// "\n", so the first one does not join "# the end".
TEST(Bve5EndToEnd, AScenarioWithoutATrainAheadIsAskedAndGetsOnePointByPoint) {
  const std::string map = "BveTs Map 2.02\n" + station_puts("\n") + "# the end";
  const file_tree tree = {{"s.txt", "BveTs Scenario 2.00\nRoute = map.txt\nTitle = S"},
                          {"map.txt", map},
                          {"stations.csv", kStations}};
  // Each timed station's times less 241 s: a's departure, b's arrival and departure, c's
  // passing, d's arrival.
  const std::string added =
      "\n0;\nPreTrain.Pass('07:56:29');\n3000;\nPreTrain.Pass('08:06:09');\n"
      "3000;\nPreTrain.Pass('08:06:39');\n5000;\nPreTrain.Pass('08:10:59');\n"
      "7000;\nPreTrain.Pass('08:16:19');\n";
  struct row {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    bool asked;
    bool added;
  };
  // In "1 1", the first answer accepts adding a train and the second picks the lead. "2" declines,
  // so the lead is never read. With --add-train, the add question is skipped and only the lead is
  // given.
  const std::vector<row> rows = {
      {"asked, yes", {"s.txt"}, "1 1\n", true, true},
      {"asked, no", {"s.txt"}, "2\n", true, false},
      {"--add-train", {"--add-train", "s.txt"}, kLeadAnswer, false, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    finished done = run_scenario(tree, r.arguments, r.input);
    EXPECT_EQ(done.run.exit_status, 0) << done.run.errors;
    // Declined, no answer could change anything: the lead is not asked, nothing is written.
    EXPECT_EQ(done.run.output,
              (r.asked ? kAddTrainBlock : "") +
                  (r.added ? kProximityBlock + completion_for("s.random.txt") : ""));
    // Declining leaves the tree exactly as it was, with no copies.
    file_tree expected = tree;
    if (r.added) {
      expected = with_copies(tree, {{"s.random.txt",
                                     "BveTs Scenario 2.00\nRoute = map.s.random.txt\nTitle = S "
                                     "(random)"},
                                    {"map.s.random.txt", map + added}});
    }
    EXPECT_EQ(done.after, expected);
    const std::string told =
        r.added ? note(
                      "note: \"s.txt\" ran no train ahead: \"map.s.random.txt\" ends with 5 points "
                      "of one that keeps the timetable 241 s ahead of you.")
                : note(
                      "note: none of the answers could take effect in \"s.txt\", so trackdice "
                      "asks none and writes nothing.");
    // The note only needs to appear somewhere among the errors, so other notes around it do not
    // affect the test.
    EXPECT_NE(done.run.errors.find(told), std::string::npos) << done.run.errors;
  }
}

// The player's own way is direction 1, which makes "local" the only other train on the player's
// way; "oncoming" runs at -1. kDrawAnswers with seed 1 gives 68 km/h, 1.1 km/h/s and a lead of 272
// s.
TEST(Bve5EndToEnd, OtherTrainsOnYourTrackTakeTheValuesDrawn) {
  const std::string map = "BveTs Map 2.02\r\n" + station_puts("\r\n") +
                          "0; Train.Add('local', 'train.txt', '0', 1);\r\n"
                          "Train.Add('oncoming', 'train.txt', '0', -1);\r\n" +
                          kPretrain +
                          "500; Train['local'].Enable('08:01:00');\r\n"
                          "3000; Train['local'].Stop(3.0, 30, 2.5, 90);\r\n"
                          "Train['oncoming'].Stop(3.0, 30, 2.5, 90);\r\n";
  const file_tree tree = {{"s.txt", "BveTs Scenario 2.00\r\nRoute = map.txt\r\n"},
                          {"map.txt", map},
                          {"train.txt", "BveTs Train 1.00\r\n"},
                          {"stations.csv", kStations}};
  // All three questions are asked, so the output is kQuestions and not the lead-only block.
  finished done = run_scenario(tree, {"s.txt"}, kDrawAnswers);
  EXPECT_EQ(done.run.exit_status, 0) << done.run.errors;
  EXPECT_EQ(done.run.output, kQuestions + completion_for("s.random.txt"));
  std::string expected = replaced(map, kPretrain, kPretrainMovedAll);
  // The local train's Enable moves by the same -49 s as the train ahead: 08:01:00 becomes
  // 08:00:11.
  expected = replaced(expected, "Enable('08:01:00')", "Enable('08:00:11')");
  // The last two Stop values of the local train take the acceleration (1.1) and speed (68) drawn.
  // The oncoming train's Stop stays as it was.
  expected = replaced(expected, "Train['local'].Stop(3.0, 30, 2.5, 90)",
                      "Train['local'].Stop(3.0, 30, 1.1, 68)");
  EXPECT_EQ(done.after["map.s.random.txt"], expected);
  EXPECT_NE(done.run.errors.find(note("note: \"s.txt\" runs 1 other train your way on your "
                                      "track: the type and acceleration you choose set their "
                                      "stops; the lead moves the train ahead.")),
            std::string::npos)
      << done.run.errors;
}

// Three names that are refused with exit status 1: a map, an earlier copy and a plain text file.
// No output is given, and the tree, s.random.txt included, stays untouched.
TEST(Bve5EndToEnd, WhatIsNotAScenarioIsRefusedBeforeAnythingIsWritten) {
  // s.random.txt has the same text as s.txt, so only its name sets it apart from a real scenario.
  const file_tree tree = {{"s.txt", "BveTs Scenario 2.00\r\nRoute = map.txt\r\n"},
                          {"s.random.txt", "BveTs Scenario 2.00\r\nRoute = map.txt\r\n"},
                          {"map.txt", "BveTs Map 2.02\r\n" + station_puts("\r\n") + kPretrain},
                          {"notes.txt", "a shopping list\r\n"},
                          {"stations.csv", kStations}};
  struct row {
    std::string name;
    std::string error;
  };
  const std::vector<row> rows = {
      {"map.txt",
       "trackdice: map.txt: it is a map of BVE 5/6, not a scenario: drop the scenario that "
       "names it"},
      {"s.random.txt",
       "trackdice: s.random.txt: it is a copy trackdice wrote; drop the scenario it was made "
       "from"},
      {"notes.txt",
       "trackdice: notes.txt: it is not a BVE 5/6 scenario: its first line does not begin with "
       "'BveTs Scenario'"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    finished done = run_scenario(tree, {r.name});
    EXPECT_EQ(done.run.exit_status, 1);
    EXPECT_EQ(done.run.output, "");
    EXPECT_EQ(done.run.errors, note(r.error));
    EXPECT_EQ(done.after, tree);
  }
}

}  // namespace
}  // namespace trackdice

namespace trackdice {
namespace {

// A scenario that runs no preceding train, and whose stations have no times to place one
// by, is told so before any question, on every way: "Add one?" is not asked, nothing is
// written, and the run ends as one with nothing to do.
TEST(Bve5EndToEnd, NoTrainAheadThatCanBeAddedIsToldBeforeAnyQuestion) {
  // The stations have neither arrival nor departure times, so there is nothing to place a train
  // ahead by.
  const std::string untimed =
      "BveTs Station List 2.00\r\nkey,name,arrival,departure\r\na,Alpha,,\r\nb,Beta,,\r\n"
      "c,Gamma,,\r\nd,Delta,,\r\n";
  const file_tree tree = {{"s.txt", "BveTs Scenario 2.00\r\nRoute = map.txt\r\n"},
                          {"map.txt", "BveTs Map 2.02\r\n" + station_puts("\r\n")},
                          {"stations.csv", untimed}};
  // Both ways, with and without --add-train, must end in the same place, before any question is
  // asked.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"s.txt"}, std::vector<std::string>{"--add-train", "s.txt"}}) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    // The input supplies answers anyway. The empty output confirms that none were asked for.
    finished done = run_scenario(tree, arguments, "1\n1\n");
    EXPECT_EQ(done.run.exit_status, 0) << done.run.errors;
    EXPECT_EQ(done.run.output, "");
    EXPECT_EQ(done.after, tree);
    EXPECT_NE(done.run.errors.find("note: \"s.txt\" runs no train ahead, and none can be added, "
                                   "since fewer than two of its stations have times."),
              std::string::npos)
        << done.run.errors;
    EXPECT_NE(done.run.errors.find("none of the answers could take effect"), std::string::npos)
        << done.run.errors;
  }
}

}  // namespace
}  // namespace trackdice

namespace trackdice {
namespace {

// The folder way: routescan lists the scenario with the routes, and trackdice offers it
// in the menu and rewrites it as a named scenario is.
TEST(Bve5EndToEnd, RoutescanListsAScenarioAndTheMenuOffersIt) {
  // The scenario and an .rw route share one folder, with a text file that is neither.
  const std::string map = "BveTs Map 2.02\r\n" + station_puts("\r\n") + kPretrain;
  scratch_directory dir;
  const file_tree tree = {
      {"s.txt", "BveTs Scenario 2.00\r\nRoute = line\\map.txt\r\nTitle = S\r\n"},
      {"line/map.txt", map},
      {"line/stations.csv", kStations},
      {"line.rw", "[Train]\r\nInterval=300\r\n"},
      {"notes.txt", "Not a scenario.\r\n"}};
  for (const auto& [name, text] : tree) {
    fs::create_directories((dir.path / name).parent_path());
    write_file(dir.path / name, text);
  }
  run_options scan;
  scan.program = tool::routescan;
  tool_run listed = run_tool(dir.path, scan);
  EXPECT_EQ(listed.exit_status, 0) << listed.errors;
  // filelist.txt holds the route and the scenario in that order, and leaves notes.txt out.
  EXPECT_EQ(read_file(dir.path / "filelist.txt"), "line.rw\r\ns.txt\r\n");
  EXPECT_EQ(listed.output,
            "Listed 2 files in filelist.txt, 1 of them BVE 5/6 scenarios - trackdice can now be "
            "run.\r\n");
  run_options choose;
  choose.arguments = {"--seed", "1"};
  // "2" picks s.txt, the menu's second entry, and the lead answer follows it.
  choose.input = "2\n" + kLeadAnswer;
  tool_run run = run_tool(dir.path, choose);
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.output, menu_text({"line.rw", "s.txt"}) + kRoutePrompt + kProximityBlock +
                            completion_for("s.random.txt"));
  EXPECT_EQ(read_file(dir.path / "line" / "map.s.random.txt"),
            replaced(map, kPretrain, kPretrainMoved));
  // Choosing the scenario rewrites only the scenario, never the .rw route beside it.
  EXPECT_FALSE(fs::exists(dir.path / "random.rw"));
}

}  // namespace
}  // namespace trackdice

namespace trackdice {
namespace {

// Two scenarios of one line share a map: a run on the second never changes what the first's
// copy reads, and a run again on the first replaces its own copies, no new ones piled up.
TEST(Bve5EndToEnd, EachScenariosCopiesAreItsOwn) {
  // The files are written flat, so no folders need making here.
  const std::string map = "BveTs Map 2.02\r\n" + station_puts("\r\n") + kPretrain;
  scratch_directory dir;
  const file_tree tree = {{"a.txt", "BveTs Scenario 2.00\r\nRoute = map.txt\r\n"},
                          {"b.txt", "BveTs Scenario 2.00\r\nRoute = map.txt\r\n"},
                          {"map.txt", map},
                          {"stations.csv", kStations}};
  for (const auto& [name, text] : tree) write_file(dir.path / name, text);
  // Each run names one scenario with its own seed and answers with the lead alone.
  auto run_on = [&](const std::string& scenario, const std::string& seed) {
    run_options options;
    options.arguments = {"--seed", seed, scenario};
    options.input = kLeadAnswer;
    return run_tool(dir.path, options);
  };
  ASSERT_EQ(run_on("a.txt", "1").exit_status, 0);
  const file_tree after_a = files_in(dir.path);
  EXPECT_EQ(after_a.at("map.a.random.txt"), replaced(map, kPretrain, kPretrainMoved));
  // Seed 7 for b draws a lead other than seed 1's, so b's map copy must differ from a's.
  ASSERT_EQ(run_on("b.txt", "7").exit_status, 0);
  file_tree after_b = files_in(dir.path);
  EXPECT_EQ(after_b.at("map.a.random.txt"), after_a.at("map.a.random.txt"));
  EXPECT_EQ(after_b.at("a.random.txt"), after_a.at("a.random.txt"));
  EXPECT_NE(after_b.at("map.b.random.txt"), after_a.at("map.a.random.txt"));
  EXPECT_EQ(after_b.at("b.random.txt"),
            "BveTs Scenario 2.00\r\nRoute = map.b.random.txt\r\nTitle = b (random)\r\n");
  // Running a again with the same seed must leave the folder exactly as after b. a's copies are
  // rewritten with the same bytes, and no new file appears.
  ASSERT_EQ(run_on("a.txt", "1").exit_status, 0);
  EXPECT_EQ(files_in(dir.path), after_b);
}

// A Route list of two maps that include one PreTrain file: the map whose train ahead moves
// has copies of its own, and the map whose timetable cannot take the lead (its first point,
// at 1000 m, lies before its first timed station) keeps reading the file as it was.
TEST(Bve5EndToEnd, EachMapOfARouteListIncludesCopiesOfItsOwn) {
  // pre.txt holds only PreTrain points, at 1000 and 4000 m. Map b places stations a to d from 0 m,
  // while map a places a at 2000 m and b at 3000 m.
  const std::string pre = "BveTs Map 2.02\r\n" + kPretrain;
  const std::string b = "BveTs Map 2.02\r\n" + station_puts("\r\n") + "include 'pre.txt';\r\n";
  const std::string a =
      "BveTs Map 2.02\r\nStation.Load('stations.csv');\r\n2000; Station['a'].Put(1, -2, 2);\r\n"
      "3000; Station['B'].Put(1, -2, 2);\r\ninclude 'pre.txt';\r\n";
  const file_tree tree = {{"s.txt", "BveTs Scenario 2.00\r\nRoute = b.txt | a.txt\r\n"},
                          {"a.txt", a},
                          {"b.txt", b},
                          {"pre.txt", pre},
                          {"stations.csv", kStations}};
  // b.txt comes first in the list, which is why its copies carry .s.1. a.txt is second but gets no
  // copy, so the Route list keeps naming it as it was.
  finished done = run_scenario(tree, {"s.txt"});
  EXPECT_EQ(done.run.exit_status, 0) << done.run.errors;
  const file_tree expected = with_copies(
      tree, {{"s.random.txt",
              "BveTs Scenario 2.00\r\nRoute = b.s.1.random.txt | a.txt\r\nTitle = s (random)\r\n"},
             {"b.s.1.random.txt", replaced(b, "'pre.txt'", "'pre.s.1.random.txt'")},
             {"pre.s.1.random.txt", "BveTs Map 2.02\r\n" + kPretrainMoved}});
  EXPECT_EQ(done.after, expected);
  // The note names the map that keeps its timetable in parentheses after the scenario.
  EXPECT_NE(done.run.errors.find("(map \"a.txt\")'s train ahead (PreTrain) keeps its timetable"),
            std::string::npos)
      << done.run.errors;
}

}  // namespace
}  // namespace trackdice
