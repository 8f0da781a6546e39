// The notes after a run that both formats share, and the note before the questions on a
// scripted train ahead: what the look found and the plan made of it, told in the user's
// words.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "dice/traffic_parameters.h"
#include "route_reading/route_survey.h"
#include "route_reading/train_plan.h"

namespace trackdice {

// What the notes after a run know of it.
struct run_summary {
  std::string route_name;
  std::string output_name;    // as it is shown
  std::string output_file;    // random.rw or random.csv
  std::string route_command;  // the command that asks about the route, as the user types it
  traffic_parameters values;
  train_plan plan = train_plan::keep;
  route_survey survey;
  pretrain_move moved;
};

// The route's name as a note quotes it.
std::string quoted_name(const std::string& name);

// The notes both formats share: trains ahead and behind, values written last, the
// scripted train ahead, the files the route takes in that are not there, and text after a
// Ctrl-Z.
void add_shared_notes(std::vector<std::string>& notes, const run_summary& run);

// A note for each place that the simulator may read as the train ahead's but that the copy
// left as it is (the first kLeftKept, then how many more).
void add_left_notes(std::vector<std::string>& notes, const run_summary& run);

// The values the copy wrote for the train ahead (by train_key, those written), in a
// driver's words: its top speed, its acceleration and its lead as the simulator runs them.
// Nothing for a train ahead that does not run, or that the route scripts, whose lead at its
// first point has a note of its own.
void add_drawn_note(std::vector<std::string>& notes, const run_summary& run,
                    const key_set& written);

// Before the questions, for a route that scripts its train ahead with PreTrain: whether the
// lead will move that timetable, or why not.
void add_scripted_train_note(std::vector<std::string>& notes, const std::string& route_name,
                             const route_survey& survey);

}  // namespace trackdice
