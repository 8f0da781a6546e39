// The notes after a run, on what random.rw does not do that the user may expect of it.
#pragma once

#include <ostream>
#include <string>

#include "io/byte_stream.h"
#include "route_copy/run_notes.h"
#include "rw_route/route_rewriter.h"

namespace trackdice {

// Writes a note for each key that no line of the route begins with and that was not
// written in, saying what the route has instead where the line rules leave it as it is.
void write_missing_key_notes(std::ostream& notes, const std::string& route_name,
                             const route_findings& found);

// Writes a note on the train ahead's keys added to a route that had none, if any were.
void write_added_train_note(std::ostream& notes, const std::string& route_name,
                            const route_findings& found);

// Every note after a run on an RW route, from the run and what its copy found.
void write_rw_notes(std::ostream& notes, const run_summary& run, const route_findings& found);

// Writes a note for each line that may read as a key but was left as it is (the first
// kLookalikesKept, then how many more).
void write_lookalike_notes(std::ostream& notes, const std::string& route_name,
                           const route_findings& found);

}  // namespace trackdice
