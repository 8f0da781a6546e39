/*
 * Tests the shared console streams: how much of a full output buffer may be flushed, when a
 * console window closes with the tool, and how the end of a run waits for Enter. A fake keyboard
 * streambuf serves the keys typed ahead from its buffer and the later keys only on underflow. This
 * lets the test see what the screen showed when the wait began.
 */
#include "console/standard_streams.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace trackdice {
namespace {

TEST(FlushableLength, HoldsBackACutCharacterAndACrThatMayBeginALineEnd) {
  struct row {
    const char* name;
    std::string pending;
    bool lf_only;
    std::size_t flushable;
  };
  // Only a UTF-8 character cut at the end and, with lf_only, a trailing CR are held back. For
  // example, "a\xE6\x9D" flushes 1 byte and keeps 2 bytes for the next buffer.
  const std::vector<row> rows = {
      {"ASCII", "abc", false, 3},
      {"a whole character last", "a\xE6\x9D\xB1", false, 4},
      {"one byte of three", "a\xE6", false, 1},
      {"two bytes of three", "a\xE6\x9D", false, 1},
      {"three bytes of four", "ab\xF0\x9D\x84", false, 2},
      {"Shift-JIS, not UTF-8, goes whole", "\x95\x5C\x93", false, 3},
      {"a CR where CR LF becomes LF", "ab\r", true, 2},
      {"a CR where CR LF stays", "ab\r", false, 3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(flushable_length(r.pending, r.lf_only), r.flushable);
  }
}

TEST(WindowClosesWithTool, OnlyWhenTheToolIsAloneOnItsConsole) {
  struct row {
    const char* name;
    console_facts facts;
    bool closes;
  };
  const std::vector<row> rows = {
      {"started from Explorer", {1, true, true}, true},
      {"started from a Command Prompt", {2, true, true}, false},
      {"a script's batch of tools", {3, true, true}, false},
      {"input redirected", {1, false, true}, false},
      {"output redirected", {1, true, false}, false},
      {"no console at all, as on Linux", {0, false, false}, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(window_closes_with_tool(r.facts), r.closes);
  }
}

TEST(WaitForEnter, AsksAndTakesOneLineOrTheEnd) {
  struct row {
    const char* name;
    std::string typed;
    std::string left;
  };
  const std::vector<row> rows = {
      {"enter", "\r\nrest", "rest"},
      {"words then enter", "x y\nrest", "rest"},
      {"end of input", "", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::istringstream in(r.typed);
    std::ostringstream out;
    wait_for_enter(in, out);
    EXPECT_EQ(out.str(), "\r\nPress Enter to close this window.");
    std::string left(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(left, r.left);
  }
}

// A keyboard whose first keys were typed during the dialogue and are already in the
// buffer; the keys typed later arrive only when the buffer is read out, and what the
// screen showed then is noted.
struct typed_ahead_keyboard : std::streambuf {
  std::string ahead;
  std::string later;
  // screen refers to the test's output stream, which must outlive the keyboard.
  const std::ostringstream& screen;
  std::string shown_when_waited;
  bool waited = false;
  typed_ahead_keyboard(std::string typed_ahead, std::string typed_later,
                       const std::ostringstream& watched)
      : ahead(std::move(typed_ahead)), later(std::move(typed_later)), screen(watched) {
    // The typed-ahead keys form the get area from the start, as if already buffered.
    setg(ahead.data(), ahead.data(), ahead.data() + ahead.size());
  }
  int_type underflow() override {
    // The later keys are served only once; after them the input ends.
    if (waited || later.empty()) return traits_type::eof();
    waited = true;
    // Records the screen at the moment a real read would block, to show that the prompt came
    // first.
    shown_when_waited = screen.str();
    setg(later.data(), later.data(), later.data() + later.size());
    return traits_type::to_int_type(later[0]);
  }
};

bool g_keys_dropped = false;
void note_keys_dropped() {
  g_keys_dropped = true;
}

TEST(HoldWindowOpen, WaitsForAnEnterTypedAfterTheRequest) {
  struct row {
    const char* name;
    console_facts facts;
    bool waits;
  };
  const std::vector<row> rows = {
      {"a window of its own", {1, true, true}, true},
      {"a shared console", {2, true, true}, false},
      {"no console", {0, false, false}, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::ostringstream out;
    // The Enter after the last answer, and an answer typed ahead, still unread.
    typed_ahead_keyboard keys("1\n", "\nafter", out);
    std::istream in(&keys);
    // The wait still happens with eofbit set, because wait_for_enter clears the stream's state
    // first.
    in.setstate(std::ios::eofbit);  // as a dialogue that peeked at the end leaves it
    g_keys_dropped = false;
    hold_window_open(r.facts, in, out, note_keys_dropped);
    EXPECT_EQ(g_keys_dropped, r.waits);
    // waited shows that the later keys were reached, so the buffered "1\n" was dropped and not
    // taken as the Enter.
    EXPECT_EQ(keys.waited, r.waits);
    if (r.waits) {
      EXPECT_EQ(keys.shown_when_waited, "\r\nPress Enter to close this window.");
      std::string left(std::istreambuf_iterator<char>(in), {});
      // Only the "\n" typed after the request is consumed, which leaves "after".
      EXPECT_EQ(left, "after");
    } else {
      EXPECT_EQ(out.str(), "");
    }
  }
}

}  // namespace
}  // namespace trackdice
