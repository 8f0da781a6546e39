#include "app/dialogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "app/scenario_dialogue.h"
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

namespace trackdice {
namespace {

// Answers that, the moment the first of them is read (the user is at a question), run an
// edit of the files: the seam through which a file changes during the questions.
class answers_with_an_edit final : public std::streambuf {
 public:
  answers_with_an_edit(std::string answers, std::function<void()> edit)
      : answers_(std::move(answers)), edit_(std::move(edit)) {}

 protected:
  int_type underflow() override {
    if (edit_) std::exchange(edit_, nullptr)();
    if (given_) return traits_type::eof();
    given_ = true;
    setg(answers_.data(), answers_.data(), answers_.data() + answers_.size());
    return traits_type::to_int_type(answers_[0]);
  }

 private:
  std::string answers_;
  std::function<void()> edit_;
  bool given_ = false;
};

// A route or a file it takes in that changes while the user answers gives no copy: the
// places the look found are not those of the new text. The file is named, nothing is
// written, and the run fails; a new run reads the file afresh.
TEST_F(DialogueInDirectory, AFileChangedDuringTheQuestionsGivesNoCopy) {
  struct row {
    const char* name;
    const char* file;  // the file edited, and named
    std::string edited;
  };
  write("part.rw", "Interval=300\r\n");
  const std::vector<row> rows = {
      {"the route's keys removed", "line.rw", "[Train]\r\nFolder=x\r\n"},
      {"one byte of the route", "line.rw",
       "[Train]\r\nVelocity=40\r\nAcceleration=0.5\r\nInterval=301\r\n"},
      {"a file the route takes in", "part.rw", "Interval=301\r\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    write("line.rw",
          "[Train]\r\nVelocity=40\r\nAcceleration=0.5\r\nInterval=300\r\n$Include(part.rw)\r\n");
    write("part.rw", "Interval=300\r\n");
    std::filesystem::remove("random.rw");
    // Named, the route is looked at before the first question, where the edit comes.
    answers_with_an_edit answers("1\n1\n1\n", [&] { write(r.file, r.edited); });
    std::istream in(&answers);
    std::ostringstream out;
    std::ostringstream notes;
    run_step<> ran = run_dialogue(in, out, notes, 1, {std::string("line.rw"), false});
    ASSERT_FALSE(ran.ok());
    EXPECT_EQ(ran.error().end, run_end::failed);
    EXPECT_EQ(ran.error().error,
              std::string(r.file) +
                  ": It changed while trackdice asked its questions, so nothing is written; run "
                  "trackdice again to read it afresh");
    EXPECT_FALSE(std::filesystem::exists("random.rw"));
  }
}

}  // namespace
}  // namespace trackdice

namespace trackdice {
namespace {

// A scenario's map changed while the user answers gives no copy, on the disk as a run has
// it: the file is named and nothing is written.
TEST_F(DialogueInDirectory, AScenarioMapChangedDuringTheQuestionsGivesNoCopy) {
  write("st.csv", "BveTs Station List 2.00\r\na,A,,08:00:30\r\nb,B,08:03:10,08:03:40\r\n");
  const std::string map =
      "BveTs Map 2.02\r\nStation.Load('st.csv');\r\n0; Station['a'].Put(1,-2,2);\r\n"
      "2000; Station['b'].Put(1,-2,2);\r\n1000; PreTrain.Pass('08:00:00');\r\n";
  write("map.txt", map);
  write("s.txt", "BveTs Scenario 2.00\r\nRoute = map.txt\r\n");
  answers_with_an_edit answers("1\n", [&] { write("map.txt", "// edited\r\n" + map); });
  std::istream in(&answers);
  std::ostringstream out;
  std::ostringstream notes;
  run_step<> ran = run_scenario_dialogue(in, out, notes, 1, "s.txt", false);
  ASSERT_FALSE(ran.ok());
  EXPECT_EQ(ran.error().end, run_end::failed);
  EXPECT_EQ(ran.error().error,
            "map.txt: It changed while trackdice asked its questions, so nothing is written; run "
            "trackdice again to read it afresh");
  EXPECT_FALSE(std::filesystem::exists("map.random.txt"));
  EXPECT_FALSE(std::filesystem::exists("s.random.txt"));
}

}  // namespace
}  // namespace trackdice
