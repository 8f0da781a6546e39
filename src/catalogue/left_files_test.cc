/*
 * Checks the note text for single files and the notes for a real scratch folder. The rows show
 * three things: the output's path, such as '../lines/', is put before the name; a single byte is
 * worded "byte"; and an escape byte is shown as \x1B.
 */
#include "catalogue/left_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/native_name.h"
#include "testing/scratch_directory.h"

namespace trackdice {
namespace {

TEST(LeftFileNote, NamesTheFileAsTheOutputIsNamedWithItsSize) {
  struct row {
    const char* name;
    std::string output_name;
    left_file file;
    std::string note;
  };
  const std::vector<row> rows = {
      {"beside random.rw",
       "random.rw",
       {"trackdice-unfinished-Ab12Cd", 262144},
       "note: \"trackdice-unfinished-Ab12Cd\" (262144 bytes) was left by a run of trackdice "
       "killed before it finished; no run is writing it, so it may be deleted."},
      {"beside a route named by path, one byte",
       "../lines/random.csv",
       {"trackdice-unfinished-x", 1},
       "note: \"../lines/trackdice-unfinished-x\" (1 byte) was left by a run of trackdice "
       "killed before it finished; no run is writing it, so it may be deleted."},
      {"a control character shown",
       "random.rw",
       {"trackdice-unfinished-\x1B", 0},
       "note: \"trackdice-unfinished-\\x1B\" (0 bytes) was left by a run of trackdice killed "
       "before it finished; no run is writing it, so it may be deleted."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(left_file_note(r.output_name, r.file), r.note);
  }
}

// b is written first with 2 bytes and a with 1, yet the notes are expected in the order a, b. A
// folder that does not exist gives no notes and no failure.
TEST(LeftFileNotes, OneAFileInTheOutputsFolderAndNoneWhereItCannotBeListed) {
  scratch_directory dir;
  std::ofstream(dir.path / "trackdice-unfinished-b", std::ios::binary) << "bb";
  std::ofstream(dir.path / "trackdice-unfinished-a", std::ios::binary) << "a";
  std::string output_name = name_of(dir.path / "random.rw");
  const std::vector<std::string> expected = {
      left_file_note(output_name, {"trackdice-unfinished-a", 1}),
      left_file_note(output_name, {"trackdice-unfinished-b", 2})};
  EXPECT_EQ(left_file_notes(output_name), expected);
  EXPECT_EQ(left_file_notes(name_of(dir.path / "gone" / "random.rw")), std::vector<std::string>{});
}

}  // namespace
}  // namespace trackdice
