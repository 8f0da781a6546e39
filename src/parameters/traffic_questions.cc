#include "parameters/traffic_questions.h"

#include <array>
#include <string_view>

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
  std::int32_t traffic_parameters::*value;
  std::array<value_range, 4> ranges;  // by answer; neighbours share their ends
};

constexpr std::array<question, 3> kQuestions = {{
    {"Enter the train type you are following...",
     {"  (1) Passenger", "  (2) Freight", "  (3) Ore train", "  (4) Random"},
     "Train type:",
     &traffic_parameters::speed,
     {{{60, 70}, {45, 60}, {30, 45}, {30, 70}}}},
    {"Enter the proceeding train's acceleration",
     {"  (1) Brisk", "  (2) Moderate", "  (3) Slow", "  (4) Random"},
     "Acceleration:",
     &traffic_parameters::acceleration_tenths,
     {{{9, 11}, {7, 9}, {5, 7}, {5, 11}}}},
    {"Enter the lead the proceeding train has over you.",
     {"  (1) Long", "  (2) Normal", "  (3) Close", "  (4) Random"},
     "Proximity:",
     &traffic_parameters::interval,
     {{{200, 300}, {100, 200}, {30, 100}, {30, 300}}}},
}};

constexpr std::string_view kAddTrainQuestion = "This route runs no train ahead. Add one?";
constexpr std::array<std::string_view, 2> kAddTrainOptions = {"  (1) Yes", "  (2) No"};
constexpr std::string_view kAddTrainPrompt = "Train ahead:";

}  // namespace

run_step<traffic_parameters> ask_traffic_parameters(std::istream& in, std::ostream& out,
                                                    generator& random, questions_asked which) {
  traffic_parameters drawn;
  for (const question& asked : kQuestions) {
    if (which == questions_asked::lead_only && asked.value != &traffic_parameters::interval) {
      continue;
    }
    write_blank_line(out);
    write_line(out, asked.title);
    for (std::string_view option : asked.options) write_line(out, option);
    write_prompt(out, asked.prompt);
    int answer = TRY(ask_number(in, out, 1, static_cast<int>(asked.ranges.size())));
    value_range range = asked.ranges[static_cast<std::size_t>(answer - 1)];
    drawn.*asked.value = draw_in_range(random, range.low, range.high);
  }
  return drawn;
}

run_step<bool> ask_to_add_train(std::istream& in, std::ostream& out) {
  write_blank_line(out);
  write_line(out, kAddTrainQuestion);
  for (std::string_view option : kAddTrainOptions) write_line(out, option);
  write_prompt(out, kAddTrainPrompt);
  int answer = TRY(ask_number(in, out, 1, static_cast<int>(kAddTrainOptions.size())));
  return answer == 1;
}

}  // namespace trackdice
