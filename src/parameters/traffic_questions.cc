/*
 * Asks the console questions about the train ahead and turns each numbered answer into a drawn
 * value. A table holds three questions, each with its text, four options, a pointer to the
 * traffic_parameters member it sets and one value range per option. ask_traffic_parameters walks
 * that table in order, and each answer selects the range that draw_in_range draws from for that
 * member. A separate yes/no question decides whether a train is added.
 */
#include "parameters/traffic_questions.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "base/messages.h"

#include "console/ask_number.h"
#include "console/console_lines.h"

namespace trackdice {
namespace {

struct value_range {
  int low;
  int high;
};

struct question {
  std::string_view title;
  std::array<std::string_view, 4> options;
  std::string_view prompt;
  // The pointer to a member lets one loop set speed, acceleration_tenths or interval from the
  // table alone.
  std::int32_t traffic_parameters::*value;
  std::array<value_range, 4> ranges;  // by answer; neighbours share their ends
};

// Option 4, Random, spans the union of the other three ranges: for speed, 30 to 70 covers 60–70,
// 45–60 and 30–45.
constexpr std::array<question, 3> kQuestions = {{
    {tr_later("Enter the train type you are following..."),
     {tr_later("Passenger"), tr_later("Freight"), tr_later("Ore train"), tr_later("Random")},
     tr_later("Train type:"),
     &traffic_parameters::speed,
     {{{60, 70}, {45, 60}, {30, 45}, {30, 70}}}},
    {tr_later("Enter the proceeding train's acceleration"),
     {tr_later("Brisk"), tr_later("Moderate"), tr_later("Slow"), tr_later("Random")},
     tr_later("Acceleration:"),
     &traffic_parameters::acceleration_tenths,
     {{{9, 11}, {7, 9}, {5, 7}, {5, 11}}}},
    {tr_later("Enter the lead the proceeding train has over you."),
     {tr_later("Long"), tr_later("Normal"), tr_later("Close"), tr_later("Random")},
     tr_later("Proximity:"),
     &traffic_parameters::interval,
     {{{200, 300}, {100, 200}, {30, 100}, {30, 300}}}},
}};

constexpr std::string_view kAddTrainQuestion = tr_later("This route runs no train ahead. Add one?");
constexpr std::array<std::string_view, 2> kAddTrainOptions = {tr_later("Yes"), tr_later("No")};
constexpr std::string_view kAddTrainPrompt = tr_later("Train ahead:");

// The choices as the user reads them: "  (1) Passenger".
void write_options(std::ostream& out, std::span<const std::string_view> options) {
  for (std::size_t i = 0; i < options.size(); ++i) {
    write_line(out, "  (" + std::to_string(i + 1) + ") " + std::string(tr(options[i])));
  }
}

}  // namespace

run_step<traffic_parameters> ask_traffic_parameters(std::istream& in, std::ostream& out,
                                                    generator& random, questions_asked which) {
  traffic_parameters drawn;
  for (const question& asked : kQuestions) {
    // In lead_only mode the proximity question is recognised by its member pointer, so the other
    // two are skipped and their members are left as drawn was built.
    if (which == questions_asked::lead_only && asked.value != &traffic_parameters::interval) {
      continue;
    }
    write_blank_line(out);
    write_line(out, tr(asked.title));
    write_options(out, asked.options);
    write_prompt(out, tr(asked.prompt));
    // The accepted answers run from 1 to the number of ranges, 4; TRY passes on a failed
    // ask_number, such as at end of input, so no later question is asked.
    int answer = TRY(ask_number(in, out, 1, static_cast<int>(asked.ranges.size())));
    // An answer of 2 picks ranges[1], which for the train type is freight, 45 to 60.
    value_range range = asked.ranges[static_cast<std::size_t>(answer - 1)];
    // Each value is drawn as soon as its answer is in, so the generator's draws are spent in
    // question order.
    drawn.*asked.value = draw_in_range(random, range.low, range.high);
  }
  return drawn;
}

run_step<bool> ask_to_add_train(std::istream& in, std::ostream& out) {
  write_blank_line(out);
  write_line(out, tr(kAddTrainQuestion));
  write_options(out, kAddTrainOptions);
  write_prompt(out, tr(kAddTrainPrompt));
  int answer = TRY(ask_number(in, out, 1, static_cast<int>(kAddTrainOptions.size())));
  // Option 1 is Yes; the only other accepted answer, 2, is No.
  return answer == 1;
}

}  // namespace trackdice
