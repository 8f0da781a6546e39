/*
 * Builds the notes that name unfinished files left beside the output. left_file_notes lists the
 * output's folder through left_unfinished_files and turns each entry into a note. left_file_note
 * shows the name as it stands beside output_name and chooses "byte" only for a size of 1, so 0
 * takes "bytes".
 */
#include "catalogue/left_files.h"

#include "base/messages.h"
#include "console/shown_text.h"
#include "io/native_name.h"

namespace trackdice {

std::string left_file_note(const std::string& output_name, const left_file& file) {
  std::string name = shown_text(name_beside(output_name, file.name));
  std::string size = std::to_string(file.size);
  return file.size == 1 ? tr("note: \"{1}\" ({2} byte) was left by a run of trackdice killed "
                             "before it finished; no run is writing it, so it may be deleted.",
                             {name, size})
                        : tr("note: \"{1}\" ({2} bytes) was left by a run of trackdice killed "
                             "before it finished; no run is writing it, so it may be deleted.",
                             {name, size});
}

std::vector<std::string> left_file_notes(const std::string& output_name) {
  std::string folder = name_of(native_path(output_name).parent_path());
  result<std::vector<left_file>> left = left_unfinished_files(folder);
  std::vector<std::string> notes;
  // A folder that cannot be listed gives no notes, not a failure.
  if (!left.ok()) return notes;
  for (const left_file& file : *left) notes.push_back(left_file_note(output_name, file));
  return notes;
}

}  // namespace trackdice
