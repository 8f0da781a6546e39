// Which language the tools speak: the user's choice (TRACKDICE_LANG), or else the system's,
// as gettext programs read it on Linux and as Windows shows itself there. Only the entry
// asks the host (system_language); the choice itself is plain logic over the values.
#pragma once

#include <string>
#include <string_view>

namespace trackdice {

// The variables a POSIX host's choice reads; empty when unset.
struct locale_variables {
  std::string trackdice_lang;  // TRACKDICE_LANG: the user's own choice, over the rest
  std::string language;        // LANGUAGE: a colon list, for a locale that is not C
  std::string lc_all;
  std::string lc_messages;
  std::string lang;
};

// The language of a locale or language name ("ja_JP.UTF-8", "ja-JP", "ja"): a catalogue's
// code, or "en" for English and for every language without one.
std::string language_of_locale(std::string_view locale);

// The language as gettext programs take it: the locale is the first of LC_ALL, LC_MESSAGES
// and LANG that is set; C or POSIX is English; otherwise the first of LANGUAGE's names
// that is English or has a catalogue, and then the locale's own. Installed or not.
std::string posix_language(const locale_variables& variables);

// The language on Windows: TRACKDICE_LANG when set, otherwise the user's display language
// (its locale name, such as "ja-JP").
std::string windows_language(std::string_view trackdice_lang, std::string_view display_locale);

// The host's choice, read from the environment (and on Windows, the display language).
std::string system_language();

}  // namespace trackdice
