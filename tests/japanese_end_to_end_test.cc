// The tools on a Japanese system: every line a person reads is Japanese, and every file a
// run writes is byte for byte the one the same run writes in English.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tool_runner.h"

namespace fs = std::filesystem;

namespace trackdice {
namespace {
// Named apart from the other end-to-end tests' helpers, with which a unity build joins it.
namespace in_japanese {

using file_tree = std::map<std::string, std::string>;
using settings = std::vector<std::pair<std::string, std::string>>;

// A Japanese Linux session as a driver has it; under Wine the same LANG makes Windows show
// itself in Japanese (with code page 932). Nothing else chooses a language.
const settings kJapaneseSystem = {{"TRACKDICE_LANG", ""},
                                  {"LANGUAGE", ""},
                                  {"LC_ALL", ""},
                                  {"LC_MESSAGES", ""},
                                  {"LANG", "ja_JP.UTF-8"}};

// Expected Japanese prompt for the train-type question, with the CRLF line ends the tool prints;
// the cases join these prompt constants in the order the tool asks them, so the concatenated text
// must match standard output exactly.
const std::string kTrainTypeJa =
    "\r\n"
    "先行列車の種別を選んでください...\r\n"
    "  (1) 旅客列車\r\n"
    "  (2) 貨物列車\r\n"
    "  (3) 鉱石列車\r\n"
    "  (4) ランダム\r\n"
    "列車種別:";

// Acceleration prompt; in every concatenation it follows kTrainTypeJa, matching the second number
// of the "1 1 1" answers.
const std::string kAccelerationJa =
    "\r\n"
    "先行列車の加速度を選んでください\r\n"
    "  (1) 高い\r\n"
    "  (2) 普通\r\n"
    "  (3) 低い\r\n"
    "  (4) ランダム\r\n"
    "加速度:";

// Interval prompt; the scenario case expects only this prompt, and its input "1\n" gives a single
// answer.
const std::string kLeadQuestionJa =
    "\r\n"
    "先行列車との間隔を選んでください。\r\n"
    "  (1) 長い\r\n"
    "  (2) 普通\r\n"
    "  (3) 短い\r\n"
    "  (4) ランダム\r\n"
    "運転間隔:";

// Expected only for kRouteWithoutTrain: that case's input starts with "1\n" to answer this
// question before the three train answers "1 1 1".
const std::string kAddTrainJa =
    "\r\n"
    "この路線には先行列車が走っていません。追加しますか?\r\n"
    "  (1) はい\r\n"
    "  (2) いいえ\r\n"
    "先行列車:";

// Menu built from filelist.txt's single entry north.rw, numbered 1; unlike the question prompts it
// has no leading blank line and ends in a space, so the first "1\n" of the input picks the file.
const std::string kMenuJa =
    "ランダム化する路線ファイルを選んでください。\r\n"
    "#  ファイル名\r\n"
    "== =============\r\n"
    "1 north.rw\r\n"
    "\r\n"
    "ランダム化するファイルの番号を入力して Enter キーを押してください: ";

// Closing line naming the written file, e.g. completion_ja("random.rw") for RW routes and
// completion_ja("s.random.txt") for the scenario.
std::string completion_ja(const std::string& output) {
  return "\r\nファイルができました: BVE で " + output +
         " を選んで運転してください。信号に注意!\r\n\r\n";
}

// kRoute has a [Train] section with Velocity, Acceleration and Interval; kRouteWithoutTrain has
// none, which is what makes the tool ask kAddTrainJa.
const std::string kRoute = "[Train]\r\nVelocity=60\r\nAcceleration=0.8\r\nInterval=90\r\n";
const std::string kRouteWithoutTrain = "[Railway]\r\n0,Sta(North;;;;1;1;;;60),Stop(1)\r\n";
// The scenario's Route line names map.txt, and the map loads stations.csv, so every scenario case
// writes all three files into the same directory.
const std::string kStations =
    "BveTs Station List 2.00\r\nkey,name,arrival,departure\r\na,Alpha,,08:00:30\r\n"
    "b,Beta,08:10:10,08:10:40\r\n";
const std::string kMap =
    "BveTs Map 2.02\r\nStation.Load('stations.csv');\r\n0; Station['a'].Put(1, -2, 2);\r\n"
    "3000; Station['b'].Put(1, -2, 2);\r\n1000; PreTrain.Pass('08:00:00');\r\n";
const std::string kScenario = "BveTs Scenario 2.00\r\nRoute = map.txt\r\nTitle = Line\r\n";

// One run's setup and its expected Japanese result; exit_status is checked against both the
// English and the Japanese run.
struct japanese_case {
  const char* name;
  tool program;
  file_tree files;
  std::vector<std::string> arguments;
  std::string input;
  int exit_status;
  std::string output;  // standard output in Japanese: whole, or its start when output_starts
  bool output_starts;
  std::string errors;  // the start of standard error in Japanese
};

// A run's result together with the files its directory held afterwards, so English and Japanese
// runs can be compared file for file.
struct finished {
  tool_run run;
  file_tree after;
};

// Maps each regular file's path relative to root, with forward slashes, to its bytes; directories
// are left out, and the case's own input files are included alongside anything the run wrote.
file_tree files_in(const fs::path& root) {
  file_tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      tree[fs::relative(entry.path(), root).generic_string()] = read_file(entry.path());
    }
  }
  return tree;
}

// Each call gets its own scratch directory, so the English and Japanese runs of one case never see
// each other's output files.
finished run_case(const japanese_case& test, const settings& environment) {
  scratch_directory dir;
  for (const auto& [name, text] : test.files) write_file(dir.path / name, text);
  run_options options;
  options.program = test.program;
  options.arguments = test.arguments;
  options.input = test.input;
  options.environment = environment;
  // after is filled only once run_tool has returned, so it holds the files as the run left them.
  finished done{run_tool(dir.path, options), {}};
  done.after = files_in(dir.path);
  return done;
}

// Wine needs the locale itself to start in Japanese; the Linux build needs none.
bool japanese_system_runs() {
  // Only a Windows build needs the probe; a successful setlocale also switches this test process's
  // LC_CTYPE to ja_JP.UTF-8.
  return !tool_is_windows_build() || std::setlocale(LC_CTYPE, "ja_JP.UTF-8") != nullptr;
}

TEST(JapaneseEndToEnd, EveryLineIsJapaneseAndEveryFileAsInEnglish) {
  if (!japanese_system_runs()) {
    GTEST_SKIP() << "no ja_JP.UTF-8 locale here (.ci/run makes one with localedef), so Wine "
                    "cannot be started as a Japanese Windows";
  }
  // Each case runs twice, once without settings and once as kJapaneseSystem; text is checked only
  // for the Japanese run.
  const std::vector<japanese_case> cases = {
      {"the named way, with an answer out of range",
       tool::trackdice,
       {{"north.rw", kRoute}},
       {"--seed", "1", "north.rw"},
       "9\n1 1 1\n",
       0,
       kTrainTypeJa + "すみません - 1 から 4 までの番号を入力し直してください。\r\n" +
           kAccelerationJa + kLeadQuestionJa + completion_ja("random.rw"),
       false,
       "注: "},
      {"the menu",
       tool::trackdice,
       {{"filelist.txt", "north.rw\r\n"}, {"north.rw", kRoute}},
       {"--seed", "1"},
       "1\n1 1 1\n",
       0,
       kMenuJa + kTrainTypeJa + kAccelerationJa + kLeadQuestionJa + completion_ja("random.rw"),
       false,
       "注: "},
      {"a route that runs no train ahead: Add one?",
       tool::trackdice,
       {{"north.rw", kRouteWithoutTrain}},
       {"--seed", "1", "north.rw"},
       "1\n1 1 1\n",
       0,
       kAddTrainJa + kTrainTypeJa + kAccelerationJa + kLeadQuestionJa + completion_ja("random.rw"),
       false,
       "注: "},
      {"no list",
       tool::trackdice,
       {},
       {},
       "",
       0,
       "先に 'Routescan' をクリックして、入力ファイルを作ってください。\r\n",
       false,
       host_lines("注: リストがなくても路線は使えます: 'trackdice 路線' のように指定するか")},
      {"a scenario",
       tool::trackdice,
       {{"s.txt", kScenario}, {"map.txt", kMap}, {"stations.csv", kStations}},
       {"--seed", "1", "s.txt"},
       "1\n",
       0,
       kLeadQuestionJa + completion_ja("s.random.txt"),
       false,
       "注: "},
      {"the input ending before an answer",
       tool::trackdice,
       {{"north.rw", kRoute}},
       {"north.rw"},
       "",
       1,
       kTrainTypeJa + "\r\n答えが入力されませんでした - 中止します。\r\n",
       false,
       ""},
      {"--help",
       tool::trackdice,
       {},
       {"--help"},
       "",
       0,
       host_lines("使い方: trackdice [オプション]...\r\n"
                  "  または: trackdice [オプション]... [--] 路線\r\n"),
       true,
       ""},
      {"routescan --help",
       tool::routescan,
       {},
       {"--help"},
       "",
       0,
       host_lines("使い方: routescan [オプション]... [フォルダー]\r\n"),
       true,
       ""},
      {"a wrong option",
       tool::trackdice,
       {},
       {"--bogus"},
       "",
       2,
       "",
       false,
       host_lines("trackdice: 認識できないオプション '--bogus'\r\n"
                  "詳しくは 'trackdice --help' を実行してください。\r\n")},
      {"a route that cannot be read",
       tool::trackdice,
       {},
       {"missing.rw"},
       "",
       1,
       "路線ファイル \"missing.rw\" を読めません: ",
       true,
       ""},
      {"routescan",
       tool::routescan,
       {{"north.rw", kRoute}},
       {},
       "",
       0,
       "1 個の路線ファイルを filelist.txt に書き出しました - これで trackdice を実行できます。\r\n",
       false,
       ""},
  };
  for (const japanese_case& test : cases) {
    SCOPED_TRACE(test.name);
    // An empty settings list leaves the environment as the test has it, which the English run
    // relies on.
    finished english = run_case(test, {});
    finished japanese = run_case(test, kJapaneseSystem);
    EXPECT_EQ(japanese.run.exit_status, test.exit_status) << japanese.run.errors;
    EXPECT_EQ(english.run.exit_status, test.exit_status) << english.run.errors;
    // Written files must be identical, so the language may change only what is printed.
    EXPECT_EQ(japanese.after, english.after);
    // Fails when both runs print the same text, catching a Japanese run that fell back to English,
    // as long as the tool printed anything.
    EXPECT_NE(japanese.run.output + japanese.run.errors, english.run.output + english.run.errors);
    // Used where output goes on past a known start, such as help text or a read failure followed
    // by the system's reason.
    if (test.output_starts) {
      EXPECT_TRUE(japanese.run.output.starts_with(test.output)) << japanese.run.output;
    } else {
      EXPECT_EQ(japanese.run.output, test.output);
    }
    // An empty errors string accepts any standard error, since every string starts with "".
    EXPECT_TRUE(japanese.run.errors.starts_with(test.errors)) << japanese.run.errors;
  }
}

// The lines of a text, without their ends.
std::vector<std::string> lines_of(const std::string& text) {
  // Splits at '\n' and drops one '\r' before it; a trailing newline adds no empty line, e.g.
  // "a\r\nb\r\n" gives {"a", "b"}, while "a\n\n" gives {"a", ""}.
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// Checks the notes on standard error line by line, and that English and Japanese print the same
// number of them.
TEST(JapaneseEndToEnd, TheNotesAfterARunAreJapanese) {
  if (!japanese_system_runs()) GTEST_SKIP() << "no ja_JP.UTF-8 locale here for Wine";
  struct notes_case {
    const char* name;
    file_tree files;
    std::vector<std::string> arguments;
    std::string input;
    std::vector<std::string> notes;  // the lines of standard error before the seed note
  };
  const std::vector<notes_case> cases = {
      {"an RW route from the list, with keys the line rules leave",
       {{"filelist.txt", "north.rw\r\n"},
        {"north.rw",
         "[Train]\r\n interval = 120\r\nVelocity=60\r\nACCELERATION=2\r\nInterval=9\r\n"}},
       {"--seed", "1"},
       "1\n1 1 1\n",
       {"注: random.rw の先行列車: 最高速度 68 km/h、先行列車との間隔 272 秒。",
        "注: \"north.rw\" には Acceleration で始まる行がないため、選んだ加速度は random.rw "
        "では何も変えません。",
        "注: \"north.rw\" の 2 行目は、行頭が Interval と完全には一致しないため、そのままにしま"
        "した:  interval = 120",
        "注: \"north.rw\" の 4 行目は、行頭が Acceleration と完全には一致しないため、そのままに"
        "しました: ACCELERATION=2"}},
      {"a named CSV route without an acceleration",
       {{"east.csv", "With Train\r\n,.Interval 90\r\n,.Velocity 60\r\n"}},
       {"--seed", "1", "east.csv"},
       "1 1 1\n",
       {"注: random.csv の先行列車: 最高速度 68 km/h、先行列車との間隔 272 秒。",
        "注: \"east.csv\" には Train.Acceleration コマンドがないため、選んだ加速度は "
        "random.csv では何も変えません。"}},
      {"a named route whose PreTrain timetable moves",
       {{"pre.csv",
         "With Track\r\n0,.Sta A;09.50;09.5500\r\n1000,.PreTrain 10.0300\r\n"
         "1500,Track.PreTrain(10.04)\n2000,.Sta B;10.05;10.06\r\n"}},
       {"--seed", "1", "pre.csv"},
       "1\n",
       {"注: \"pre.csv\" は先行列車を PreTrain で走らせています。選んだ間隔に合わせて、その時"
        "刻表を動かします。列車種別と加速度は効きません。",
        "注: \"pre.csv\" の PreTrain で走る先行列車は、1000 m 地点を 09:55:59 に通過するよう"
        "になりました。自列車が着く 241 秒前です。"}},
      {"a scenario whose preceding train moves",
       {{"s.txt", kScenario}, {"map.txt", kMap}, {"stations.csv", kStations}},
       {"--seed", "1", "s.txt"},
       "1\n",
       {"注: \"s.txt\" は先行列車を PreTrain で走らせています。選んだ間隔に合わせて、その時刻"
        "表を動かします。",
        "注: \"s.txt\" は BVE 5/6 のシナリオで、先行列車には独自の速度も加速度もありません。効"
        "くのは選んだ間隔だけです。",
        "注: \"s.txt\" の先行列車 (PreTrain) は、1000 m 地点を 07:59:42 に通過するようになりま"
        "した。自列車が着く 241 秒前です。1 個の地点を -18 秒動かしました。",
        "注: この実行で書き出したファイル: map.s.random.txt, s.random.txt。"}},
  };
  for (const notes_case& test : cases) {
    SCOPED_TRACE(test.name);
    // Only files, arguments and input matter to run_case; the expected fields stay empty because
    // the notes are checked here instead.
    const japanese_case run{test.name, tool::trackdice, test.files, test.arguments, test.input, 0,
                            "",        false,           ""};
    finished english = run_case(run, {});
    finished japanese = run_case(run, kJapaneseSystem);
    EXPECT_EQ(english.run.exit_status, 0) << english.run.errors;
    EXPECT_EQ(japanese.run.exit_status, 0) << japanese.run.errors;
    EXPECT_EQ(japanese.after, english.after);
    // More files after the run than the case wrote means the tool wrote at least one output.
    EXPECT_GT(japanese.after.size(), test.files.size());  // a copy was written
    std::vector<std::string> lines = lines_of(japanese.run.errors);
    // One Japanese line for each English note, and the seed note last.
    EXPECT_EQ(lines.size(), lines_of(english.run.errors).size()) << english.run.errors;
    // ASSERT ends the case before the loop indexes lines by the notes' count and before
    // lines.back() is read on a shorter list.
    ASSERT_EQ(lines.size(), test.notes.size() + 1) << japanese.run.errors;
    for (std::size_t i = 0; i < test.notes.size(); ++i) EXPECT_EQ(lines[i], test.notes[i]);
    // The seed note is always last; only its start is fixed, since the command that follows
    // repeats the run's arguments.
    EXPECT_TRUE(
        lines.back().starts_with("注: この実行はシード 1 で値を引きました。同じ答えなら、"
                                 "次のコマンドで同じ結果になります: trackdice"))
        << lines.back();
  }
}

// TRACKDICE_LANG=en must override a Japanese LANG and leave both streams and the written files
// exactly as in an English run.
TEST(JapaneseEndToEnd, TrackdiceLangEnKeepsEnglishOnAJapaneseSystem) {
  if (!japanese_system_runs()) GTEST_SKIP() << "no ja_JP.UTF-8 locale here for Wine";
  japanese_case test{"",
                     tool::trackdice,
                     {{"north.rw", kRoute}},
                     {"--seed", "1", "north.rw"},
                     "1 1 1\n",
                     0,
                     "",
                     false,
                     ""};
  settings chosen = kJapaneseSystem;
  // front() is the TRACKDICE_LANG entry, the first in kJapaneseSystem; LANG stays ja_JP.UTF-8.
  chosen.front().second = "en";
  finished english = run_case(test, {});
  finished chosen_english = run_case(test, chosen);
  EXPECT_EQ(chosen_english.run.output, english.run.output);
  EXPECT_EQ(chosen_english.run.errors, english.run.errors);
  EXPECT_EQ(chosen_english.after, english.after);
  // Makes sure the comparison is against real English prompts, not two empty outputs.
  EXPECT_TRUE(english.run.output.find("Train type:") != std::string::npos) << english.run.output;
}

}  // namespace in_japanese
}  // namespace
}  // namespace trackdice
