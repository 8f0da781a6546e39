/*
 * Tests that the after-run notes on an RW route come out word for word: each case fills in only
 * the survey flags or the copy edits that one note function reads, calls it with the route name
 * "r.rw", and compares every note, joined a line each, with the expected text. An empty expected
 * string means no note is added. The last test switches the message language to Japanese and back,
 * so the other tests run in English.
 */
#include "rw_route/route_notes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"

namespace trackdice {
namespace {

// The notes as they are printed, a line each.
std::string joined(const std::vector<std::string>& notes) {
  std::string text;
  // Each note gets its own CR LF, so two notes make two lines and no notes make an empty string,
  // which is what the rows use for "no note".
  for (const std::string& note : notes) text += note + "\r\n";
  return text;
}

// The key_set flags are in the order Velocity, Acceleration, Interval, so {true, true, false}
// means Interval was written nowhere.
TEST(MissingKeyNotes, SayWhatTheRouteHasInsteadAndLeaveOutWhatWasWrittenIn) {
  struct row {
    const char* name;
    key_set written;  // replaced in the route's text, or written in
    bool gravity;
    bool run_interval;
    std::string notes;
  };
  // Only Interval is missing and neither gravity nor RunInterval is set, so the note has no
  // parenthesis.
  const std::string lead =
      "note: \"r.rw\" has no line beginning with Interval, so the lead you chose changes "
      "nothing in random.rw.\r\n";
  // A written key gets no note even where the route also keeps its gravity, as the third row
  // shows.
  const std::vector<row> rows = {
      {"all written", {true, true, true}, false, false, ""},
      {"no interval", {true, true, false}, false, false, lead},
      {"all written, gravity kept", {true, true, true}, true, false, ""},
      {"a RunInterval instead",
       {true, true, false},
       false,
       true,
       "note: \"r.rw\" has no line beginning with Interval (its RunInterval line in [Route] is "
       "left as it is), so the lead you chose changes nothing in random.rw.\r\n"},
      {"the gravity only",
       {true, false, true},
       true,
       false,
       "note: \"r.rw\" has no line beginning with Acceleration (its AccelerationDueToGravity "
       "line in [Route] is the route's gravity, which is left as it is), so the acceleration "
       "you chose changes nothing in random.rw.\r\n"},
  };
  // A fresh survey for each row, so a flag set for one row never carries into the next.
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    route_survey survey;
    survey.gravity_kept = r.gravity;
    survey.run_interval_left = r.run_interval;
    std::vector<std::string> notes;
    add_missing_key_notes(notes, "r.rw", survey, r.written);
    EXPECT_EQ(joined(notes), r.notes);
  }
}

TEST(AddedTrainNote, NamesTheKeysWrittenInAndWhere) {
  struct row {
    const char* name;
    key_set added;
    bool section_made;
    std::string notes;
  };
  // With nothing added, no note is given, whatever train_section_made says. The keys are named in
  // Velocity, Acceleration, Interval order, and "its" changes to "a new" only when the section was
  // made.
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
  // Only copy.added and copy.train_section_made are set, so these rows show that the note depends
  // on those two fields.
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    copy_edits copy;
    copy.added = r.added;
    copy.train_section_made = r.section_made;
    std::vector<std::string> notes;
    add_added_train_note(notes, "r.rw", copy);
    EXPECT_EQ(joined(notes), r.notes);
  }
}

// In Japanese the keys are listed with 、 and と, each list in a sentence of its own.
TEST(AddedTrainNote, ListsTheKeysTheJapaneseWay) {
  struct row {
    const char* name;
    key_set added;
    bool section_made;
    std::string notes;
  };
  // The same three cases as the English test: one key alone, two keys joined with と, and three
  // joined with 、.
  const std::vector<row> rows = {
      {"the interval",
       {false, false, true},
       false,
       "注: \"r.rw\" には先行列車がありませんでした。random.rw では [Train] セクションに "
       "Interval= を書いて追加します。\r\n"},
      {"two keys",
       {true, false, true},
       false,
       "注: \"r.rw\" には先行列車がありませんでした。random.rw では [Train] セクションに "
       "Velocity= と Interval= を書いて追加します。\r\n"},
      {"all three, in a new section",
       {true, true, true},
       true,
       "注: \"r.rw\" には先行列車がありませんでした。random.rw では新しい [Train] セクションに "
       "Velocity=、Acceleration=、Interval= を書いて追加します。\r\n"},
  };
  use_language("ja");
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    copy_edits copy;
    copy.added = r.added;
    copy.train_section_made = r.section_made;
    std::vector<std::string> notes;
    add_added_train_note(notes, "r.rw", copy);
    EXPECT_EQ(joined(notes), r.notes);
  }
  use_language("en");
}

}  // namespace
}  // namespace trackdice
