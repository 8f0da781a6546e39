// The notes after a run on a CSV route: what random.csv does not do that the user may
// expect of it, in the words of the RW notes where the same note applies.
#pragma once

#include <array>
#include <ostream>
#include <string>

#include "csv_route/csv_rewriter.h"
#include "io/byte_stream.h"
#include "route_copy/run_notes.h"

namespace trackdice {

// A note for each command the route does not have (but those written at the end of the
// copy, by csv_key, and the interval of a route that Track.PreTrain scripts), and for $If.
void write_csv_route_notes(std::ostream& notes, const std::string& route_name,
                           const csv_route_findings& found,
                           const std::array<bool, 3>& written_last);

// Every note after a run on a CSV route, from the run, what its copy found, and the
// commands written at its end (by csv_key).
void write_csv_notes(std::ostream& notes, const run_summary& run, const csv_route_findings& found,
                     const std::array<bool, 3>& written_last);

// A note for each expression that may set the train ahead but was left as it is (the
// first kLeftKept, then how many more).
void write_left_notes(std::ostream& notes, const std::string& route_name,
                      const csv_route_findings& found);

}  // namespace trackdice
