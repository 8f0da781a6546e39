/*
 * Keeps one process-wide pointer to the chosen catalogue, and every lookup reads it. use_language
 * sets the pointer through catalogue_of, so a language takes effect only for calls made after it.
 * A null pointer means English, and then tr returns its argument unchanged. The filling tr
 * translates first, then replaces each one-digit placeholder with the value of that number.
 * placeholders_of lists a text's placeholders in sorted order so that two texts can be compared.
 */
#include "base/messages.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace trackdice {
namespace {

// Null until use_language finds a catalogue, and null again after a code that has none.
const message_catalogue* in_use = nullptr;

// "{N}" at text[at], N being one digit: its number, or 0.
int placeholder_at(std::string_view text, std::size_t at) {
  // Needs three characters from at, so a '{' in the last two positions reads as none; "{0}" and
  // "{12}" also give 0, since only one digit from 1 to 9 counts.
  if (at + 3 > text.size() || text[at] != '{' || text[at + 2] != '}') return 0;
  char digit = text[at + 1];
  return digit >= '1' && digit <= '9' ? digit - '0' : 0;
}

}  // namespace

const message_catalogue* catalogue_of(std::string_view language) {
  // Matches the exact code, case included, so "JA" or "ja_JP" find no catalogue.
  auto found = std::ranges::find(kMessageCatalogues, language, &message_catalogue::language);
  return found == kMessageCatalogues.end() ? nullptr : &*found;
}

void use_language(std::string_view language) {
  in_use = catalogue_of(language);
}

std::string_view language_in_use() {
  return in_use == nullptr ? "en" : in_use->language;
}

std::string_view tr(std::string_view english) {
  if (in_use == nullptr) return english;
  auto found = std::ranges::find(in_use->messages, english, &translated_message::english);
  // The returned view refers either into the caller's text or into the built-in catalogue.
  return found == in_use->messages.end() ? english : found->translation;
}

std::string tr(std::string_view english, std::initializer_list<std::string_view> values) {
  std::string_view text = tr(english);
  std::string filled;
  for (std::size_t at = 0; at < text.size(); ++at) {
    int number = placeholder_at(text, at);
    // A number above the count of values, such as {3} with two values, is copied as plain text
    // rather than filled.
    if (number == 0 || static_cast<std::size_t>(number) > values.size()) {
      filled += text[at];
      continue;
    }
    // The value goes in as it is, and the cursor skips the rest of the placeholder, so a value
    // holding "{2}" is not expanded again.
    filled += values.begin()[number - 1];
    at += 2;
  }
  return filled;
}

std::string placeholders_of(std::string_view text) {
  std::vector<std::string_view> found;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (placeholder_at(text, at) != 0) found.push_back(text.substr(at, 3));
  }
  // Sorting makes the order irrelevant: "{2} and {1}, {1}" gives "{1}{1}{2}". Duplicates stay, so
  // two texts compare equal only when each placeholder appears the same number of times.
  std::ranges::sort(found);
  std::string listed;
  for (std::string_view placeholder : found) listed += placeholder;
  return listed;
}

}  // namespace trackdice
