// The route formats trackdice rewrites, told apart as the simulator tells them: by the
// route's extension, in any case. Each format gives its look's syntax, its copy and its
// notes; the look before the questions and the copy read the route through the same lines.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/route_files.h"
#include "base/result.h"
#include "console/run_end.h"
#include "dice/traffic_parameters.h"
#include "io/file_stream.h"
#include "io/utf8_source.h"
#include "route_reading/route_survey.h"
#include "route_reading/train_plan.h"

namespace trackdice {

enum class route_format { rw, csv };

// The format of the route named so; empty for any other extension.
std::optional<route_format> route_format_of(std::string_view name);

// The output's file name for a format, which the simulator must read by the same parser.
const char* output_file_of(route_format format);

// What the look before the questions found: the route's encoding, and what it holds.
struct route_look {
  text_encoding encoding = text_encoding::bytes;
  route_survey survey;
  // What the route and the files it takes in held when they were read: the copy is made
  // only from the same text.
  std::uint64_t hash = 0;
  std::vector<std::pair<std::string, std::uint64_t>> included;
};

// Reads the whole route, and the files it takes in, as the simulator does: what it holds of
// a train ahead, and every place its copy changes by the way it came (named, or from the
// list), before the questions. A UTF-16 route that breaks its rules fails here,
// before any question, as a UTF-32 one does.
result<route_look> look_at_route_file(route_format format, const std::string& route_name,
                                      byte_source& route, reading_way way);

// Before the questions, for a file that is no text (empty, or with NUL bytes in a route of
// bytes): named (on the command line, or dropped) it stops the run, saying why; from the
// list, a note says so and the run goes on.
run_step<> refuse_no_text(std::ostream& notes, const std::string& route_name,
                          const route_look& look, bool named);

// The copy of a route in its format with the values drawn: the edits the look found, as the
// plan decides them.
route_copier copier_for(route_format format, const std::string& route_name,
                        const std::string& output_name, const traffic_parameters& values,
                        train_plan plan, const route_look& look);

}  // namespace trackdice
