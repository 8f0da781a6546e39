/*
 * Tests that ctrl_z_watch reports the same tail however a route is cut into reads, with the copy
 * reading only up to where it would stop and finish reading the rest. It also tests that
 * ctrl_z_note writes a note only for a telling tail.
 */
#include "app/ctrl_z_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/memory_stream.h"
#include "testing/utf16_text.h"

namespace trackdice {
namespace {

using namespace std::string_literals;

struct tail_case {
  const char* name;
  std::string route;
  text_encoding encoding;
  std::size_t copied;  // how far the copy read before it stopped
  ctrl_z_tail expected;
};

// The watch sees what the copy reads, in pieces of every size, and reads the rest itself.
TEST(CtrlZWatch, TellsWhatFollowsTheFirstCtrlZ) {
  // In the UTF-16 LE case, the \r, \n and b after the Ctrl-Z unit give 6 bytes. In the last case
  // the greedy \x escapes make units 0x1A00 and 0x0A1A: each holds a byte 0x1A, but neither is the
  // unit 0x001A.
  const std::vector<tail_case> cases = {
      {"no Ctrl-Z", "a\r\nb\r\n", text_encoding::bytes, 6, {false, 0, false}},
      {"one that ends the file", "a\r\n\x1A", text_encoding::bytes, 4, {true, 0, false}},
      {"blanks, line ends and padding after it",
       "a\r\n\x1A \t\r\n\x1A\x1A",
       text_encoding::bytes,
       4,
       {true, 6, false}},
      {"text after it", "a\r\n\x1A\r\nVelocity=9\r\n", text_encoding::bytes, 4, {true, 14, true}},
      {"text the copy never read",
       "a\x1A" + std::string(100000, ' ') + "x",
       text_encoding::bytes,
       2,
       {true, 100001, true}},
      {"a NUL after it", "a\x1A\0"s, text_encoding::bytes, 3, {true, 1, true}},
      {"UTF-16 LE, text after it",
       utf16_text(u"a\x1A\r\nb", true),
       text_encoding::utf16_little,
       6,
       {true, 6, true}},
      {"UTF-16 BE, blanks after it",
       utf16_text(u"a\x1A \r\n", false),
       text_encoding::utf16_big,
       6,
       {true, 6, false}},
      {"UTF-16, a byte 0x1A in another unit",
       utf16_text(u"\x1A00\x0A1A", true),
       text_encoding::utf16_little,
       6,
       {false, 0, false}},
  };
  for (const tail_case& c : cases) {
    // Pieces of 1 and 3 bytes split the tail across reads, and with 3 being odd, UTF-16 units
    // straddle reads; 1 << 20 exceeds every route here.
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1 << 20}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      memory_source source(c.route, piece);
      ctrl_z_watch watch(source, c.encoding);
      std::string copied(c.copied, '\0');
      std::size_t read = 0;
      // A read may return fewer bytes than asked, so this loops until exactly c.copied bytes are
      // read; finish must then read the rest itself, 100001 bytes in the case the copy never read.
      while (read < c.copied) {
        result<std::size_t> got = watch.read(copied.data() + read, c.copied - read);
        ASSERT_TRUE(got.ok());
        ASSERT_GT(*got, 0u);
        read += *got;
      }
      result<ctrl_z_tail> tail = watch.finish();
      ASSERT_TRUE(tail.ok());
      EXPECT_EQ(tail->found, c.expected.found);
      EXPECT_EQ(tail->left_out, c.expected.left_out);
      EXPECT_EQ(tail->telling, c.expected.telling);
    }
  }
}

TEST(CtrlZNote, IsWrittenOnlyForTextAfterTheCtrlZ) {
  // A nonzero left_out alone gives no note; only telling does.
  EXPECT_EQ(ctrl_z_note({true, 12, false}, "line.rw", "random.rw"), "");
  EXPECT_EQ(ctrl_z_note({true, 12, true}, "line\x1B.rw", "random.rw"),
            "note: \"line\\x1B.rw\" has a Ctrl-Z byte, which ends the text, and 12 more bytes "
            "after it, which random.rw leaves out; the simulator reads past a Ctrl-Z and so "
            "reads them.");
}

}  // namespace
}  // namespace trackdice
