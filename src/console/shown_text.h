// Names and route text as the console is given them: a control byte in a list line or a
// route could otherwise move the cursor, set the window title or clear the screen.
#pragma once

#include <string>
#include <string_view>

namespace trackdice {

// text with every C0 control byte but tab, and DEL, written as \xHH (upper-case hex); every
// other byte as it is, so that ordinary names in any encoding print unchanged.
std::string shown_text(std::string_view text);

}  // namespace trackdice
