// The unfinished files that runs killed outright left in a route folder: a run names them,
// so that a 200 MB copy nobody asked for does not sit there unseen.
#pragma once

#include <string>
#include <vector>

#include "io/file_replacement.h"

namespace trackdice {

// The note that names file, left in the folder of output_name (as the run shows it), with
// its size.
std::string left_file_note(const std::string& output_name, const left_file& file);

// The notes on the unfinished files no run is writing in the folder of output_name, one a
// file; none when the folder cannot be listed, which the run's own checks then tell.
std::vector<std::string> left_file_notes(const std::string& output_name);

}  // namespace trackdice
