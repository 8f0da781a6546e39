/*
 * Tests error codes and the result type. Errno codes must carry the C library's text and match the
 * generic condition. Each tool_error must have a distinct, known text in its own category. result
 * must hold exactly one of its two states and move values that cannot be copied. Small helper
 * functions stand in for fallible calls so that each branch of TRY runs, and a death test shows
 * that misuse aborts.
 */
#include "base/result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace trackdice {
namespace {

TEST(ErrorCodes, SayWhatTheCLibrarySays) {
  for (int value : {ENOENT, EACCES, EISDIR, ENOSPC, EIO, EINVAL, ENAMETOOLONG, EPIPE}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(errno_code(value).message(), std::strerror(value));
    EXPECT_EQ(errno_code(value), std::error_condition(value, std::generic_category()));
  }
}

TEST(ErrorCodes, TheToolsOwnHaveTheirOwnTextAndEqualNoErrnoValue) {
  // Converts implicitly because is_error_code_enum is specialised for tool_error; with no language
  // set, the message is the English one.
  std::error_code code = tool_error::not_a_regular_file;
  EXPECT_EQ(code.message(), "Not a regular file");
  EXPECT_STREQ(code.category().name(), "trackdice");
  EXPECT_TRUE(code);
  // The same integer in a different category, so it never equals errno_code(1) or any other errno
  // value.
  for (int value = 0; value < 200; ++value) EXPECT_NE(code, errno_code(value)) << value;
}

TEST(ErrorCodes, EveryToolErrorHasATextOfItsOwn) {
  std::set<std::string> texts;
  const int last = static_cast<int>(tool_error::changed_while_asking);
  // Relies on the enumerators running from 1 without gaps, with changed_while_asking as the last
  // one.
  for (int value = 1; value <= last; ++value) {
    std::string text = make_error_code(static_cast<tool_error>(value)).message();
    SCOPED_TRACE(text);
    EXPECT_FALSE(text.starts_with("Unknown error"));
    // insert returns false for a text already seen, so two values sharing one text fail here.
    EXPECT_TRUE(texts.insert(text).second);
  }
  // One past the last value has no table entry, so it falls through to the fallback text.
  EXPECT_EQ(make_error_code(static_cast<tool_error>(last + 1)).message(),
            "Unknown error " + std::to_string(last + 1));
}

TEST(ErrorCodes, LastErrnoIsErrnoOrThatNoReasonWasGiven) {
  errno = ENOSPC;
  EXPECT_EQ(last_errno(), errno_code(ENOSPC));
  errno = 0;
  EXPECT_EQ(last_errno(), make_error_code(tool_error::no_reason_given));
}

// A value with no default, which the result must not need.
struct only_made {
  // There is no default constructor, so result has to build its variant in place from the value
  // given.
  explicit only_made(int made) : value(made) {}
  int value;
  bool operator==(const only_made&) const = default;
};

// Returns through the implicit constructors: only_made picks the value side and error_code picks
// the failure side.
result<only_made> made_or_not(bool made) {
  if (made) return only_made(7);
  return errno_code(ENOENT);
}

// unique_ptr cannot be copied, so this shows that result and TRY move the value.
result<std::unique_ptr<int>> pointer_or_not(bool made) {
  if (made) return std::make_unique<int>(3);
  return errno_code(EACCES);
}

// Counts the steps that ran, so that a test sees where TRY returned.
result<int> add_both(bool first, bool second, int& steps) {
  // On failure, TRY returns the error_code, which converts to result<int>, before steps is
  // counted.
  only_made a = TRY(made_or_not(first));
  ++steps;
  std::unique_ptr<int> b = TRY(pointer_or_not(second));
  ++steps;
  // 7 + 3 gives the 10 that the first row expects.
  return a.value + *b;
}

TEST(Result, HoldsAValueOrAFailure) {
  result<only_made> made = made_or_not(true);
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made->value, 7);
  EXPECT_EQ(made, result<only_made>(only_made(7)));
  result<only_made> failed = made_or_not(false);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), errno_code(ENOENT));
  EXPECT_NE(made, failed);
  EXPECT_TRUE(result<>().ok());
}

TEST(Result, TryHandsOnTheValueOrReturnsTheFailure) {
  struct row {
    const char* name;
    bool first, second;
    result<int> sum;
    int steps;
  };
  // The counts of steps show where each case returned: 2 when both are made, 0 when the first
  // fails, and 1 when the second fails.
  const std::vector<row> rows = {
      {"both made", true, true, 10, 2},
      {"the first failed", false, true, errno_code(ENOENT), 0},
      {"the second failed", true, false, errno_code(EACCES), 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    int steps = 0;
    EXPECT_EQ(add_both(r.first, r.second, steps), r.sum);
    EXPECT_EQ(steps, r.steps);
  }
}

enum class stop { early, late };

// TRY returns the failure as it is to a function whose return type is the failure's.
stop stop_or_go(result<int, stop> given, int& seen) {
  // E is stop and the function returns stop, so TRY's early return of stop::early becomes the
  // function's own return value.
  seen = TRY(std::move(given));
  return stop::late;
}

TEST(Result, TryReturnsAFailureOfAnyType) {
  int seen = 0;
  EXPECT_EQ(stop_or_go(stop::early, seen), stop::early);
  EXPECT_EQ(seen, 0);
  // An int converts to the value side of result<int, stop>, so TRY yields 5 and the function goes
  // on to stop::late.
  EXPECT_EQ(stop_or_go(5, seen), stop::late);
  EXPECT_EQ(seen, 5);
}

// Misuse stops the program whatever the build type, NDEBUG or not.
TEST(ResultDeathTest, ValueOfAFailureStopsTheProgram) {
  result<int> failed = errno_code(ENOENT);
  // The regex escapes the parentheses of the text that checked writes to stderr before aborting.
  EXPECT_DEATH((void)failed.value(), "value\\(\\) of a failure");
  result<int> made = 3;
  EXPECT_DEATH((void)made.error(), "error\\(\\) of a success");
}

}  // namespace
}  // namespace trackdice
