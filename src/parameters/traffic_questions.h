// The train ahead: three questions, each answer selecting a range to draw a value from.
#pragma once

#include <array>
#include <istream>
#include <ostream>
#include <string_view>

#include "console/run_end.h"
#include "dice/generator.h"
#include "dice/traffic_parameters.h"

namespace trackdice {

// The answer that sets each key, as the notes name it; by train_key.
inline constexpr std::array<std::string_view, kTrainKeys> kAnswerNames = {
    "the train type", "the acceleration", "the lead"};

// Which of the questions a route's train ahead can take: all three, or only the lead for a
// train ahead that the route scripts (PreTrain), which has no speed or acceleration of its
// own.
enum class questions_asked { all, lead_only };

// Asks the train type, acceleration and proximity questions in that order (or the
// proximity alone), drawing each value as soon as its answer is in; a value not asked for
// stays 0.
run_step<traffic_parameters> ask_traffic_parameters(std::istream& in, std::ostream& out,
                                                    generator& random,
                                                    questions_asked which = questions_asked::all);

// Asks whether a route that runs no train ahead should get one, without which the answers
// would change nothing: true for Yes.
run_step<bool> ask_to_add_train(std::istream& in, std::ostream& out);

}  // namespace trackdice
