// What becomes of the train ahead, decided from the look before the questions and the
// answers: the plan both formats' copies follow, and the scripted train's times moved.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dice/traffic_parameters.h"
#include "route_reading/route_lines.h"
#include "route_reading/route_survey.h"

namespace trackdice {

enum class train_plan {
  keep,              // the route's own, which runs or is scripted
  add,               // one is added to a route that runs none
  add_speed,         // the route's train ahead gets a speed, which it had none of
  declined,          // the user did not want one added: none of the answers takes effect
  none_added,        // the list's path adds none without --add-train: the same, told so
  refused_scripted,  // one was asked for, but the route scripts its own: a note says so
};

// Whether the answers reach a train ahead: not where the route runs none and gets none.
bool takes_effect(train_plan plan);

// Whether the train ahead's values are written again at the end of the copy, where nothing
// after them can set them: they are set outside the lines the copy rewrites, in included
// files or by directives, which may otherwise have the last word.
bool values_last(const route_survey& survey);

// The scripted train ahead moved by the lead drawn: the times rewritten, or why not.
struct pretrain_move {
  std::vector<line_edit> edits;  // in line order
  std::string why_not;           // as pretrain_obstacle; empty when the times move, or none
  double position = 0;           // the first point, where the lead is given
  std::int64_t time = 0;         // when the scripted train passes it now
  double due = 0;                // when the player is due there
};

// Why the lead cannot move the train ahead that the route scripts, in English to be
// translated where it is told; empty when it can.
std::string pretrain_obstacle(const route_survey& survey);

// The times of the scripted train ahead moved so that it passes its first point lead
// seconds before the player is due there; none where a moved time would be one the
// simulator does not read.
pretrain_move move_pretrain(const route_survey& survey, std::int64_t lead);

// The drawn values as every format writes them, by train_key.
using value_texts = std::array<std::string, kTrainKeys>;
value_texts value_texts_of(const traffic_parameters& values);

// A flag for each train_key.
using key_set = std::array<bool, kTrainKeys>;

// Everything the copy changes, as the look found its places and the plan decides: the
// copy applies it and knows no format.
struct copy_edits {
  std::vector<line_edit> edits;     // in line and column order
  std::string last_lines;           // written after the route's last line
  key_set added{};                  // the keys of a train ahead written in where none ran
  bool train_section_made = false;  // RW: they went in a new [Train] section
  key_set written_last{};           // the keys written at the end, where nothing after them wins
};

// The edits of a copy of a route in syntax, read by the look as survey, with values drawn.
copy_edits plan_copy(const route_survey& survey, route_syntax syntax,
                     const traffic_parameters& values, train_plan plan, const pretrain_move& moved);

}  // namespace trackdice
