#include "rw_route/route_notes.h"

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
  const std::string lead =
      "note: \"r.rw\" has no line beginning with Interval, so the lead you chose changes "
      "nothing in random.rw.\r\n";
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

TEST(AddedTrainNote, NamesTheKeysWrittenInAndWhere) {
  struct row {
    const char* name;
    key_set added;
    bool section_made;
    std::string notes;
  };
  const std::vector<row> rows = {
      {"nothing added", {}, false, ""},
      {"the interval",
       {false, false, true},
       false,
       "note: \"r.rw\" had no train ahead: random.rw adds one, with Interval= in its [Train] "
       "section.\r\n"},
      {"two keys",
       {true, false, true},
       false,
       "note: \"r.rw\" had no train ahead: random.rw adds one, with Velocity= and Interval= in "
       "its [Train] section.\r\n"},
      {"all three, in a new section",
       {true, true, true},
       true,
       "note: \"r.rw\" had no train ahead: random.rw adds one, with Velocity=, Acceleration= "
       "and Interval= in a new [Train] section.\r\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    route_findings found;
    found.added = r.added;
    found.train_section_made = r.section_made;
    std::ostringstream notes;
    write_added_train_note(notes, "r.rw", found);
    EXPECT_EQ(notes.str(), r.notes);
  }
}

}  // namespace
}  // namespace trackdice
