/*
 * Converts between the UTF-8 or ANSI-code-page text the tools hold and the UTF-16 the wide Windows
 * API takes. Each direction makes two calls: one that measures the result and one that fills a
 * string of that size.
 */
#include "io/wide_text_windows.h"

#include <windows.h>

namespace trackdice {
namespace {

// Converts with the code page; empty when the text is not valid in it.
std::wstring convert(std::string_view text, UINT code_page, DWORD flags) {
  if (text.empty()) return {};
  int size = static_cast<int>(text.size());
  int length = MultiByteToWideChar(code_page, flags, text.data(), size, nullptr, 0);
  // A zero length is how the call reports failure, which includes invalid bytes under
  // MB_ERR_INVALID_CHARS, so the caller reads an empty result as not valid.
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, flags, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::wstring wide_text(std::string_view text) {
  std::wstring wide = convert(text, CP_UTF8, MB_ERR_INVALID_CHARS);
  // Text that fails as strict UTF-8 is retried as the ANSI code page; empty input stays empty
  // because both conversions return early.
  return wide.empty() ? convert(text, CP_ACP, 0) : wide;
}

std::string utf8_text(std::wstring_view wide) {
  if (wide.empty()) return {};
  int size = static_cast<int>(wide.size());
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  // A failed measure gives an empty string rather than a negative size.
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

}  // namespace trackdice
