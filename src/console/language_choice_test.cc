/*
 * Table tests of the language choice. Each row names a case, gives the inputs and gives the
 * expected language, and SCOPED_TRACE labels a failing row with its name. The POSIX rows cover the
 * order of the variables, C locales, LANGUAGE lists and TRACKDICE_LANG; the Windows rows cover
 * display locales and the user's own choice.
 */
#include "console/language_choice.h"

#include <gtest/gtest.h>

#include <string_view>

namespace trackdice {
namespace {

TEST(LanguageChoice, PosixReadsTheVariablesAsGettextProgramsDo) {
  struct choice {
    std::string_view name;
    locale_variables variables;
    std::string_view expected;
  };
  // Fields follow locale_variables: TRACKDICE_LANG, LANGUAGE, LC_ALL, LC_MESSAGES, LANG. The rows
  // expect a catalogue for ja and none for fr, de or xx.
  const choice cases[] = {
      {"nothing set", {}, "en"},
      {"LANG Japanese", {"", "", "", "", "ja_JP.UTF-8"}, "ja"},
      {"LANG Japanese in EUC-JP", {"", "", "", "", "ja_JP.eucJP"}, "ja"},
      {"LANG a bare language", {"", "", "", "", "ja"}, "ja"},
      {"LANG with a modifier", {"", "", "", "", "ja_JP@x"}, "ja"},
      {"LANG English", {"", "", "", "", "en_GB.UTF-8"}, "en"},
      {"LANG a language without a catalogue", {"", "", "", "", "fr_FR.UTF-8"}, "en"},
      {"LANG C", {"", "", "", "", "C"}, "en"},
      {"LANG C.UTF-8", {"", "", "", "", "C.UTF-8"}, "en"},
      {"LANG POSIX", {"", "", "", "", "POSIX"}, "en"},
      {"LC_MESSAGES over LANG", {"", "", "", "ja_JP.UTF-8", "en_US.UTF-8"}, "ja"},
      {"LC_MESSAGES C over Japanese LANG", {"", "", "", "C", "ja_JP.UTF-8"}, "en"},
      {"LC_ALL over the rest", {"", "", "ja_JP.UTF-8", "en_US.UTF-8", "en_US.UTF-8"}, "ja"},
      {"LC_ALL=C over a Japanese LANG", {"", "", "C", "", "ja_JP.UTF-8"}, "en"},
      {"LANGUAGE over the locale", {"", "ja", "", "", "en_US.UTF-8"}, "ja"},
      {"LANGUAGE=en on a Japanese system", {"", "en", "", "", "ja_JP.UTF-8"}, "en"},
      {"LANGUAGE's first known name", {"", "fr:ja:en", "", "", "de_DE.UTF-8"}, "ja"},
      {"LANGUAGE's English before Japanese", {"", "en_GB:ja", "", "", "ja_JP.UTF-8"}, "en"},
      {"LANGUAGE's empty names skipped", {"", "::ja_JP", "", "", "en_US.UTF-8"}, "ja"},
      {"LANGUAGE without a known name", {"", "fr:de", "", "", "ja_JP.UTF-8"}, "ja"},
      {"LANGUAGE ignored under the C locale", {"", "ja", "", "", "C"}, "en"},
      {"LANGUAGE ignored with no locale", {"", "ja", "", "", ""}, "en"},
      {"TRACKDICE_LANG=en over everything", {"en", "ja", "ja_JP.UTF-8", "", ""}, "en"},
      {"TRACKDICE_LANG=ja under the C locale", {"ja", "", "C", "", ""}, "ja"},
      {"TRACKDICE_LANG unknown is English", {"xx", "", "", "", "ja_JP.UTF-8"}, "en"},
  };
  for (const choice& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(posix_language(test.variables), test.expected);
  }
}

TEST(LanguageChoice, WindowsTakesTheDisplayLanguageUnlessTheUserChose) {
  struct choice {
    std::string_view name;
    std::string_view trackdice_lang;
    std::string_view display_locale;
    std::string_view expected;
  };
  // Windows display locales use a hyphen, as in "ja-JP"; an empty one falls back to English.
  const choice cases[] = {
      {"Japanese Windows", "", "ja-JP", "ja"},
      {"English Windows", "", "en-US", "en"},
      {"a language without a catalogue", "", "de-DE", "en"},
      {"the display language unknown", "", "", "en"},
      {"English chosen on Japanese Windows", "en", "ja-JP", "en"},
      {"Japanese chosen on English Windows", "ja", "en-US", "ja"},
  };
  for (const choice& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(windows_language(test.trackdice_lang, test.display_locale), test.expected);
  }
}

}  // namespace
}  // namespace trackdice
