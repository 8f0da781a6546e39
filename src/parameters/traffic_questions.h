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

// Asks the train type, acceleration and proximity questions in that order, drawing each
// value as soon as its answer is in.
run_step<traffic_parameters> ask_traffic_parameters(std::istream& in, std::ostream& out,
                                                    generator& random);

// Asks whether a route that runs no train ahead should get one, without which the answers
// would change nothing: true for Yes.
run_step<bool> ask_to_add_train(std::istream& in, std::ostream& out);

}  // namespace trackdice
