/*
 * Checks write_missing_key_notes against a table of findings: a note for a key that no line began
 * with, unless it was added, and nothing when every key is covered. The found helper builds
 * route_findings from replaced and added key sets plus the gravity and RunInterval flags, which
 * change the note's wording.
 */
#include "rewriting/route_notes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace trackdice {
namespace {

TEST(MissingKeyNotes, SayWhatTheRouteHasInsteadAndLeaveOutWhatWasWrittenIn) {
  struct row {
    const char* name;
    route_findings found;
    std::string notes;
  };
  auto found = [](key_set replaced, key_set added, bool gravity, bool run_interval) {
    route_findings f;
    f.replaced = replaced;
    f.added = added;
    f.gravity_kept = gravity;
    f.run_interval = run_interval;
    return f;
  };
  // The note for a route without Interval, shared by rows.
  const std::string lead =
      "note: \"r.rw\" has no line beginning with Interval, so the lead you chose changes "
      "nothing in random.rw.\r\n";
  // Key sets follow kKeys order, Velocity, Acceleration, Interval: {true, true, false} means no
  // line began with Interval.
  const std::vector<row> rows = {
      {"all replaced", found({true, true, true}, {}, false, false), ""},
      {"no interval", found({true, true, false}, {}, false, false), lead},
      {"no interval, written in", found({true, true, false}, {false, false, true}, false, false),
       ""},
      {"all written in", found({}, {true, true, true}, true, false), ""},
      {"a RunInterval instead", found({true, true, false}, {}, false, true),
       "note: \"r.rw\" has no line beginning with Interval (its RunInterval line in [Route] is "
       "left as it is), so the lead you chose changes nothing in random.rw.\r\n"},
      {"the gravity only", found({true, false, true}, {}, true, false),
       "note: \"r.rw\" has no line beginning with Acceleration (its AccelerationDueToGravity "
       "line in [Route] is the route's gravity, which is left as it is), so the acceleration "
       "you chose changes nothing in random.rw.\r\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::ostringstream notes;
    write_missing_key_notes(notes, "r.rw", r.found);
    EXPECT_EQ(notes.str(), r.notes);
  }
}

}  // namespace
}  // namespace trackdice
