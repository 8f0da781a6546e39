#include "app/scenario_dialogue.h"

#include <algorithm>

#include "app/route_files.h"
#include "base/ascii.h"
#include "bve5_route/disk_map_files.h"
#include "bve5_route/scenario_plan.h"
#include "console/console_lines.h"
#include "console/shown_text.h"
#include "dice/generator.h"
#include "io/file_replacement.h"
#include "io/native_name.h"
#include "parameters/traffic_questions.h"

namespace trackdice {
namespace {

run_end report(std::ostream& notes, const std::string& what, const std::string& why) {
  write_line(notes, "trackdice: " + shown_text(what) + ": " + shown_text(why));
  return run_end::failed;
}

void write_notes(std::ostream& notes, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) write_line(notes, shown_text(line));
}

// Every copy checked before the first is written: a run that cannot write one writes none.
run_end check_outputs(const scenario_copy& copy, std::ostream& notes) {
  for (const planned_file& file : copy.files) {
    if (refuse_link_out_of_folder("trackdice", file.name, notes)) return run_end::failed;
    if (result<> replaceable = check_replaceable(file.name); !replaceable.ok()) {
      return report(notes, file.name, replaceable.error().message());
    }
  }
  return run_end::completed;
}

run_end write_copies(const scenario_copy& copy, std::ostream& notes) {
  for (const planned_file& file : copy.files) {
    result<std::unique_ptr<file_replacement>> output = file_replacement::begin(file.name);
    if (!output.ok()) return report(notes, file.name, output.error().message());
    result<> written = output.value()->sink().write(file.bytes.data(), file.bytes.size());
    if (written.ok()) written = output.value()->commit();
    if (!written.ok()) return report(notes, file.name, written.error().message());
  }
  return run_end::completed;
}

}  // namespace

bool scenario_run_takes(const std::string& name) {
  disk_map_files files;
  result<std::string> bytes = files.read(name);
  if (!bytes.ok()) return false;
  std::string extension = extension_of(name);
  std::ranges::transform(extension, extension.begin(), ascii_lower);
  return is_scenario_text(*bytes) || extension == ".txt";
}

run_end run_scenario_dialogue(std::istream& in, std::ostream& out, std::ostream& notes,
                              std::uint32_t seed, const std::string& name, bool add_train) {
  generator random = seeded_generator(seed);
  disk_map_files files;
  result<scenario_reading, scenario_error> reading = read_scenario(files, name);
  if (!reading.ok()) return report(notes, reading.error().what, reading.error().why);
  write_notes(notes, notes_before_questions(*reading));
  bool add = false;
  if (!runs_train_ahead(*reading)) add = add_train || TRY(ask_to_add_train(in, out));
  traffic_parameters values = TRY(ask_traffic_parameters(in, out, random));
  result<scenario_copy, scenario_error> copy = plan_scenario_copy(*reading, files, values, add);
  if (!copy.ok()) return report(notes, copy.error().what, copy.error().why);
  if (run_end checked = check_outputs(*copy, notes); checked != run_end::completed) return checked;
  if (run_end written = write_copies(*copy, notes); written != run_end::completed) return written;
  write_blank_line(out);
  write_line(out, "File complete: run BVE with " + shown_text(copy->scenario_copy) +
                      " as your route. And WATCH FOR SIGNALS!");
  write_blank_line(out);
  write_notes(notes, copy->notes);
  return run_end::completed;
}

}  // namespace trackdice
