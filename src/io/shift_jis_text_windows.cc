// Windows converts through UTF-16 with code page 932, refusing what it cannot convert.
#include <windows.h>

#include "io/shift_jis_text.h"

namespace trackdice {
namespace {

constexpr UINT kShiftJis = 932;

// Calls MultiByteToWideChar twice, first for the length and then to fill it. MB_ERR_INVALID_CHARS
// makes a bad sequence give 0, which is refused.
std::optional<std::wstring> wide_from(std::string_view text, UINT code_page) {
  // Empty text is returned directly, because a length of 0 would read as failure.
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  int count = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (count <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), count);
  return wide;
}

std::optional<std::string> narrow_to(const std::wstring& wide, UINT code_page) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  BOOL lost = FALSE;
  // Code page 932 reports unmappable characters through lost, with best-fit substitution off.
  // UTF-8 takes no such pointer and instead refuses unpaired surrogates with WC_ERR_INVALID_CHARS.
  BOOL* lost_at = code_page == CP_UTF8 ? nullptr : &lost;
  DWORD flags = code_page == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  int count =
      WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0, nullptr, lost_at);
  // lost is checked after the sizing call too, so an unmappable character is refused before any
  // buffer is made.
  if (count <= 0 || lost) return std::nullopt;
  std::string text(static_cast<std::size_t>(count), '\0');
  WideCharToMultiByte(code_page, flags, wide.data(), size, text.data(), count, nullptr, lost_at);
  if (lost) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> utf8_from_shift_jis(std::string_view text) {
  std::optional<std::wstring> wide = wide_from(text, kShiftJis);
  if (!wide) return std::nullopt;
  return narrow_to(*wide, CP_UTF8);
}

std::optional<std::string> shift_jis_from_utf8(std::string_view text) {
  std::optional<std::wstring> wide = wide_from(text, CP_UTF8);
  if (!wide) return std::nullopt;
  return narrow_to(*wide, kShiftJis);
}

}  // namespace trackdice
