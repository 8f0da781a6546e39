#include "rw_route/line_scan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace trackdice {
namespace {

// find_stop as its comment puts it, a byte at a time: the offset of the LF, or -1.
std::ptrdiff_t plain_stop(const std::string& text, bool cr_before, bool watching) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    bool after_cr = i > 0 ? text[i - 1] == '\r' : cr_before;
    if (!after_cr || i + 1 == text.size() || needs_a_look(text[i + 1], watching)) {
      return static_cast<std::ptrdiff_t>(i);
    }
  }
  return -1;
}

std::ptrdiff_t stop_in(const std::string& text, bool cr_before, bool watching) {
  const char* found = find_stop(text.data(), text.data() + text.size(), cr_before, watching);
  return found == nullptr ? -1 : found - text.data();
}

// copy_lines as its comment puts it, a line at a time: what it writes, and the offset of
// the line it stops at. The byte before the text is an LF.
std::pair<std::string, std::size_t> plain_copy(const std::string& text, bool watching) {
  std::string written;
  std::size_t line = 0;
  for (;;) {
    std::size_t newline = text.find('\n', line);
    if (newline == std::string::npos || newline + 1 == text.size() ||
        needs_a_look(text[newline + 1], watching)) {
      return {written, line};
    }
    written.append(text, line, newline - line);
    if (newline == 0 || text[newline - 1] != '\r') written += '\r';
    written += '\n';
    line = newline + 1;
  }
}

// copy_lines into an output of exactly the room it may use, twice the input.
std::pair<std::string, std::size_t> copy_of(const std::string& text, bool watching) {
  const std::string data = "\n" + text;
  const char* from = data.data() + 1;
  std::vector<char> room(2 * text.size());
  char* out = room.data();
  const char* stopped = copy_lines(from, from + text.size(), out, watching);
  return {std::string(room.data(), out), static_cast<std::size_t>(stopped - from)};
}

// CR LF lines of 1 to 40 bytes, which pass, so that every lane and the edges of every 16
// and 32 bytes come to hold an LF.
std::string passing_lines(std::size_t size) {
  std::string text;
  for (std::size_t length = 1; text.size() < size; length = length % 40 + 1) {
    text += std::string(length, 'x') + "\r\n";
  }
  text.resize(size);
  return text;
}

TEST(NeedsALook, TakesTheBytesALookalikeKeyOrASectionLineMayBeginWith) {
  // The few bytes that come along with them are let through too.
  for (char c : std::string("VAIvai \t[\0!(){", 15)) {
    EXPECT_TRUE(needs_a_look(c)) << static_cast<int>(c);
  }
  for (char c : std::string("XBrx;]$\r\n1FQ=\x1A\xD6\xC1\xE1\xDB\x7D")) {
    EXPECT_FALSE(needs_a_look(c)) << static_cast<int>(c);
  }
}

