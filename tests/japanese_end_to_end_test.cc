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

const std::string kTrainTypeJa =
    "\r\n"
    "先行列車の種別を選んでください...\r\n"
    "  (1) 旅客列車\r\n"
    "  (2) 貨物列車\r\n"
    "  (3) 鉱石列車\r\n"
    "  (4) ランダム\r\n"
    "列車種別:";

const std::string kAccelerationJa =
    "\r\n"
    "先行列車の加速度を選んでください\r\n"
    "  (1) 高い\r\n"
    "  (2) 普通\r\n"
    "  (3) 低い\r\n"
    "  (4) ランダム\r\n"
    "加速度:";

const std::string kLeadQuestionJa =
    "\r\n"
    "先行列車との間隔を選んでください。\r\n"
    "  (1) 長い\r\n"
    "  (2) 普通\r\n"
    "  (3) 短い\r\n"
    "  (4) ランダム\r\n"
    "運転間隔:";

const std::string kAddTrainJa =
    "\r\n"
    "この路線には先行列車が走っていません。追加しますか?\r\n"
    "  (1) はい\r\n"
    "  (2) いいえ\r\n"
    "先行列車:";

const std::string kMenuJa =
    "ランダム化する路線ファイルを選んでください。\r\n"
    "#  ファイル名\r\n"
    "== =============\r\n"
    "1 north.rw\r\n"
    "\r\n"
    "ランダム化するファイルの番号を入力して Enter キーを押してください: ";

std::string completion_ja(const std::string& output) {
  return "\r\nファイルができました: BVE で " + output +
         " を選んで運転してください。信号に注意!\r\n\r\n";
}

const std::string kRoute = "[Train]\r\nVelocity=60\r\nAcceleration=0.8\r\nInterval=90\r\n";
const std::string kRouteWithoutTrain = "[Railway]\r\n0,Sta(North;;;;1;1;;;60),Stop(1)\r\n";
const std::string kStations =
    "BveTs Station List 2.00\r\nkey,name,arrival,departure\r\na,Alpha,,08:00:30\r\n"
    "b,Beta,08:10:10,08:10:40\r\n";
const std::string kMap =
    "BveTs Map 2.02\r\nStation.Load('stations.csv');\r\n0; Station['a'].Put(1, -2, 2);\r\n"
    "3000; Station['b'].Put(1, -2, 2);\r\n1000; PreTrain.Pass('08:00:00');\r\n";
const std::string kScenario = "BveTs Scenario 2.00\r\nRoute = map.txt\r\nTitle = Line\r\n";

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

struct finished {
  tool_run run;
  file_tree after;
};

file_tree files_in(const fs::path& root) {
  file_tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      tree[fs::relative(entry.path(), root).generic_string()] = read_file(entry.path());
    }
  }
  return tree;
}

finished run_case(const japanese_case& test, const settings& environment) {
  scratch_directory dir;
  for (const auto& [name, text] : test.files) write_file(dir.path / name, text);
  run_options options;
  options.program = test.program;
  options.arguments = test.arguments;
  options.input = test.input;
  options.environment = environment;
  finished done{run_tool(dir.path, options), {}};
  done.after = files_in(dir.path);
  return done;
}

// Wine needs the locale itself to start in Japanese; the Linux build needs none.
bool japanese_system_runs() {
  return !tool_is_windows_build() || std::setlocale(LC_CTYPE, "ja_JP.UTF-8") != nullptr;
}

TEST(JapaneseEndToEnd, EveryLineIsJapaneseAndEveryFileAsInEnglish) {
  if (!japanese_system_runs()) {
    GTEST_SKIP() << "no ja_JP.UTF-8 locale here (.ci/run makes one with localedef), so Wine "
                    "cannot be started as a Japanese Windows";
  }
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
    finished english = run_case(test, {});
    finished japanese = run_case(test, kJapaneseSystem);
    EXPECT_EQ(japanese.run.exit_status, test.exit_status) << japanese.run.errors;
    EXPECT_EQ(english.run.exit_status, test.exit_status) << english.run.errors;
    EXPECT_EQ(japanese.after, english.after);
    EXPECT_NE(japanese.run.output + japanese.run.errors, english.run.output + english.run.errors);
    if (test.output_starts) {
      EXPECT_TRUE(japanese.run.output.starts_with(test.output)) << japanese.run.output;
    } else {
      EXPECT_EQ(japanese.run.output, test.output);
    }
    EXPECT_TRUE(japanese.run.errors.starts_with(test.errors)) << japanese.run.errors;
  }
}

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
  chosen.front().second = "en";
  finished english = run_case(test, {});
  finished chosen_english = run_case(test, chosen);
  EXPECT_EQ(chosen_english.run.output, english.run.output);
  EXPECT_EQ(chosen_english.run.errors, english.run.errors);
  EXPECT_EQ(chosen_english.after, english.after);
  EXPECT_TRUE(english.run.output.find("Train type:") != std::string::npos) << english.run.output;
}

}  // namespace in_japanese
}  // namespace
}  // namespace trackdice
