#include "app/scenario_dialogue.h"

#include <algorithm>
#include <filesystem>

#include "app/route_files.h"
#include "base/ascii.h"
#include "base/messages.h"
#include "bve5_route/disk_map_files.h"
#include "bve5_route/scenario_plan.h"
#include "console/console_lines.h"
#include "console/shown_text.h"
#include "dice/generator.h"
#include "io/file_replacement.h"
#include "io/file_stream.h"
#include "io/found_file.h"
#include "io/native_name.h"
#include "parameters/traffic_questions.h"
#include "route_copy/run_notes.h"

namespace trackdice {
namespace {

run_stop fail(const std::string& what, const std::string& why) {
  return failure(shown_text(what) + ": " + shown_text(why));
}

// Every copy checked before the first is written: a run that cannot write one writes none.
run_step<> check_outputs(const scenario_copy& copy) {
  for (const planned_file& file : copy.files) {
    TRY(refuse_link_out_of_folder(file.name));
    if (result<> replaceable = check_replaceable(file.name); !replaceable.ok()) {
      return fail(file.name, replaceable.error().message());
    }
  }
  return {};
}

run_step<> write_copies(const scenario_copy& copy) {
  for (const planned_file& file : copy.files) {
    result<std::unique_ptr<file_replacement>> output = file_replacement::begin(file.name);
    if (!output.ok()) return fail(file.name, output.error().message());
    result<> written = output.value()->sink().write(file.bytes.data(), file.bytes.size());
    if (written.ok()) written = output.value()->commit();
    if (!written.ok()) return fail(file.name, written.error().message());
  }
  return {};
}

// Only what can take effect is asked: the type and acceleration where other trains run the
// player's way, the lead where the preceding train takes it; where nothing would, the run
// stops before any question.
run_step<questions_asked> questions_for(const scenario_reading& reading, bool add,
                                        std::ostream& notes) {
  if (runs_trains_your_way(reading)) return questions_asked::all;
  if (lead_takes_effect(reading, add)) return questions_asked::lead_only;
  write_notes(notes, {tr("note: none of the answers could take effect in {1}, so trackdice asks "
                         "none and writes nothing.",
                         {quoted_name(reading.name)})});
  return stop(run_end::advised);
}

// The files a run wrote, each said from the scenario's folder: maps may be copied into
// other folders, where the user would not look for them.
std::string written_files_note(const std::string& scenario, const scenario_copy& copy) {
  const std::filesystem::path folder = native_path(folder_of(scenario));
  std::string listed;
  for (const planned_file& file : copy.files) {
    std::filesystem::path relative = native_path(file.name).lexically_relative(folder);
    if (!listed.empty()) listed += ", ";
    listed += relative.empty() ? file.name : name_of(relative);
  }
  return tr("note: this run wrote {1}.", {listed});
}

}  // namespace

bool is_scenario_file(const std::string& name) {
  result<std::unique_ptr<file_source>> file = open_source(name);
  if (!file.ok()) return false;
  // The first line is enough, and a scenario's is short.
  char start[256];
  std::size_t filled = 0;
  while (filled < sizeof start) {
    result<std::size_t> got = (*file)->read(start + filled, sizeof start - filled);
    if (!got.ok() || *got == 0) break;
    filled += *got;
  }
  return is_scenario_text(std::string_view(start, filled));
}

bool scenario_run_takes(const std::string& name) {
  disk_map_files files;
  std::string extension = extension_of(name);
  std::ranges::transform(extension, extension.begin(), ascii_lower);
  // A .txt that cannot be read is told so, as a route that cannot be read is.
  result<std::string> bytes = files.read(name);
  return extension == ".txt" || (bytes.ok() && is_scenario_text(*bytes));
}

run_step<> run_scenario_dialogue(std::istream& in, std::ostream& out, std::ostream& notes,
                                 std::uint32_t seed, const std::string& name, bool add_train) {
  generator random = seeded_generator(seed);
  disk_map_files files;
  result<scenario_reading, scenario_error> reading = read_scenario(files, name);
  if (!reading.ok()) return fail(reading.error().what, reading.error().why);
  write_notes(notes, notes_before_questions(*reading));
  bool add = false;
  // "Add one?" is asked only where one can be added: the notes before said why not.
  if (!runs_train_ahead(*reading) && can_add_train(*reading)) {
    add = add_train || TRY(ask_to_add_train(in, out));
  }
  const questions_asked asked = TRY(questions_for(*reading, add, notes));
  traffic_parameters values = TRY(ask_traffic_parameters(in, out, random, asked));
  result<scenario_copy, scenario_error> copy = plan_scenario_copy(*reading, files, values, add);
  if (!copy.ok()) return fail(copy.error().what, copy.error().why);
  // The copies are planned from what was read before the questions: a file changed since
  // gives none.
  if (std::optional<std::string> changed = files.changed_file()) {
    return fail(*changed, make_error_code(tool_error::changed_while_asking).message());
  }
  TRY(check_outputs(*copy));
  TRY(write_copies(*copy));
  write_blank_line(out);
  write_line(out, tr("File complete: run BVE with {1} as your route. And WATCH FOR SIGNALS!",
                     {shown_text(copy->scenario_copy)}));
  write_blank_line(out);
  write_notes(notes, copy->notes);
  write_notes(notes, {written_files_note(name, *copy)});
  return {};
}

}  // namespace trackdice
