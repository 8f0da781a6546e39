/*
 * Maps locale names and locale variables to the language the tools speak. A locale is tried first
 * with its territory, then without it, and is accepted only when it is English or has a message
 * catalogue; any other language falls back to English. The POSIX choice follows the gettext order
 * of variables, and the Windows choice takes the user's TRACKDICE_LANG over the display locale.
 */
#include "console/language_choice.h"

#include <algorithm>

#include "base/messages.h"

namespace trackdice {
namespace {

constexpr std::string_view kEnglish = "en";

bool is_c_locale(std::string_view locale) {
  // Locales such as "C.UTF-8" count as C, but "Ca" does not, since only the "C." prefix matches.
  return locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

// A language the tools speak: English, or one with a catalogue; empty for any other.
std::string_view known_language(std::string_view code) {
  if (code == kEnglish) return kEnglish;
  const message_catalogue* catalogue = catalogue_of(code);
  return catalogue == nullptr ? std::string_view() : catalogue->language;
}

// The locale's language with its territory ("pt_BR") or without it ("ja"), when known.
std::string_view known_language_of(std::string_view locale) {
  // For "pt_BR.UTF-8@euro" the first try is "pt_BR" and the second "pt"; for "ja-JP" the first try
  // is the whole name.
  std::string_view with_territory = locale.substr(0, locale.find_first_of(".@"));
  if (std::string_view known = known_language(with_territory); !known.empty()) return known;
  return known_language(locale.substr(0, locale.find_first_of("_-.@")));
}

}  // namespace

std::string language_of_locale(std::string_view locale) {
  std::string_view known = known_language_of(locale);
  return std::string(known.empty() ? kEnglish : known);
}

std::string posix_language(const locale_variables& variables) {
  if (!variables.trackdice_lang.empty()) return language_of_locale(variables.trackdice_lang);
  std::string_view locale = !variables.lc_all.empty()        ? variables.lc_all
                            : !variables.lc_messages.empty() ? variables.lc_messages
                                                             : variables.lang;
  if (locale.empty() || is_c_locale(locale)) return std::string(kEnglish);
  std::string_view names = variables.language;
  while (!names.empty()) {
    std::string_view name = names.substr(0, names.find(':'));
    // Steps past the name and its colon; std::min keeps the last name, which has no colon after
    // it, from stepping past the end.
    names.remove_prefix(std::min(names.size(), name.size() + 1));
    // Empty names, as in "::ja_JP", are skipped.
    if (name.empty()) continue;
    if (is_c_locale(name)) return std::string(kEnglish);
    if (std::string_view known = known_language_of(name); !known.empty()) {
      return std::string(known);
    }
  }
  // No LANGUAGE name was known, so the locale decides: with "fr:de" and LANG=ja_JP.UTF-8 the
  // result is "ja".
  return language_of_locale(locale);
}

std::string windows_language(std::string_view trackdice_lang, std::string_view display_locale) {
  return language_of_locale(trackdice_lang.empty() ? display_locale : trackdice_lang);
}

}  // namespace trackdice
