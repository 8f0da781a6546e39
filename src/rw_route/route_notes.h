// The notes after a run on an RW route, on what random.rw does not do that the user may
// expect of it: made from what the look found, the plan's edits and what the copy wrote.
#pragma once

#include <string>
#include <vector>

#include "route_copy/route_copy.h"
#include "route_copy/run_notes.h"
#include "route_reading/route_survey.h"
#include "route_reading/train_plan.h"

namespace trackdice {

// A note for each key whose value the copy wrote nowhere (written, by train_key), saying
// what the route has instead where the line rules leave it as it is.
void add_missing_key_notes(std::vector<std::string>& notes, const std::string& route_name,
                           const route_survey& survey, const key_set& written);

// A note on the train ahead's keys added to a route that had none, if any were.
void add_added_train_note(std::vector<std::string>& notes, const std::string& route_name,
                          const copy_edits& copy);

// Every note after a run on an RW route.
void add_rw_notes(std::vector<std::string>& notes, const run_summary& run, const copy_edits& copy,
                  const copy_done& done);

}  // namespace trackdice
