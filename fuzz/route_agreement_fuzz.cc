// Any text as an RW or CSV route: the look before the questions and the copy must see the
// same lines (past a Ctrl-Z with text after it too, and with every [Train] key as read taking
// the values, as a named RW route has them), and what the notes will say must be true of the
// bytes written. The copy is
// looked at again as a route: its lines are the route's and those the plan adds; a scripted
// train noted as moved passes every point at its time moved by the one offset; a train
// ahead added runs.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "route_copy/route_copy.h"
#include "route_reading/route_lines.h"
#include "route_reading/route_survey.h"
#include "route_reading/train_plan.h"
#include "testing/memory_stream.h"

using namespace trackdice;

namespace {

route_survey look_at(const std::string& text, route_syntax syntax,
                     reading_way way = reading_way::list) {
  include_opener none = [](const std::string&, const std::string&,
                           std::string&) -> result<std::unique_ptr<byte_source>> {
    return std::make_error_code(std::errc::no_such_file_or_directory);
  };
  memory_source source(text, 1 + text.size() % 13);
  result<route_survey> survey = survey_route(source, "r", syntax, none, way);
  if (!survey.ok()) std::abort();
  return *survey;
}

std::size_t line_count(const std::string& text) {
  memory_source source(text);
  route_lines lines(source);
  route_line line;
  std::size_t count = 0;
  for (result<bool> next = lines.next(line); next.ok() && *next; next = lines.next(line)) {
    if (!line.continued) ++count;
  }
  return count;
}

// The lines as the simulator reads them, Ctrl-Z bytes as text: a copy read past a Ctrl-Z
// may have lost that one with a line it rewrote, and end at a later one.
std::size_t lines_read_on(const std::string& text) {
  std::string_view rest = text;
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  std::size_t count = 0;
  while (!rest.empty()) {
    ++count;
    std::size_t end = rest.find_first_of("\r\n");
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + (rest.substr(end).starts_with("\r\n") ? 2 : 1));
  }
  return count;
}

std::size_t count_of(const std::string& text, char c) {
  std::size_t count = 0;
  for (char here : text) count += here == c ? 1 : 0;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const route_syntax syntax = (data[0] & 1) != 0 ? route_syntax::rw : route_syntax::csv;
  const bool keys_as_read = (data[0] & 2) != 0;
  const traffic_parameters values{68, 11, 30 + (data[1] << 8 | data[2]) % 600};
  const std::string route(reinterpret_cast<const char*>(data) + 3, size - 3);

  const reading_way way = keys_as_read ? reading_way::named : reading_way::list;
  const route_survey survey = look_at(route, syntax, way);
  const pretrain_move moved = move_pretrain(survey, values.interval);
  const train_plan plan =
      survey.interval || !survey.pretrain.empty() ? train_plan::keep : train_plan::add;
  const copy_edits edits = plan_copy(survey, syntax, values, plan, moved);
  memory_source source(route, 1 + size % 7);
  memory_sink sink;
  result<copy_done, copy_failure> done =
      copy_route(source, text_encoding::bytes, sink, edits.edits, edits.last_lines);
  if (!done.ok()) std::abort();
  // The copy is the route with exactly the look's edits made: every one of them, in a line
  // that holds it, and the values the notes tell as written are those the edits wrote.
  if (done->edits_made != edits.edits.size()) std::abort();
  for (std::size_t k = 0; k < kTrainKeys; ++k) {
    const bool edited =
        std::ranges::any_of(edits.edits, [&](const line_edit& edit) { return edit.value == k; });
    if (done->values_written[k] != edited) std::abort();
  }
  std::string added = edits.last_lines;  // the lines the plan adds
  for (const line_edit& edit : edits.edits) {
    if (edit.length == 0) added += edit.text;
  }
  const std::string& written = sink.text();
  const std::size_t lines_written =
      survey.tail.read_on ? lines_read_on(written) : line_count(written);
  if (lines_written != line_count(route) + count_of(added, '\n')) std::abort();
  // A Ctrl-Z that only ends the text is dropped; the bytes after one, as the note gives them.
  const std::size_t ctrl_z = route.find('\x1A');
  if (survey.tail.found != (ctrl_z != std::string::npos)) std::abort();
  if (survey.tail.found && survey.tail.after != route.size() - ctrl_z - 1) std::abort();
  if (survey.tail.found && !survey.tail.read_on && count_of(written, '\x1A') != 0) std::abort();

  const route_survey after = look_at(written, syntax, way);
  if (plan == train_plan::add && !after.interval) std::abort();
  if (!survey.pretrain.empty() && moved.why_not.empty()) {
    // Each point, in track order, passed at its time moved by the one offset.
    const std::int64_t offset = moved.time - survey.pretrain.front().time;
    if (after.pretrain.size() != survey.pretrain.size()) std::abort();
    for (std::size_t i = 0; i < survey.pretrain.size(); ++i) {
      if (after.pretrain[i].position != survey.pretrain[i].position ||
          after.pretrain[i].time != survey.pretrain[i].time + offset) {
        std::abort();
      }
    }
  }
  return 0;
}
