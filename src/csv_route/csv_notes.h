// The notes after a run on a CSV route: what random.csv does not do that the user may
// expect of it, in the words of the RW notes where the same note applies.
#pragma once

#include <ostream>
#include <string>

#include "csv_route/csv_rewriter.h"
#include "io/byte_stream.h"

namespace trackdice {

// A note for each command the route does not have (but those of a train ahead added to it,
// or one Track.PreTrain scripts), and for $If.
void write_csv_route_notes(std::ostream& notes, const std::string& route_name,
                           const csv_route_findings& found, bool train_added);

// A note for each expression that may set the train ahead but was left as it is (the
// first kLeftKept, then how many more). The route is read again from its start, as far as
// the last such expression, for their line numbers.
void write_left_notes(std::ostream& notes, const std::string& route_name, byte_source& route,
                      const csv_route_findings& found);

}  // namespace trackdice
