#include <windows.h>

#include <shlwapi.h>  // after windows.h, which it needs

#include "catalogue/name_order.h"
#include "io/wide_text_windows.h"

namespace trackdice {

int explorer_compare(std::string_view a, std::string_view b) {
  return StrCmpLogicalW(wide_text(a).c_str(), wide_text(b).c_str());
}

}  // namespace trackdice
