/*
 * Tests find_file against folders held in memory, and folder_of and joined_path on their own.
 * memory_folders lists a folder's names from a set of whole file names, so each row drives
 * find_file through the same lookups a disk would answer.
 */
#include "io/found_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace trackdice {
namespace {

// Folders in memory: each file by its whole name.
class memory_folders final : public folder_entries {
 public:
  explicit memory_folders(std::set<std::string> files) : files_(std::move(files)) {}
  std::vector<std::string> entries(const std::string& folder) override {
    // "x/.." is the folder x is in, as on a disk.
    std::vector<std::string> parts;
    // Splits folder at '/', dropping empty parts and letting '..' remove the part before it:
    // "r/sub/.." becomes the parts {r}.
    for (std::size_t at = 0; at <= folder.size();) {
      std::size_t end = std::min(folder.find('/', at), folder.size());
      std::string part = folder.substr(at, end - at);
      if (part == ".." && !parts.empty()) {
        parts.pop_back();
      } else if (!part.empty()) {
        parts.push_back(part);
      }
      at = end + 1;
    }
    std::string prefix;
    for (const std::string& part : parts) prefix += part + "/";
    std::vector<std::string> names;
    for (const std::string& name : files_) {
      // A name under the prefix gives its first part. The set is sorted, so the files of one
      // subfolder sit together, and one check against the last name drops duplicates:
      // "r/sub/inc.csv" under "r/" gives "sub" once.
      if (!name.starts_with(prefix)) continue;
      std::string rest = name.substr(prefix.size());
      rest = rest.substr(0, rest.find('/'));
      if (names.empty() || names.back() != rest) names.push_back(rest);
    }
    return names;
  }

 private:
  std::set<std::string> files_;
};

TEST(FindFile, FindsEachPartAsWrittenElseInAnotherCase) {
  struct row {
    const char* name;
    std::string folder;
    std::string path;
    std::optional<std::string> found;
  };
  const std::vector<row> rows = {
      {"as written", "r", "train.csv", "r/train.csv"},
      {"another case", "r", "TRAIN.CSV", "r/train.csv"},
      {"a folder in another case", "r", "Sub/Inc.CSV", "r/sub/inc.csv"},
      {"as written before another case", "r", "Same.csv", "r/Same.csv"},
      {"the current folder", "", "r/./train.csv", "r/train.csv"},
      {"up and down again", "r/sub", "../TRAIN.csv", "r/sub/../train.csv"},
      {"not there", "r", "none.csv", std::nullopt},
      {"a folder not there", "r", "none/train.csv", std::nullopt},
      {"from the current folder", "", "TOP.TXT", "top.txt"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // The folder r holds both Same.csv and same.csv, so the row for Same.csv shows the exact match
    // winning over the one in another case.
    memory_folders folders({"r/train.csv", "r/sub/inc.csv", "r/Same.csv", "r/same.csv", "top.txt"});
    EXPECT_EQ(find_file(folders, r.folder, r.path), r.found);
  }
}

TEST(FolderOf, TakesEitherSlash) {
  EXPECT_EQ(folder_of("a/b/c.rw"), "a/b");
  EXPECT_EQ(folder_of("a\\b\\c.rw"), "a\\b");
  EXPECT_EQ(folder_of("c.rw"), "");
  EXPECT_EQ(joined_path("", "x"), "x");
  EXPECT_EQ(joined_path("/", "x"), "/x");
  EXPECT_EQ(joined_path("a", "x"), "a/x");
}

}  // namespace
}  // namespace trackdice
