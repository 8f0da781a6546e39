/*
 * Tests how names are shown on the console: control bytes become \xHH and other bytes stay as they
 * are. C1 controls are escaped only in text that is valid UTF-8. A cut route drops a UTF-8
 * character split before its dots.
 */
#include "console/shown_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trackdice {
namespace {

using namespace std::string_literals;

TEST(ShownText, EscapesControlBytesAndNothingElse) {
  struct row {
    const char* name;
    std::string text;
    std::string shown;
  };
  const std::vector<row> rows = {
      {"plain name", "south.rw", "south.rw"},
      {"empty", "", ""},
      {"tab and blanks kept", "a\tb c", "a\tb c"},
      {"escape sequence setting the title", "\x1B]0;owned\x07x.rw", "\\x1B]0;owned\\x07x.rw"},
      {"line ends", "a\r\nb", "a\\x0D\\x0Ab"},
      {"NUL", "north.rw\0.rw"s, "north.rw\\x00.rw"},
      {"first and last C0, and DEL", "\x01\x1F\x7F", "\\x01\\x1F\\x7F"},
      {"backslash kept", "a\\x1B", "a\\x1B"},
      {"UTF-8 kept", "\xE6\x9D\xB1\xC3\x9C.rw", "\xE6\x9D\xB1\xC3\x9C.rw"},
      // 表 in Shift-JIS ends with the byte of a backslash.
      {"Shift-JIS kept", "\x95\x5C\x93\x8C.rw", "\x95\x5C\x93\x8C.rw"},
      {"bytes above DEL kept", "\x80\xFF", "\x80\xFF"},
      {"C1 controls in UTF-8, the first and the last",
       "a\xC2\x80\xC2\x9B"
       "2J",
       "a\\xC2\\x80\\xC2\\x9B2J"},
      {"U+00A0 after them kept", "\xC2\xA0", "\xC2\xA0"},
      // In Shift-JIS, half-width katakana 0xC2 and a character whose lead byte is 0x82.
      {"the same bytes in Shift-JIS kept", "\xC2\x82\xA0", "\xC2\x82\xA0"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(shown_text(r.text), r.shown);
  }
}

TEST(ShownCutText, LeavesOutACharacterTheCutSplit) {
  struct row {
    const char* name;
    std::string text;
    std::string shown;
  };
  const std::vector<row> rows = {
      {"not cut", "Velocity = 60", "Velocity = 60"},
      {"cut after a whole character", "a\xE6\x9D\xB1...", "a\xE6\x9D\xB1..."},
      {"cut after one byte of three", "a\xE6...", "a..."},
      {"cut after two bytes of three", "a\xE6\x9D...", "a..."},
      {"cut after three bytes of four", "a\xF0\x9D\x84...", "a..."},
      {"cut in a C1 control", "a\xC2...", "a..."},
      {"cut Shift-JIS stays as it is", "\x95\x5C\x93...", "\x95\x5C\x93..."},
      {"a control byte before the cut shown", "\x1B\xE6...", "\\x1B..."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(shown_cut_text(r.text), r.shown);
  }
}

TEST(ShownText, EveryByteIsShownOneWayOrTheOther) {
  // Tries every one-byte text: a control byte grows to the four characters \xHH, and every other
  // byte stays one byte, since a lone C2 is no C1 control without its second byte.
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    std::string shown = shown_text(std::string(1, static_cast<char>(byte)));
    bool control = (byte < 0x20 && byte != '\t') || byte == 0x7F;
    EXPECT_EQ(shown.size(), control ? 4u : 1u);
  }
}

}  // namespace
}  // namespace trackdice
