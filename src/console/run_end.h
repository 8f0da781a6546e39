// How a run of the tool ends. Every phase hands on its value or why the run stops there;
// the entry tells the user why, once, and turns the end into the exit status in one place.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace trackdice {

enum class run_end {
  completed,  // the work is done
  advised,    // nothing to do here; the user was told what to do instead
  cancelled,  // the input ended before an answer was given
  failed,     // a file could not be used; the message says which and why
  misused,    // the command line was wrong: nothing was done
};

// Why a run stops before its work is done, and what the entry tells of it: the dialogue's
// own lines on standard output, and an error on standard error as "tool: what: why".
struct run_stop {
  run_end end = run_end::failed;
  std::vector<std::string> said;  // lines; an empty one is a blank line
  std::string error;              // "what: why", or empty
  bool operator==(const run_stop&) const = default;
};

// A stop with nothing more to tell: the phase said what there was to say as it went.
inline run_stop stop(run_end end) {
  return {end, {}, {}};
}

// A stop the dialogue tells on standard output.
inline run_stop stop_saying(run_end end, std::string line) {
  return {end, {std::move(line)}, {}};
}

// A failure told on standard error.
inline run_stop failure(std::string what_and_why) {
  return {run_end::failed, {}, std::move(what_and_why)};
}

// Tells why the run stopped: its lines on out, its error on errors after the tool's name.
// Returns how the run ended.
run_end tell_stop(const run_stop& stopped, std::string_view tool, std::ostream& out,
                  std::ostream& errors);

// A phase's value, or why the run stops there. TRY hands the stop on.
template <typename T = std::monostate>
using run_step = result<T, run_stop>;

}  // namespace trackdice
