// Route names in any script, through routescan's list and trackdice's menu to random.rw:
// on Linux the bytes of the names, on Windows (under Wine) the wide file names.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/expected_dialogue.h"
#include "tool_runner.h"

namespace fs = std::filesystem;

namespace trackdice {
namespace {

// In UTF-8, as the names are kept on Linux and in the lists routescan writes.
const std::string kTokaido = "\xE6\x9D\xB1\xE6\xB5\xB7\xE9\x81\x93.rw";  // 東海道.rw
// The Ü is a separate literal because a hex escape keeps reading hex digits, so "\x9Cber" would
// swallow the following "be" into the escape.
const std::string kUberStrecke =
    "\xC3\x9C"
    "ber-Strecke.rw";                                                // Über-Strecke.rw
// This is the same route name as kTokaido, but as Shift JIS bytes. Only the Japanese-system test
// uses it, where the list's bytes and the UTF-8 file name on disk differ.
const std::string kTokaidoShiftJis = "\x93\x8C\x8A\x43\x93\xB9.rw";  // 東海道.rw
const std::string kNamedRoute = "[Train]\r\nVelocity=1\r\nAcceleration=1\r\nInterval=1\r\n";
// This is what random.rw must hold after trackdice runs with seed 1 and the answers the tests feed
// it.
const std::string kNamedRouteRewritten =
    "[Train]\r\nVelocity=68\r\nAcceleration=1.1\r\nInterval=272\r\n";

// Only trackdice gets "--seed 1", which makes its rewrite repeatable so random.rw can be compared
// byte for byte. Routescan runs with no arguments.
tool_run run(const fs::path& dir, tool program, const std::string& input,
             std::vector<std::pair<std::string, std::string>> environment = {}) {
  run_options options;
  options.program = program;
  options.input = input;
  options.arguments = program == tool::trackdice ? std::vector<std::string>{"--seed", "1"}
                                                 : std::vector<std::string>{};
  options.environment = std::move(environment);
  return run_tool(dir, options);
}

TEST(UnicodeNamesEndToEnd, RoutescanListsThemAndTrackdiceRewritesThem) {
  scratch_directory dir;
  write_file(dir.path / kTokaido, kNamedRoute);
  write_file(dir.path / kUberStrecke, kNamedRoute);
  tool_run scan = run(dir.path, tool::routescan, "");
  EXPECT_EQ(scan.exit_status, 0);
  // Each name is written as its UTF-8 bytes and ended by CRLF.
  EXPECT_EQ(read_file(dir.path / "filelist.txt"), kUberStrecke + "\r\n" + kTokaido + "\r\n");

  // The four answers on stdin cover the route prompt and then the questions.
  tool_run dialogue = run(dir.path, tool::trackdice, "2 1 1 1\n");
  EXPECT_EQ(dialogue.exit_status, 0) << dialogue.output;
  // Redirected, the menu keeps the list's bytes.
  EXPECT_EQ(dialogue.output,
            menu_text({kUberStrecke, kTokaido}) + kRoutePrompt + kQuestions + kCompletion);
  EXPECT_EQ(read_file(dir.path / "random.rw"), kNamedRouteRewritten);
}

TEST(UnicodeNamesEndToEnd, ListsWrittenByHandInUtf8) {
  // The check runs twice, once with a plain list and once with a UTF-8 byte-order mark in front,
  // so trackdice must read both.
  for (const std::string& mark : {std::string(), std::string("\xEF\xBB\xBF")}) {
    SCOPED_TRACE(mark.empty() ? "without a byte-order mark" : "with a byte-order mark");
    scratch_directory dir;
    write_file(dir.path / kUberStrecke, kNamedRoute);
    write_file(dir.path / "filelist.txt", mark + kUberStrecke + "\r\n");
    tool_run dialogue = run(dir.path, tool::trackdice, "1 1 1 1\n");
    EXPECT_EQ(dialogue.exit_status, 0) << dialogue.output;
    EXPECT_EQ(read_file(dir.path / "random.rw"), kNamedRouteRewritten);
  }
}

TEST(UnicodeNamesEndToEnd, AShiftJisListOnAJapaneseSystem) {
  if (!tool_is_windows_build()) GTEST_SKIP() << "Linux takes a name's bytes as they are";
  // Setting the locale here only checks that it exists on this machine.
  if (std::setlocale(LC_CTYPE, "ja_JP.UTF-8") == nullptr) {
    GTEST_SKIP() << "no ja_JP.UTF-8 locale here (.ci/run makes one with localedef), so Wine "
                    "cannot be started with the Japanese code page";
  }
  // The test process goes back to the "C" locale, so only the child run sees the Japanese
  // settings.
  std::setlocale(LC_CTYPE, "C");
  scratch_directory dir;
  write_file(dir.path / kTokaido, kNamedRoute);
  // The list holds Shift JIS bytes while the file on disk has the UTF-8 name, so trackdice must
  // map one onto the other.
  write_file(dir.path / "filelist.txt", kTokaidoShiftJis + "\r\n");
  tool_run dialogue = run(dir.path, tool::trackdice, "1 1 1 1\n",
                          {{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "ja_JP.UTF-8"}});
  EXPECT_EQ(dialogue.exit_status, 0) << dialogue.output;
  // The menu echoes the list's Shift JIS bytes unchanged.
  EXPECT_EQ(dialogue.output,
            menu_text({kTokaidoShiftJis}) + kRoutePrompt + kQuestions + kCompletion);
  EXPECT_EQ(read_file(dir.path / "random.rw"), kNamedRouteRewritten);
}

}  // namespace
}  // namespace trackdice
