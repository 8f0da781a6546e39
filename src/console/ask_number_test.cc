/*
 * Tests the answer-word helpers and ask_number with string streams and two hand-made stream
 * buffers. They check how a word's leading integer is taken and how full-width digits are mapped.
 * They also check which words draw retry lines, what the input's end does, what is left unread for
 * the next prompt, and that the prompt is flushed before input is awaited.
 */
#include "console/ask_number.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "testing/expected_dialogue.h"

namespace trackdice {
namespace {

TEST(WordValue, IsTheLeadingDecimalInteger) {
  struct row {
    const char* word;
    std::optional<int> value;
  };
  // Only one sign is taken, so "+-3" and "--3" have no digit after it and give 0. "99999999999x"
  // overflows int and is empty even though a letter follows.
  const std::vector<row> rows = {
      {"3", 3},
      {"3x", 3},
      {"+2", 2},
      {"-4", -4},
      {"x3", 0},
      {"07", 7},
      {"2.9", 2},
      {"abc", 0},
      {"+", 0},
      {"-", 0},
      {"+-3", 0},
      {"--3", 0},
      {"++3", 0},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999x", std::nullopt},
      {"+2147483648", std::nullopt},
      {"0000000000000000000000000000001", 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.word);
    EXPECT_EQ(word_value(r.word), r.value);
  }
}

TEST(PlainDigits, FullWidthDigitsBecomeTheDigitsTheyShow) {
  struct row {
    const char* name;
    std::string word;
    bool cp932;
    std::string plain;
  };
  // In the 0x81 0x82 row, 0x81 leads a double-byte character and takes 0x82 with it, so the 0x4F
  // after them is not read as the second byte of a full-width digit.
  const std::vector<row> rows = {
      {"UTF-8 four", "\xEF\xBC\x94", false, "4"},
      {"UTF-8 zero to nine", "\xEF\xBC\x90\xEF\xBC\x99", false, "09"},
      {"UTF-8 beside ASCII", "1\xEF\xBC\x92x", false, "12x"},
      {"UTF-8 full-width colon, not a digit", "\xEF\xBC\x9A", false, "\xEF\xBC\x9A"},
      {"UTF-8 cut short", "\xEF\xBC", false, "\xEF\xBC"},
      {"CP932 four", "\x82\x53", true, "4"},
      {"CP932 zero and nine", "\x82\x4F\x82\x58", true, "09"},
      {"CP932 bytes where the code page is another", "\x82\x53", false, "\x82\x53"},
      {"CP932 a character whose second byte is 0x82", "\x81\x82\x4F", true, "\x81\x82\x4F"},
      {"ASCII", "2.5", true, "2.5"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(plain_digits(r.word, r.cp932), r.plain);
  }
}

TEST(AskNumber, AcceptsTheFirstWordWithinBounds) {
  struct row {
    const char* name;
    std::string input;
    int low;
    int high;
    std::optional<int> result;  // empty when the run is cancelled
    int retries;
    std::string left_unread;
  };
  // Thirty-one characters is kLongestAnswerWord and is read. Thirty-two is refused with one retry,
  // and a thousand also draws only one, since read_word takes the whole word before it is judged.
  const std::vector<row> rows = {
      {"upper bound", "4\n", 1, 4, 4, 0, "\n"},
      {"above then within", "5\n2\n", 1, 4, 2, 1, "\n"},
      {"zero and negatives", "0 -1\n3", 1, 4, 3, 2, ""},
      {"not a number", "abc\n1\n", 1, 4, 1, 1, "\n"},
      {"trailing letters", "3x\n", 1, 4, 3, 0, "\n"},
      {"empty lines pass", "\n\r\n\n  \t2\r\n", 1, 4, 2, 0, "\r\n"},
      {"crlf between words", "9\r\n1\r\n", 1, 4, 1, 1, "\r\n"},
      {"single route", "2 0 1", 1, 1, 1, 2, ""},
      {"thirty-one characters", std::string(30, '0') + "2\n", 1, 4, 2, 0, "\n"},
      {"thirty-two characters refused whole", std::string(31, '0') + "2 3\n", 1, 4, 3, 1, "\n"},
      {"a thousand characters refused once", std::string(1000, '1') + "\n2\n", 1, 4, 2, 1, "\n"},
      {"out of the 32-bit range", "4294967297 1", 1, 4, 1, 1, ""},
      {"whole range", "-2147483648", INT_MIN, INT_MAX, INT_MIN, 0, ""},
      {"word at end of input", "3", 1, 4, 3, 0, ""},
      {"end of input", "", 1, 4, std::nullopt, 0, ""},
      {"only blanks", " \r\n\t", 1, 4, std::nullopt, 0, ""},
      {"end after refusals", "9 x", 1, 4, std::nullopt, 2, ""},
      {"ctrl-z ends the input",
       "\x1A"
       "2\n",
       1, 4, std::nullopt, 0,
       "\x1A"
       "2\n"},
      {"ctrl-z ends a word", "2\x1A", 1, 4, 2, 0, "\x1A"},
      {"a full-width digit", "\xEF\xBC\x94\n", 1, 4, 4, 0, "\n"},
      {"full-width digits out of bounds", "\xEF\xBC\x95 \xEF\xBC\x91\n", 1, 4, 1, 1, "\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::istringstream in(r.input);
    std::ostringstream out;
    run_step<int> answer = ask_number(in, out, r.low, r.high);
    if (r.result) {
      EXPECT_EQ(answer, run_step<int>(*r.result));
    } else {
      ASSERT_FALSE(answer.ok());
      EXPECT_EQ(tell_stop(answer.error(), "t", out, out), run_end::cancelled);
    }
    std::string expected_out;
    // Each refused word adds one retry line for low..high, and a cancelled run adds the cancel
    // text after them; "9 x" gives two retry lines, then the cancel.
    for (int i = 0; i < r.retries; ++i) expected_out += retry_line(r.low, r.high);
    if (!r.result) expected_out += kCancelled;
    EXPECT_EQ(out.str(), expected_out);
    std::string rest(std::istreambuf_iterator<char>(in), {});
    // The byte after the accepted word stays for the next reader.
    if (r.result) {
      EXPECT_EQ(rest, r.left_unread);
    }
  }
}

TEST(AskNumber, TwoWordsOnOneLineServeTwoPrompts) {
  std::istringstream in("2 3\n");
  std::ostringstream out;
  EXPECT_EQ(ask_number(in, out, 1, 4), run_step<int>(2));
  EXPECT_EQ(ask_number(in, out, 1, 4), run_step<int>(3));
  // Neither accepted word draws output, and the third call finds only "\n" before the end, so it
  // cancels.
  EXPECT_EQ(out.str(), "");
  run_step<int> none = ask_number(in, out, 1, 4);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().end, run_end::cancelled);
}

// A screen that shows text only once it is flushed, as a console behind a buffer does.
struct flushed_only_screen : std::streambuf {
  // Text reaches shown only in sync, which a flush calls; until then the 256-byte put area holds
  // it.
  std::string shown;
  char pending[256];
  flushed_only_screen() { setp(pending, pending + sizeof pending); }
  int sync() override {
    shown.append(pbase(), pptr());
    setp(pending, pending + sizeof pending);
    return 0;
  }
};

// A keyboard that notes what the screen showed when the first key was asked for.
struct watching_keyboard : std::streambuf {
  const flushed_only_screen& screen;
  std::string keys;
  std::string shown_when_asked;
  watching_keyboard(const flushed_only_screen& watched, std::string typed)
      : screen(watched), keys(std::move(typed)) {}
  int_type underflow() override {
    // setg runs on the first call, so every later call finds a get area and returns end of input:
    // the keys are served once.
    if (gptr() != nullptr) return traits_type::eof();
    // Taken when ask_number first reads, so it holds exactly what had been flushed by then.
    shown_when_asked = screen.shown;
    setg(keys.data(), keys.data(), keys.data() + keys.size());
    return traits_type::to_int_type(keys[0]);
  }
};

TEST(AskNumber, FlushesThePromptBeforeWaiting) {
  flushed_only_screen screen;
  std::ostream out(&screen);
  watching_keyboard keyboard(screen, "1");
  std::istream in(&keyboard);
  out << "Prompt:";
  ASSERT_EQ(ask_number(in, out, 1, 1), run_step<int>(1));
  EXPECT_EQ(keyboard.shown_when_asked, "Prompt:");
}

}  // namespace
}  // namespace trackdice
