/*
 * Tests line_reader on memory_source data handed out in reads of several sizes, so that line ends,
 * lone CRs and Ctrl-Z bytes are cut at every place. all_lines reads a whole source with a limit
 * that no test line reaches. The other tests use a limit of four bytes to check that long lines
 * are passed over whole, and a failing source to check that an error comes only after the whole
 * lines before it.
 */
#include "io/text_lines.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "testing/memory_stream.h"

namespace trackdice {
namespace {

using namespace std::string_literals;

std::vector<std::string> all_lines(byte_source& source) {
  // A limit of 1 << 20 bytes, far above any line in these rows, so no line is passed over here.
  line_reader reader(source, 1 << 20);
  std::vector<std::string> lines;
  std::string line;
  for (;;) {
    result<bool> read = reader.read_line(line);
    EXPECT_TRUE(read.ok());
    // Breaks on an error as well as at the end, so a failed read cannot keep the loop going.
    if (!read.ok() || !*read) break;
    lines.push_back(line);
  }
  return lines;
}

TEST(ReadLine, FollowsTheTextConventionWhateverTheReadSizes) {
  struct row {
    const char* name;
    std::string data;
    std::vector<std::string> lines;
  };
  const std::vector<row> rows = {
      {"empty", "", {}},
      {"lf", "a\nb\n", {"a", "b"}},
      {"cr lf", "a\r\nb\r\n", {"a", "b"}},
      {"mixed ends", "a\r\nb\nc\r\n", {"a", "b", "c"}},
      {"lone cr stays in the line", "a\rb\n", {"a\rb"}},
      {"cr at the very end stays", "a\r", {"a\r"}},
      {"last line without a line end", "a\nb", {"a", "b"}},
      {"blank lines", "\n\r\n\n", {"", "", ""}},
      {"ctrl-z ends the data",
       "a\nb\x1A"
       "c\nd\n",
       {"a", "b"}},
      {"ctrl-z right after a line end",
       "a\r\n\x1A"
       "b\n",
       {"a"}},
      {"ctrl-z first",
       "\x1A"
       "a\n",
       {}},
      {"nul is an ordinary byte", "a\0b\n"s, {"a\0b"s}},
      {"cr cr lf keeps one cr", "a\r\r\n", {"a\r"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Chunks of 1, 2 and 3 bytes split a CR from its LF and a Ctrl-Z from what is before it; 4096
    // matches the reader's block.
    for (std::size_t chunk : {1u, 2u, 3u, 4096u}) {
      SCOPED_TRACE(chunk);
      memory_source source(r.data, chunk);
      EXPECT_EQ(all_lines(source), r.lines);
    }
  }
}

TEST(ReadLine, ALongLineCrossesManyBlocks) {
  // 10000 bytes are more than two of the reader's 4096-byte blocks hold, so the line is built from
  // several refills.
  std::string line(10000, 'x');
  const std::string data = line + "\r\n" + "y";
  memory_source source(data);
  EXPECT_EQ(all_lines(source), (std::vector<std::string>{line, "y"}));
}

TEST(ReadLine, PassesOverLinesLongerThanTheLongestWhole) {
  struct row {
    const char* name;
    std::string data;
    std::vector<std::string> lines;
  };
  const std::string four(4, 'x');
  const std::string five(5, 'y');
  // With a limit of four, xxxx is kept and yyyyy is passed over along with its line end. In the
  // last row, the lone CR at the end stays in the line, which makes xxxx\r five bytes long, so it
  // is dropped.
  const std::vector<row> rows = {
      {"just long enough, cr lf", four + "\r\n" + four + "\n", {four, four}},
      {"one too long", five + "\na\n", {"a"}},
      {"one too long, cr lf", five + "\r\na\r\n", {"a"}},
      {"far too long", std::string(100000, 'z') + "\nb", {"b"}},
      {"too long at the end", "a\n" + five, {"a"}},
      {"cr kept at the end counts", "a\n" + four + "\r", {"a"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    for (std::size_t chunk : {1u, 3u, 4096u}) {
      SCOPED_TRACE(chunk);
      memory_source source(r.data, chunk);
      // A limit of four bytes for every row, each with three chunk sizes, so the long lines are
      // passed over across refills.
      line_reader reader(source, 4);
      std::vector<std::string> lines;
      std::string line;
      while (reader.read_line(line) == result<bool>(true)) lines.push_back(line);
      EXPECT_EQ(lines, r.lines);
    }
  }
}

TEST(ReadLine, AReadErrorComesAfterTheWholeLinesBeforeIt) {
  memory_source source("a\nbc", 2, 3, errno_code(EIO));
  line_reader reader(source, 1 << 20);
  std::string line;
  result<bool> read = reader.read_line(line);
  // The first line is complete before the failure, so it comes back first.
  ASSERT_EQ(read, result<bool>(true));
  EXPECT_EQ(line, "a");
  read = reader.read_line(line);
  // The bytes after the first line make no whole line, so this call gives the error instead of
  // them.
  EXPECT_EQ(read, result<bool>(errno_code(EIO)));
  // The data counts as ended after it.
  read = reader.read_line(line);
  EXPECT_EQ(read, result<bool>(false));
}

}  // namespace
}  // namespace trackdice
