// The train ahead: three questions, each answer selecting a range to draw a value from.
#pragma once

#include <istream>
#include <ostream>

#include "console/run_end.h"
#include "dice/generator.h"
#include "dice/traffic_parameters.h"

namespace trackdice {

// Asks the train type, acceleration and proximity questions in that order, drawing each
// value as soon as its answer is in.
or_end<traffic_parameters> ask_traffic_parameters(std::istream& in, std::ostream& out,
                                                  generator& random);

// Asks whether a route that runs no train ahead should get one, without which the answers
// would change nothing: true for Yes.
or_end<bool> ask_to_add_train(std::istream& in, std::ostream& out);

}  // namespace trackdice
