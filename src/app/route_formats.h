// The route formats trackdice rewrites, told apart as the simulator tells them: by the
// route's extension, in any case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/route_files.h"
#include "dice/traffic_parameters.h"
#include "io/byte_stream.h"
#include "io/result.h"
#include "io/utf8_source.h"

namespace trackdice {

enum class route_format { rw, csv };

// The format of the route named so; empty for any other extension.
std::optional<route_format> route_format_of(std::string_view name);

// The output's file name for a format, which the simulator must read by the same parser.
const char* output_file_of(route_format format);

// What a route holds of a train ahead, known before the questions.
struct train_ahead {
  bool runs = false;      // an interval sets one, which the answers change
  bool scripted = false;  // it is scripted some other way, and no second one is added
};

// Reads the route, in its encoding, for its train ahead.
result<train_ahead> find_train_ahead(route_format format, byte_source& route,
                                        text_encoding encoding);

// What becomes of the train ahead in the copy.
enum class train_plan {
  keep,             // the route's own, or none
  add,              // one is added to a route that runs none
  refused_scripted, // one was asked for, but the route scripts its own: a note says so
};

// The copy of a route in its format with the values drawn, over its text: a UTF-16 route is
// rewritten as the UTF-8 it decodes to and written back as UTF-16.
route_copier copier_for(route_format format, const std::string& route_name,
                        const traffic_parameters& values, train_plan plan);

}  // namespace trackdice
