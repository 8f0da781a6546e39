#include "catalogue/name_order.h"

#ifdef _WIN32
#include <string>

#include "io/native_name.h"

#include <windows.h>

#include <shlwapi.h>  // after windows.h, which it needs
#endif

namespace trackdice {

std::optional<int> system_name_order(std::string_view a, std::string_view b) {
#ifdef _WIN32
  return StrCmpLogicalW(wide_text(a).c_str(), wide_text(b).c_str());
#else
  (void)a;
  (void)b;
  return std::nullopt;
#endif
}

}  // namespace trackdice
