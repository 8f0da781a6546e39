// A route held in memory copied as a run copies it: the look before the questions, the plan
// of the edits with the values drawn, and the copy that applies them, each reading the text
// afresh. For the tests, fuzz targets and benchmarks that check or time the whole way.
#pragma once

#include <memory>
#include <string>
#include <system_error>

#include "io/utf8_source.h"
#include "route_copy/route_copy.h"
#include "route_reading/route_survey.h"
#include "route_reading/train_plan.h"
#include "testing/memory_stream.h"

namespace trackdice {

struct run_copy {
  route_survey survey;
  pretrain_move moved;
  copy_edits edits;
  copy_done done;
  bool read = false;    // the look read the route
  bool copied = false;  // and the copy was written whole
};

inline include_opener no_included_files() {
  return [](const std::string&, const std::string&,
            std::string&) -> result<std::unique_ptr<byte_source>> {
    return std::make_error_code(std::errc::no_such_file_or_directory);
  };
}

// Copies route into sink as a run does, read block_size bytes at a time. add: a train ahead
// is added where none runs and none is scripted, as --add-train has it.
inline run_copy copy_as_run(const std::string& route, route_syntax syntax, reading_way way,
                            const traffic_parameters& values, byte_sink& sink,
                            std::size_t block_size = std::size_t{1} << 20, bool add = false) {
  run_copy run;
  memory_source look(route, block_size);
  utf8_source text(look, utf16_faults::refused, utf8_mark::kept);
  result<route_survey> survey = survey_route(text, "r", syntax, no_included_files(), way);
  if (!survey.ok()) return run;
  run.read = true;
  run.survey = std::move(*survey);
  const train_plan plan = add && !run.survey.interval && run.survey.pretrain.empty()
                              ? train_plan::add
                              : train_plan::keep;
  run.moved = move_pretrain(run.survey, values.interval);
  run.edits = plan_copy(run.survey, syntax, values, plan, run.moved);
  memory_source source(route, block_size);
  result<copy_done, copy_failure> done =
      copy_route(source, text.encoding(), sink, run.edits.edits, run.edits.last_lines);
  if (!done.ok()) return run;
  run.done = *done;
  run.copied = true;
  return run;
}

}  // namespace trackdice
