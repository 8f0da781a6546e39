/*
 * Checks shell_word's quoting for both shells and the exact commands built by repeat_command and
 * route_command. Each row is named for what its text holds, so a failing one is found by that
 * name.
 */
#include "app/repeat_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trackdice {
namespace {

TEST(ShellWord, QuotesWhatTheShellWouldReadOtherwise) {
  struct row {
    const char* name;
    std::string text;
    command_shell shell;
    std::string word;
  };
  const std::vector<row> rows = {
      {"plain, POSIX", "../lines/north.rw", command_shell::posix, "../lines/north.rw"},
      {"Japanese, POSIX", "\xE6\x9D\xB1.rw", command_shell::posix, "\xE6\x9D\xB1.rw"},
      {"a blank, POSIX", "My Routes/a.rw", command_shell::posix, "'My Routes/a.rw'"},
      {"a quote, POSIX", "it's.rw", command_shell::posix, "'it'\\''s.rw'"},
      {"a dollar and a star, POSIX", "$HOME*.rw", command_shell::posix, "'$HOME*.rw'"},
      {"a tilde first, POSIX", "~x.rw", command_shell::posix, "'~x.rw'"},
      {"a control byte, POSIX", "a\x1B[2J'\\.rw", command_shell::posix, "$'a\\x1B[2J\\'\\\\.rw'"},
      {"a C1 control, POSIX",
       "a\xC2\x9B"
       "1m.rw",
       command_shell::posix, "$'a\\xC2\\x9B1m.rw'"},
      {"empty, POSIX", "", command_shell::posix, "''"},
      {"plain, cmd", "C:\\Routes\\north.rw", command_shell::cmd, "C:\\Routes\\north.rw"},
      {"a blank, cmd", "C:\\My Routes\\a.rw", command_shell::cmd, "\"C:\\My Routes\\a.rw\""},
      {"an ampersand and a caret, cmd", "R&B^.rw", command_shell::cmd, "\"R&B^.rw\""},
      {"percent signs, cmd", "a%PATH%b.rw", command_shell::cmd, "\"a\"^%\"PATH\"^%\"b.rw\""},
      {"a quote is plain to cmd", "it's.rw", command_shell::cmd, "it's.rw"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(shell_word(r.text, r.shell), r.word);
  }
}

TEST(RepeatCommand, HoldsTheSeedTheOptionAndTheRoute) {
  EXPECT_EQ(repeat_command(9, false, std::nullopt, command_shell::posix), "trackdice --seed 9");
  EXPECT_EQ(repeat_command(9, true, std::nullopt, command_shell::posix),
            "trackdice --seed 9 --add-train");
  // 4294967295 is the largest seed --seed accepts; the blank in the name makes the route quoted.
  EXPECT_EQ(repeat_command(4294967295, true, "my line.csv", command_shell::posix),
            "trackdice --seed 4294967295 --add-train 'my line.csv'");
  // A route starting with a dash follows --, so the repeated command reads it as a route, not an
  // option; for cmd, -odd.rw needs no quotes since every character in it is plain.
  EXPECT_EQ(repeat_command(0, false, "-odd.rw", command_shell::cmd),
            "trackdice --seed 0 -- -odd.rw");
}

// The command that asks about a route from the list, as a drop on trackdice.exe would.
TEST(RouteCommand, NamesTheRouteAsTheShellReadsIt) {
  EXPECT_EQ(route_command("line.rw", command_shell::posix), "trackdice line.rw");
  EXPECT_EQ(route_command("my line.rw", command_shell::posix), "trackdice 'my line.rw'");
  EXPECT_EQ(route_command("my line.rw", command_shell::cmd), "trackdice \"my line.rw\"");
  // The -- is placed before a dash-led route for either shell, as in repeat_command.
  EXPECT_EQ(route_command("-odd.rw", command_shell::posix), "trackdice -- -odd.rw");
}

}  // namespace
}  // namespace trackdice
