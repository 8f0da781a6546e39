/*
 * Tests which files left_unfinished_files reports: regular files whose names begin with the
 * prefix, sorted by name and given with their sizes. Directories, links and a file that a
 * replacement under way still holds are left out. A folder that cannot be listed makes it fail.
 */
#include "io/file_replacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "io/native_name.h"
#include "testing/scratch_directory.h"

namespace trackdice {

// gtest finds this through argument-dependent lookup in this namespace, so a failed comparison
// prints each left_file as its name and byte count.
void PrintTo(const left_file& file, std::ostream* out) {
  *out << file.name << " (" << file.size << " bytes)";
}

namespace {

namespace fs = std::filesystem;

void write_bytes(const fs::path& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are on disk before
  // anything is listed.
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(LeftUnfinishedFiles, NamesTheFilesNoRunWritesWithTheirSizes) {
  struct row {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    std::vector<left_file> left;
  };
  // An empty file is still listed, with size 0, while the bare "trackdice-unfinished" lacks the
  // prefix's final dash and is left out.
  const std::vector<row> rows = {
      {"none", {{"random.rw", "x"}, {"line.rw", "y"}}, {}},
      {"one, with its bytes",
       {{"trackdice-unfinished-Ab12Cd", "12345"}},
       {{"trackdice-unfinished-Ab12Cd", 5}}},
      {"one left before its first write",
       {{"trackdice-unfinished-000000", ""}},
       {{"trackdice-unfinished-000000", 0}}},
      {"in the order of their names",
       {{"trackdice-unfinished-b", "bb"}, {"trackdice-unfinished-a", "a"}},
       {{"trackdice-unfinished-a", 1}, {"trackdice-unfinished-b", 2}}},
      {"only names that begin so",
       {{"x-trackdice-unfinished-1", "1"}, {"trackdice-unfinished", "1"}, {"unfinished-1", "1"}},
       {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_directory dir;
    for (const auto& [name, bytes] : r.files) write_bytes(dir.path / name, bytes);
    result<std::vector<left_file>> left = left_unfinished_files(name_of(dir.path));
    ASSERT_TRUE(left.ok()) << left.error().message();
    EXPECT_EQ(*left, r.left);
  }
}

TEST(LeftUnfinishedFiles, LeavesOutWhatIsNoLeftFile) {
  scratch_directory dir;
  fs::create_directory(dir.path / "trackdice-unfinished-folder");
  write_bytes(dir.path / "elsewhere", "abc");
  // A link to a regular file is left out because the listing looks at the link's own status, not
  // its target's.
  fs::create_symlink("elsewhere", dir.path / "trackdice-unfinished-link");
  result<std::vector<left_file>> left = left_unfinished_files(name_of(dir.path));
  ASSERT_TRUE(left.ok()) << left.error().message();
  EXPECT_EQ(*left, std::vector<left_file>{});
}

// A replacement under way here stands for another run's: its file is held until it is put
// in place, and is neither named nor touched meanwhile.
TEST(LeftUnfinishedFiles, LeavesOutAndKeepsAFileARunStillWrites) {
  scratch_directory dir;
  write_bytes(dir.path / "trackdice-unfinished-left", "old");
  result<std::unique_ptr<file_replacement>> writing =
      file_replacement::begin(name_of(dir.path / "random.rw"));
  ASSERT_TRUE(writing.ok()) << writing.error().message();
  const std::string content = "new content";
  ASSERT_TRUE(writing.value()->sink().write(content.data(), content.size()).ok());
  result<std::vector<left_file>> left = left_unfinished_files(name_of(dir.path));
  ASSERT_TRUE(left.ok()) << left.error().message();
  // The run's own unfinished file is held by its lock or handle, so only the stray one appears,
  // with its 3 bytes.
  EXPECT_EQ(*left, (std::vector<left_file>{{"trackdice-unfinished-left", 3}}));
  int unfinished = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path)) {
    unfinished += entry.path().filename().string().starts_with(kUnfinishedPrefix) ? 1 : 0;
  }
  // Both are still on disk: listing removes nothing and leaves the held file alone.
  EXPECT_EQ(unfinished, 2);
  ASSERT_TRUE(writing.value()->commit().ok());
  EXPECT_TRUE(fs::exists(dir.path / "random.rw"));
}

TEST(LeftUnfinishedFiles, FailsForAFolderThatCannotBeListed) {
  scratch_directory dir;
  EXPECT_FALSE(left_unfinished_files(name_of(dir.path / "no such folder")).ok());
}

}  // namespace
}  // namespace trackdice
