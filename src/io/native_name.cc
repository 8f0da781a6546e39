#include "io/native_name.h"

#include <cerrno>
#include <cstdlib>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace trackdice {

int errno_of(const std::error_code& error) {
  std::error_condition condition = error.default_error_condition();
  return condition.category() == std::generic_category() ? condition.value() : EIO;
}

#ifdef _WIN32

namespace {

// Converts with the code page; empty when the text is not valid in it.
std::wstring convert(std::string_view text, UINT code_page, DWORD flags) {
  if (text.empty()) return {};
  int size = static_cast<int>(text.size());
  int length = MultiByteToWideChar(code_page, flags, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, flags, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::wstring wide_text(std::string_view text) {
  std::wstring wide = convert(text, CP_UTF8, MB_ERR_INVALID_CHARS);
  return wide.empty() ? convert(text, CP_ACP, 0) : wide;
}

std::filesystem::path native_path(std::string_view name) {
  return std::filesystem::path(wide_text(name));
}

std::string utf8_text(std::wstring_view wide) {
  if (wide.empty()) return {};
  int size = static_cast<int>(wide.size());
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

std::string name_of(const std::filesystem::path& path) {
  return utf8_text(path.native());
}

std::FILE* open_native(const std::string& name, const char* mode) {
  return _wfopen(wide_text(name).c_str(), wide_text(mode).c_str());
}

io_result<std::FILE*> create_unique(std::string& pattern) {
  std::wstring wide_pattern = wide_text(pattern);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring name = wide_pattern;
    if (_wmktemp_s(name.data(), name.size() + 1) != 0) return fail_with(EINVAL);
    int fd = -1;
    errno_t error = _wsopen_s(&fd, name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                              _SH_DENYNO, _S_IREAD | _S_IWRITE);
    if (error == 0) {
      pattern = name_of(std::filesystem::path(name));
      std::FILE* file = _fdopen(fd, "wb");
      if (file != nullptr) return {file};
      _close(fd);
      _wunlink(name.c_str());
      return fail_with(EIO);
    }
    if (error != EEXIST) return fail_with(error);
  }
  return fail_with(EEXIST);
}

io_result<> rename_native(const std::string& from, const std::string& to) {
  // MoveFileEx will not replace a file that another program has open for a moment (another
  // run looking at it, a virus scanner), so it is tried again for a while.
  std::wstring source = wide_text(from);
  std::wstring target = wide_text(to);
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (MoveFileExW(source.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return {};
    }
    DWORD error = GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) break;
    Sleep(20);
  }
  return fail_with(EACCES);
}

#else

std::wstring wide_text(std::string_view) {
  return {};
}

std::string utf8_text(std::wstring_view) {
  return {};
}

std::filesystem::path native_path(std::string_view name) {
  return std::filesystem::path(name);
}

std::string name_of(const std::filesystem::path& path) {
  return path.string();
}

std::FILE* open_native(const std::string& name, const char* mode) {
  return std::fopen(name.c_str(), mode);
}

io_result<std::FILE*> create_unique(std::string& pattern) {
  errno = 0;
  int fd = mkstemp(pattern.data());
  if (fd < 0) return fail_with(errno != 0 ? errno : EACCES);
  std::FILE* file = fdopen(fd, "wb");
  if (file != nullptr) return {file};
  int error = errno != 0 ? errno : EIO;
  close(fd);
  unlink(pattern.c_str());
  return fail_with(error);
}

io_result<> rename_native(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return {};
  return fail_with(errno);
}

#endif

}  // namespace trackdice
