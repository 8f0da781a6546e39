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
  EXPECT_TRUE(has_unknown_directive("$"));
}

TEST(SplitExpression, PrefixesTheWithToADottedName) {
  EXPECT_EQ(full_name(".Interval", "train"), "train.interval");
  EXPECT_EQ(full_name("Route.RunInterval", "train"), "route.runinterval");
  EXPECT_EQ(full_name(".x", ""), ".x");
}

}  // namespace
}  // namespace trackdice
