// What the tools say to a person, in the language chosen at the entry. Messages are written
// in English in the code and looked up in the catalogues compiled from po/*.po; a message
// without a translation, and every message under English, is shown as written.
//
// tr with a literal marks a message and translates it at once; tr_later with a literal only
// marks one kept in a table, which is translated where it is shown. The catalogue check
// (cmake/check_messages.cmake) finds both marks, so the literal stands in the parentheses.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace trackdice {

// One message of a catalogue: the English text as written in the code, and its translation.
struct translated_message {
  std::string_view english;
  std::string_view translation;
};

// A language's messages, named by the PO file's name ("ja" for po/ja.po).
struct message_catalogue {
  std::string_view language;
  std::span<const translated_message> messages;
};

// Every catalogue built in (generated from po/*.po at build time).
extern const std::span<const message_catalogue> kMessageCatalogues;

// The catalogue of a language code ("ja"), or none: English and unknown codes have none.
const message_catalogue* catalogue_of(std::string_view language);

// Makes language the one the tools speak from now on; English when it has no catalogue.
// Called once, at the entry; tests call it to speak a language in-process.
void use_language(std::string_view language);

// The language in use: a catalogue's code, or "en".
std::string_view language_in_use();

// english in the language in use.
std::string_view tr(std::string_view english);

// english in the language in use, with {1}, {2}... replaced by values, in the order the
// translation places them.
std::string tr(std::string_view english, std::initializer_list<std::string_view> values);

// Marks a message that is translated later, where it is shown.
constexpr std::string_view tr_later(std::string_view english) {
  return english;
}

// The placeholders of a message, {1} {2}..., sorted: a translation may reorder them, but
// holds the same ones as its English.
std::string placeholders_of(std::string_view text);

}  // namespace trackdice
