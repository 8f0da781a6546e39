// The notes after a run on a CSV route: what random.csv does not do that the user may
// expect of it, in the words of the RW notes where the same note applies; made from what
// the look found, the plan's edits and what the copy wrote.
#pragma once

#include <string>
#include <vector>

#include "route_copy/route_copy.h"
#include "route_copy/run_notes.h"
#include "route_reading/route_survey.h"
#include "route_reading/train_plan.h"

namespace trackdice {

// The commands rewritten, in the order of train_key.
inline constexpr std::array<std::string_view, kTrainKeys> kCsvCommands = {
    "Train.Velocity", "Train.Acceleration", "Train.Interval"};

// Every note after a run on a CSV route.
void add_csv_notes(std::vector<std::string>& notes, const run_summary& run, const copy_edits& copy,
                   const copy_done& done);

}  // namespace trackdice
