#include "app/dialogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testing/expected_dialogue.h"
#include "testing/scratch_directory.h"

namespace fs = std::filesystem;

namespace trackdice {
namespace {

// Runs the dialogue in a fresh directory holding one route, with the seed given.
class DialogueInDirectory : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(directory_.path.empty());
    previous_ = fs::current_path();
    fs::current_path(directory_.path);
    write("filelist.txt", "line.rw\r\n");
    write("line.rw", "[Train]\r\nVelocity=40\r\nAcceleration=0.5\r\nInterval=300\r\n");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
  }
  static void write(const char* name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string read(const char* name) {
    std::ostringstream bytes;
    bytes << std::ifstream(name, std::ios::binary).rdbuf();
    return bytes.str();
  }

  scratch_directory directory_;
  fs::path previous_;
};

TEST_F(DialogueInDirectory, SeedOneAndAnswersOneWriteTheKnownValues) {
  std::istringstream in("1\n1\n1\n1\n");
  std::ostringstream out;
  std::ostringstream notes;
  EXPECT_TRUE(run_dialogue(in, out, notes, 1).ok());
  EXPECT_EQ(out.str(), menu_text({"line.rw"}) + kRoutePrompt + kQuestions + kCompletion);
  EXPECT_EQ(read("random.rw"), "[Train]\r\nVelocity=68\r\nAcceleration=1.1\r\nInterval=272\r\n");
}

TEST_F(DialogueInDirectory, TheSameSeedDrawsTheSameValues) {
  std::string first;
  for (int run = 0; run < 2; ++run) {
    std::istringstream in("1 4 4 4");
    std::ostringstream out;
    std::ostringstream notes;
    ASSERT_TRUE(run_dialogue(in, out, notes, 1765432100u).ok());
    if (run == 0) first = read("random.rw");
  }
  EXPECT_EQ(read("random.rw"), first);
}

}  // namespace
}  // namespace trackdice