TEST(FindStop, StopsAtTheLineEndsThatNeedALook) {
  struct row {
    const char* name;
    std::string text;
    bool cr_before;
    std::ptrdiff_t stop;  // -1 for none
  };
  const std::vector<row> rows = {
      {"crlf lines pass", "ab\r\ncd\r\nef", false, -1},
      {"lone lf", "ab\r\ncd\nef", false, 6},
      {"key after crlf", "ab\r\nVel", false, 3},
      {"lf in the last byte", "ab\r\n", false, 3},
      {"lf first, cr before", "\nxb", true, -1},
      {"lf first, no cr before", "\nxb", false, 0},
      {"key in lower case after crlf", "xb\r\nvel", false, 3},
      {"blank after crlf", "xb\r\n Vel", false, 3},
      {"section line after crlf", "xb\r\n[Train]", false, 3},
      {"tab after crlf", "xb\r\n\tVel", false, 3},
      {"lone lf after crlf lines", "ab\r\ncd\r\nef\ngh", false, 10},
      {"section line deep in a line", std::string(100, 'x') + "\r\n[" + std::string(100, 'x'),
       false, 101},
      {"key letter deep in a line", std::string(100, 'x') + "\r\nI" + std::string(100, 'x'), false,
       101},
      // Letters that share their low four bits with a key letter, with and without the
      // high bit, must not pass for one.
      {"look-alike letters",
       std::string(70, 'x') + "\r\nF\r\nQ\r\nY\r\n\xD6\r\n\xC1\r\n" + std::string(70, 'x'), false,
       -1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const char* begin = r.text.data();
    const char* end = begin + r.text.size();
    const char* found = find_stop(begin, end, r.cr_before);
    EXPECT_EQ(found == nullptr ? -1 : found - begin, r.stop);
  }
}

TEST(FindStop, AgreesWithAByteAtATimeScanWhereverTheStopIs) {
  // Each kind of stop at each offset of texts up to 100 bytes long: at the first byte, the
  // last, each lane of the 16 and 32 bytes scanned at once, and across their edges.
  struct stop_kind {
    const char* name;
    std::string bytes;  // written from the offset before the stop on
  };
  const std::vector<stop_kind> kinds = {
      {"lone lf", "x\n1"},
      {"key after crlf", "\r\nV"},
      {"blank after crlf", "\r\n "},
      {"section after crlf", "\r\n["},
      {"lone lf, the next line as it was", "x\n"},
      {"no stop", "\r\n1"},
  };
  for (std::size_t size = 0; size <= 100; ++size) {
    for (std::size_t at = 0; at < size; ++at) {
      for (const stop_kind& kind : kinds) {
        std::string text = passing_lines(size);
        // The stop's LF lands at `at`; what does not fit is left out.
        for (std::size_t i = 0; i < kind.bytes.size(); ++i) {
          std::size_t offset = at + i;
          if (offset >= 1 && offset - 1 < size) text[offset - 1] = kind.bytes[i];
        }
        for (bool cr_before : {false, true}) {
          for (bool watching : {false, true}) {
            SCOPED_TRACE(testing::PrintToString(text) + " " + kind.name);
            ASSERT_EQ(stop_in(text, cr_before, watching), plain_stop(text, cr_before, watching));
          }
        }
      }
    }
  }
}

TEST(FindStop, LooksAtEveryByteAfterAnLfAsNeedsALookDoes) {
  // Every byte after a CR LF, in each lane of the bytes scanned at once.
  for (int byte = 0; byte < 256; ++byte) {
    for (std::size_t at = 1; at < 70; ++at) {
      std::string text(100, 'x');
      text[at - 1] = '\r';
      text[at] = '\n';
      text[at + 1] = static_cast<char>(byte);
      for (bool watching : {false, true}) {
        std::ptrdiff_t expected = needs_a_look(static_cast<char>(byte), watching)
                                      ? static_cast<std::ptrdiff_t>(at)
                                      : plain_stop(text, false, watching);
        ASSERT_EQ(stop_in(text, false, watching), expected) << byte << " at " << at;
      }
    }
  }
}

TEST(FindStop, AgreesWithAByteAtATimeScanOnRandomText) {
  const std::string alphabet = "xx1,;\r\r\n\nV[ \taI";
  std::mt19937 random(2024);
  for (int trial = 0; trial < 20000; ++trial) {
    std::string text(random() % 120, 'x');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    bool cr_before = random() % 2 == 0;
    bool watching = random() % 2 == 0;
    ASSERT_EQ(stop_in(text, cr_before, watching), plain_stop(text, cr_before, watching))
        << testing::PrintToString(text) << " " << cr_before << watching;
  }
}

TEST(CopyLines, AgreesWithALineAtATimeCopyWhereverItStops) {
  // LF lines and CR LF lines, with a line that needs a look after each offset in turn.
  for (std::size_t size = 0; size <= 100; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {
      std::string text = passing_lines(size);
      if (size % 3 != 0) {  // two texts in three of LF lines, the others of CR LF lines
        for (char& c : text) c = c == '\r' ? 'y' : c;
      }
      if (at + 1 < size) {
        text[at] = '\n';
        text[at + 1] = 'V';
      }
      for (bool watching : {false, true}) {
        SCOPED_TRACE(testing::PrintToString(text));
        ASSERT_EQ(copy_of(text, watching), plain_copy(text, watching));
      }
    }
  }
}

TEST(CopyLines, AgreesWithALineAtATimeCopyOnRandomText) {
  const std::string alphabet = "xxxxxx1,;\r\n\nV[ \taI";
  std::mt19937 random(2025);
  for (int trial = 0; trial < 20000; ++trial) {
    std::string text(random() % 150, 'x');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    bool watching = random() % 2 == 0;
    ASSERT_EQ(copy_of(text, watching), plain_copy(text, watching))
        << testing::PrintToString(text) << " " << watching;
  }
}

}  // namespace
}  // namespace trackdice
