// Names and route text as the console is given them: a control byte in a list line or a
// route could otherwise move the cursor, set the window title or clear the screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trackdice {

// text with every C0 control byte but tab, and DEL, written as \xHH (upper-case hex), and
// in a text that is UTF-8 every C1 control (U+0080 to U+009F) as its two bytes so; every
// other byte as it is, so that ordinary names in any encoding print unchanged.
std::string shown_text(std::string_view text);

// How much of text holds whole characters: all of it, but when it is UTF-8 cut short in
// its last character, which is then left out.
std::size_t whole_utf8_length(std::string_view text);

// A route line as a note quotes it, cut at a fixed length and ended with "...": shown as
// shown_text shows it, without the part of a UTF-8 character the cut left before the dots.
std::string shown_cut_text(std::string_view text);

}  // namespace trackdice
