/*
 * Tables of lines, expressions and argument texts pin down how the route_syntax helpers read a
 * route as the simulator does. Each row is checked on its own under SCOPED_TRACE, so a failure
 * names its input. Only the RwSections test carries state from row to row, since one rw_sections
 * object takes its lines in order and its section name persists across them.
 */
#include "route_reading/route_syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trackdice {
namespace {

TEST(SplitExpression, FindsTheNameAndTheArguments) {
  struct row {
    std::string expression;
    std::string name;
    std::string arguments;
  };
  // Where an index and arguments follow a name, a first parenthesis that closes before the last
  // byte is the index. In "Train.Interval(0) 300" it closes at 16 of 21, so the arguments begin
  // after it, while in "Train.Interval(300" it never closes and holds the arguments.
  const std::vector<row> rows = {
      {"Train.Interval 300", "Train.Interval", "300"},
      {"Train.Interval   300 ; 600  ", "Train.Interval", "300 ; 600"},
      {"Train.Interval(300)", "Train.Interval", "300"},
      {"Train.Interval( 300 ) ", "Train.Interval", "300"},
      {"Train.Interval (300)", "Train.Interval", "300"},
      {"Train.Interval(0) 300", "Train.Interval", "300"},
      {"Train.Interval (0) 300", "Train.Interval", "300"},
      {"Train.Interval(0)(300)", "Train.Interval", "300"},
      {"Train.Interval(0) (300", "Train.Interval", "300"},
      {"Train.Interval(300", "Train.Interval", "300"},
      {"Train.Interval $Rnd(1;2)", "Train.Interval", "$Rnd(1;2)"},
      {"Train.Interval", "Train.Interval", ""},
      {"Train.Interval()", "Train.Interval", ""},
      {"With Train", "With", "Train"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.expression);
    expression_parts parts = split_expression(r.expression);
    EXPECT_EQ(parts.name, r.name);
    // arguments_end is never below arguments, since both ends are kept at or past the start, so
    // the length here cannot wrap, even for the empty "Train.Interval()".
    EXPECT_EQ(r.expression.substr(parts.arguments, parts.arguments_end - parts.arguments),
              r.arguments);
  }
}

TEST(SplitExpression, KnowsWhichValuesADirectiveMakes) {
  EXPECT_FALSE(has_unknown_directive("300"));
  EXPECT_FALSE(has_unknown_directive("$Rnd(1;2)"));
  EXPECT_FALSE(has_unknown_directive("$rND(1;2); $RND(3;4)"));
  EXPECT_TRUE(has_unknown_directive("$Sub(0)"));
  EXPECT_TRUE(has_unknown_directive("$Rnd(1;$Sub(0))"));
  EXPECT_TRUE(has_unknown_directive("3$Chr(48)"));
  // A lone '$' has no "rnd" after it, so it already counts as unknown.
  EXPECT_TRUE(has_unknown_directive("$"));
}

TEST(SplitExpression, PrefixesTheWithToADottedName) {
  EXPECT_EQ(full_name(".Interval", "train"), "train.interval");
  EXPECT_EQ(full_name("Route.RunInterval", "train"), "route.runinterval");
  // An empty With adds nothing, so the dotted name stays as written.
  EXPECT_EQ(full_name(".x", ""), ".x");
}

TEST(WithoutRwComment, CutsAtASemicolonOutsideParenthesesBeforeAnyEquals) {
  struct row {
    std::string line;
    std::string kept;
  };
  // The "x) ; y" row drops the parenthesis level to -1 at ')', and it never returns to 0, so no
  // ';' cuts the line.
  const std::vector<row> rows = {
      {"250 ; bridge", "250 "},
      {"; all comment", ""},
      {"Rail(1;2;3) ; x", "Rail(1;2;3) "},
      {"Velocity=40 ; old", "Velocity=40 ; old"},
      {"Gauge=1067;1", "Gauge=1067;1"},
      {"no comment", "no comment"},
      {"x) ; y", "x) ; y"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(without_rw_comment(r.line), r.kept);
  }
}

TEST(ExpressionsOf, SplitsALineAsTheSimulatorDoes) {
  struct row {
    const char* name;
    std::string line;
    route_syntax syntax;
    std::vector<line_expression> expressions;
  };
  const auto rw = route_syntax::rw;
  const auto csv = route_syntax::csv;
  const std::vector<row> rows = {
      {"csv commas", "100, Rail 1;2 ,Wall 3", csv, {{0, "100"}, {5, "Rail 1;2"}, {15, "Wall 3"}}},
      {"csv commas in parentheses", "Sta(A,B),x", csv, {{0, "Sta(A,B)"}, {9, "x"}}},
      {"csv comment expression", "100,;note,x", csv, {{0, "100"}, {10, "x"}}},
      {"csv empty ones", ",, ,", csv, {}},
      {"rw at signs", "100@rail(1)@ sta(A,1)", rw, {{0, "100"}, {4, "rail(1)"}, {13, "sta(A,1)"}}},
      {"rw at signs in parentheses split too", "a(b@c)", rw, {{0, "a(b"}, {4, "c)"}}},
      {"rw comment cut first", "100@rail(1) ; @x", rw, {{0, "100"}, {4, "rail(1)"}}},
  };
  // One vector serves every row, which shows that expressions_of clears what the previous line
  // left.
  std::vector<line_expression> found;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    expressions_of(r.line, r.syntax, found);
    EXPECT_EQ(found, r.expressions);
  }
}

TEST(RwSections, TellTheDescriptionTheSectionsAndTheCommands) {
  using kind = rw_sections::line_kind;
  struct line {
    std::string text;
    kind is;
    std::string section;  // after the line
  };
  // "\v[Train]" stays description because the description test looks at the line's first byte
  // without trimming; once the description is over, "\v[ Train ]\f" is trimmed and opens a
  // section.
  const std::vector<line> lines = {
      {"My route, [with] notes", kind::description, ""},
      {"Interval=1", kind::description, ""},
      {"[;]", kind::description, ""},  // read without its comment, it ends nothing
      {"\v[Train]", kind::description, ""},
      {"[ Train ] ; ahead", kind::section, "train"},
      {"Interval=1", kind::commands, "train"},
      {"  [Railway]", kind::section, "track"},
      {"[Object]", kind::section, "structure"},
      {"[Route] x", kind::commands, "structure"},
      {"0@rail(1)", kind::commands, "structure"},
      {"\v[ Train ]\f", kind::section, "train"},
  };
  rw_sections sections;
  for (const line& l : lines) {
    SCOPED_TRACE(l.text);
    EXPECT_EQ(sections.take(l.text), l.is);
    EXPECT_EQ(sections.name(), l.section);
  }
  // A file taken in has no description, and a directive ends one.
  rw_sections included(false);
  EXPECT_EQ(included.take("Interval=1"), kind::commands);
  rw_sections directive;
  // The '$' ends the description, and the same line is then read as commands, since it does not
  // begin with '['.
  EXPECT_EQ(directive.take("$Include(a.rw)"), kind::commands);
}

TEST(WithPrefix, IsTheValueInLowerCaseOrUnknown) {
  EXPECT_EQ(with_prefix("Train"), "train");
  EXPECT_EQ(with_prefix("$Sub(0)"), kUnknownWith);
}

}  // namespace
}  // namespace trackdice
