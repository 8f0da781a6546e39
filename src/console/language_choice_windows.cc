#include <windows.h>

#include <cstdlib>

#include "console/language_choice.h"

namespace trackdice {
namespace {

// The locale name of the language Windows itself is shown in ("ja-JP"), or empty.
std::string display_locale() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  LCID display = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  int length = LCIDToLocaleName(display, name, LOCALE_NAME_MAX_LENGTH, 0);
  std::string ascii;
  for (int i = 0; i + 1 < length; ++i) ascii += name[i] < 0x80 ? static_cast<char>(name[i]) : '?';
  return ascii;
}

}  // namespace

std::string system_language() {
  const char* chosen = std::getenv("TRACKDICE_LANG");
  return windows_language(chosen == nullptr ? "" : chosen, display_locale());
}

}  // namespace trackdice
