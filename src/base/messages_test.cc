/*
 * Exercises the catalogue lookup and the placeholder filling through their public calls. Each test
 * switches the process-wide language with use_language, and TearDown restores English so the next
 * test starts from it. The Japanese expectations depend on the catalogue built from its PO file.
 */
#include "base/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace trackdice {
namespace {

// Each test speaks the language it names and leaves English behind.
class MessagesTest : public testing::Test {
 protected:
  // The language is global state, so without this a failing test would leave later tests
  // translating.
  void TearDown() override { use_language("en"); }
};

TEST_F(MessagesTest, EnglishIsTheTextAsWritten) {
  use_language("en");
  EXPECT_EQ(language_in_use(), "en");
  EXPECT_EQ(tr("Train type:"), "Train type:");
  EXPECT_EQ(tr("Sorry - value must be between {1} and {2} - try again.", {"1", "4"}),
            "Sorry - value must be between 1 and 4 - try again.");
}

TEST_F(MessagesTest, JapaneseComesFromTheCatalogueBuiltFromItsPoFile) {
  use_language("ja");
  EXPECT_EQ(language_in_use(), "ja");
  EXPECT_EQ(tr("Train type:"), "列車種別:");
  EXPECT_EQ(tr("Sorry - value must be between {1} and {2} - try again.", {"1", "4"}),
            "すみません - 1 から 4 までの番号を入力し直してください。");
  // A message the catalogue lacks is shown as written.
  EXPECT_EQ(tr("not a message of the tools"), "not a message of the tools");
}

TEST_F(MessagesTest, ALanguageWithoutACatalogueIsEnglish) {
  for (std::string_view language : {"fr", "", "ja_JP", "JA"}) {
    SCOPED_TRACE(language);
    // Switching to Japanese first shows that a code without a catalogue resets to English rather
    // than keeping the previous language.
    use_language("ja");
    use_language(language);
    EXPECT_EQ(language_in_use(), "en");
    EXPECT_EQ(tr("Train type:"), "Train type:");
  }
}

TEST_F(MessagesTest, PlaceholdersAreFilledWhereTheTextPlacesThem) {
  struct filling {
    std::string_view name;
    std::string_view text;
    std::string expected;
  };
  const filling cases[] = {
      {"in order", "{1} then {2}", "a then b"},
      {"reordered", "{2} before {1}", "b before a"},
      {"twice", "{1}{1}", "aa"},
      {"no value for it", "{3} stays", "{3} stays"},
      {"not a placeholder", "{0} {x} {12} {", "{0} {x} {12} {"},
      {"a value holding a placeholder is not filled again", "{1}", "a"},
  };
  for (const filling& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(tr(test.text, {"a", "b"}), test.expected);
  }
  // The first value is "{2}", and filling it does not then substitute "b".
  EXPECT_EQ(tr("{1}", {"{2}", "b"}), "{2}");
}

TEST_F(MessagesTest, EveryTranslationHoldsTheEnglishPlaceholders) {
  ASSERT_FALSE(kMessageCatalogues.empty());
  for (const message_catalogue& catalogue : kMessageCatalogues) {
    // Each catalogue must hold more than fifty messages, so a catalogue generated almost empty
    // fails here.
    EXPECT_GT(catalogue.messages.size(), 50u) << catalogue.language;
    for (const translated_message& message : catalogue.messages) {
      // Compared as sorted lists, so a translation may move its placeholders but must keep each
      // one, the same number of times.
      EXPECT_EQ(placeholders_of(message.translation), placeholders_of(message.english))
          << catalogue.language << ": " << message.english;
      // An empty translation would show nothing in place of its message.
      EXPECT_FALSE(message.translation.empty()) << message.english;
    }
  }
  EXPECT_EQ(placeholders_of("{2} and {1}, {1}"), "{1}{1}{2}");
}

}  // namespace
}  // namespace trackdice
