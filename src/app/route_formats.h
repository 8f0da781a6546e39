// The route formats trackdice rewrites, told apart as the simulator tells them: by the
// route's extension, in any case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/route_files.h"
#include "base/result.h"
#include "dice/traffic_parameters.h"
#include "io/byte_stream.h"
#include "io/text_edit.h"
#include "io/utf8_source.h"
#include "route_reading/route_survey.h"
#include "rw_route/route_rewriter.h"

namespace trackdice {

enum class route_format { rw, csv };

// The format of the route named so; empty for any other extension.
std::optional<route_format> route_format_of(std::string_view name);

// The output's file name for a format, which the simulator must read by the same parser.
const char* output_file_of(route_format format);

// Reads the whole route, and the files it takes in, as the simulator does: what it holds
// of a train ahead, before the questions. The route is read from its start again where it
// scripts its train ahead.
result<route_survey> survey_route_file(route_format format, const std::string& route_name,
                                       file_source& route, text_encoding encoding);

// What becomes of the train ahead in the copy.
enum class train_plan {
  keep,              // the route's own, which runs or is scripted
  add,               // one is added to a route that runs none
  add_speed,         // the route's train ahead gets a speed, which it had none of
  declined,          // the user did not want one added: none of the answers takes effect
  none_runs,         // the list's path adds none without --add-train: the same, told so
  refused_scripted,  // one was asked for, but the route scripts its own: a note says so
};

// The scripted train ahead moved by the lead drawn: the times rewritten, or why not.
struct pretrain_move {
  std::vector<text_edit> edits;
  std::string why_not;    // empty when the times move, or there are none
  double position = 0;    // the first point, where the lead is given
  std::int64_t time = 0;  // when the scripted train passes it now
  double due = 0;         // when the player is due there
};

// Before the questions, for a route that scripts its train ahead with PreTrain: whether the
// lead will move that timetable, or why not.
void write_scripted_train_note(std::ostream& notes, const std::string& route_name,
                               const route_survey& survey);

// The times of the scripted train ahead moved so that it passes its first point lead
// seconds before the player is due there.
pretrain_move move_pretrain(const route_survey& survey, std::int64_t lead);

// The keys an RW route is given where the look before the questions found their place:
// a whole train ahead, or the speed it lacks, at the end of its first [Train] section or in
// a new one; none where the keys written at the end of the copy do it.
train_addition rw_train_addition(const route_survey& survey, train_plan plan);

// The copy of a route in its format with the values drawn, over its text: a UTF-16 route is
// rewritten as the UTF-8 it decodes to and written back as UTF-16.
route_copier copier_for(route_format format, const std::string& route_name,
                        const traffic_parameters& values, train_plan plan,
                        const route_survey& survey);

}  // namespace trackdice
