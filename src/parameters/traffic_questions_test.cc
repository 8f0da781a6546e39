/*
 * Tests the traffic questions by feeding scripted answers through string streams with a seeded
 * generator, then checking both the drawn values and the exact console text. One test pins what a
 * fixed seed draws, and another sweeps 20000 seeds per answer to check that each range is covered
 * exactly. Others check that end of input cancels the run and that the yes/no question retries,
 * answers or cancels.
 */
#include "parameters/traffic_questions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "testing/expected_dialogue.h"

namespace trackdice {
namespace {

// Runs the full three-question dialogue from a fresh generator with the given seed; when shown is
// not null it receives everything written.
run_step<traffic_parameters> ask(std::uint32_t seed, const std::string& answers,
                                 std::string* shown) {
  generator random = seeded_generator(seed);
  std::istringstream in(answers);
  std::ostringstream out;
  run_step<traffic_parameters> values = ask_traffic_parameters(in, out, random);
  if (shown != nullptr) *shown = out.str();
  return values;
}

// A scripted train ahead takes only the lead: the proximity question alone, whose answer
// draws the first value of the seed.
TEST(AskTrafficParameters, TheLeadAloneIsAskedAndDrawnFirst) {
  generator random = seeded_generator(1);
  std::istringstream in("1\n");
  std::ostringstream out;
  run_step<traffic_parameters> values =
      ask_traffic_parameters(in, out, random, questions_asked::lead_only);
  ASSERT_TRUE(values.ok());
  EXPECT_EQ(*values, (traffic_parameters{0, 0, 241}));  // 200 to 300 s, from the seed's 41
  EXPECT_EQ(out.str(), kProximityBlock);
}

TEST(AskTrafficParameters, DrawsEachValueInTurnFromTheSeed) {
  struct row {
    const char* name;
    std::string answers;
    traffic_parameters values;
    std::string shown;
  };
  // Seed 1 draws 41, 18467 and 6334, in the order speed, acceleration, interval.
  const std::vector<row> rows = {
      {"answers 1, 1, 1", "1\r\n1\r\n1\r\n", {68, 11, 272}, kQuestions},
      // Random answers draw from the widest ranges: 30 to 70 km/h, 0.5 to 1.1, 30 to 300 s.
      {"answers 4, 4, 4", "4 4 4", {30, 6, 131}, kQuestions},
      {"a refused answer draws nothing",
       "5 0 1 1 1",
       {68, 11, 272},
       kTrainTypeBlock + retry_line(1, 4) + retry_line(1, 4) + kAccelerationBlock +
           kProximityBlock},
  };
  // The rows agree with low + draw % (high - low + 1): 60 + 41 % 11 = 68, 9 + 18467 % 3 = 11 and
  // 200 + 6334 % 101 = 272. In the refused row, 5 and 0 each give a retry line and spend no draw,
  // so its values match the first row's.
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string shown;
    run_step<traffic_parameters> values = ask(1, r.answers, &shown);
    ASSERT_TRUE(values.ok());
    const traffic_parameters& drawn = *values;
    EXPECT_EQ(drawn.speed, r.values.speed);
    EXPECT_EQ(drawn.acceleration_tenths, r.values.acceleration_tenths);
    EXPECT_EQ(drawn.interval, r.values.interval);
    EXPECT_EQ(shown, r.shown);
  }
}

TEST(AskTrafficParameters, EachAnswerDrawsFromItsRange) {
  struct range {
    int low, high;
  };
  struct row {
    const char* name;
    int answer;
    range speed, tenths, interval;
  };
  const std::vector<row> rows = {
      {"1 passenger, brisk, long", 1, {60, 70}, {9, 11}, {200, 300}},
      {"2 freight, moderate, normal", 2, {45, 60}, {7, 9}, {100, 200}},
      {"3 ore train, slow, close", 3, {30, 45}, {5, 7}, {30, 100}},
      {"4 random", 4, {30, 70}, {5, 11}, {30, 300}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Which values each question drew over many seeds.
    std::vector<bool> speeds(301), tenths(301), intervals(301);
    // Every value of a range is expected to appear within 20000 seeds. The flags cover 0 to 300,
    // the widest range's top, and the asserts below keep each index inside them.
    for (std::uint32_t seed = 0; seed < 20000; ++seed) {
      std::string answer = std::to_string(r.answer);
      run_step<traffic_parameters> values =
          ask(seed, answer + " " + answer + " " + answer, nullptr);
      ASSERT_TRUE(values.ok());
      const traffic_parameters& drawn = *values;
      for (auto [value, seen] :
           {std::pair{drawn.speed, &speeds}, std::pair{drawn.acceleration_tenths, &tenths},
            std::pair{drawn.interval, &intervals}}) {
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 300);
        (*seen)[static_cast<std::size_t>(value)] = true;
      }
    }
    // Every value of each range is drawn, and nothing outside it.
    for (auto [expected, seen] : {std::pair{r.speed, &speeds}, std::pair{r.tenths, &tenths},
                                  std::pair{r.interval, &intervals}}) {
      for (int value = 0; value <= 300; ++value) {
        // A value must have been seen exactly when it lies inside the range its answer selects, so
        // a drawn value outside it fails as well as a value never drawn.
        bool inside = expected.low <= value && value <= expected.high;
        EXPECT_EQ((*seen)[static_cast<std::size_t>(value)], inside) << value;
      }
    }
  }
}

// The input ends before the first, second and third answer in turn, and each case must give a
// cancelled run rather than values.
TEST(AskTrafficParameters, EndOfInputAtEachQuestionCancelsTheRun) {
  for (const char* answers : {"", "1", "1 2"}) {
    SCOPED_TRACE(answers);
    run_step<traffic_parameters> asked = ask(1, answers, nullptr);
    ASSERT_FALSE(asked.ok());
    EXPECT_EQ(asked.error().end, run_end::cancelled);
  }
}

TEST(AskToAddTrain, YesNoRetryOrCancel) {
  const std::string& block = kAddTrainBlock;
  struct row {
    const char* answers;
    run_step<bool> expected;
    std::string shown;
  };
  // "3 0 2" is refused twice, once above and once below the range, before No is taken; an empty
  // input cancels the run.
  const std::vector<row> rows = {
      {"1", true, block},
      {"2", false, block},
      {"3 0 2", false, block + retry_line(1, 2) + retry_line(1, 2)},
      {"", stop(run_end::cancelled), block + kCancelled},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.answers);
    std::istringstream in(r.answers);
    std::ostringstream out;
    run_step<bool> answer = ask_to_add_train(in, out);
    if (r.expected.ok()) {
      EXPECT_EQ(answer, r.expected);
    } else {
      ASSERT_FALSE(answer.ok());
      // tell_stop writes the stop's message to out, which is why the cancelled row's expected text
      // ends with kCancelled; its result is compared with the expected run_end.
      EXPECT_EQ(tell_stop(answer.error(), "t", out, out), r.expected.error().end);
    }
    EXPECT_EQ(out.str(), r.shown);
  }
}

}  // namespace
}  // namespace trackdice
