// iconv converts; glibc's CP932 is Microsoft's table.
#include <iconv.h>

#include "io/shift_jis_text.h"

namespace trackdice {
namespace {

std::optional<std::string> converted(std::string_view text, const char* to, const char* from) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in(text);
  // Each input byte yields at most four output bytes in either direction, so one call converts
  // everything. Running short would fail with -1 and give nullopt.
  std::string out(text.size() * 4 + 8, '\0');
  char* in_at = in.data();
  std::size_t in_left = in.size();
  char* out_at = out.data();
  std::size_t out_left = out.size();
  std::size_t done = iconv(converter, &in_at, &in_left, &out_at, &out_left);
  iconv_close(converter);
  // An invalid or incomplete sequence stops iconv with -1 or leaves input unread; either way the
  // text is refused.
  if (done == static_cast<std::size_t>(-1) || in_left != 0) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace

std::optional<std::string> utf8_from_shift_jis(std::string_view text) {
  return converted(text, "UTF-8", "CP932");
}

std::optional<std::string> shift_jis_from_utf8(std::string_view text) {
  return converted(text, "CP932", "UTF-8");
}

}  // namespace trackdice
