// How a run of the tool ends. Every phase hands on its value or one of these, and the
// entry turns the end into the exit status in one place.
#pragma once

#include "base/result.h"

namespace trackdice {

enum class run_end {
  completed,  // the work is done
  advised,    // nothing to do here; the user was told what to do instead
  cancelled,  // the input ended before an answer was given
  failed,     // a file could not be used; the message says which and why
  misused,    // the command line was wrong: nothing was done
};

// A phase's value, or how the run ends when there is none. TRY hands the end on.
template <typename T>
using or_end = result<T, run_end>;

}  // namespace trackdice
