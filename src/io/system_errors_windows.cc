#include <windows.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "base/result.h"
#include "io/system_errors.h"
#include "io/system_errors_windows.h"
#include "io/wide_text_windows.h"

namespace trackdice {
namespace {

// Windows' codes for the failures a file's creation or rename meets, and what they mean.
struct system_error_meaning {
  DWORD code;
  int error;
};
constexpr system_error_meaning kSystemErrors[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},       {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},        {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},       {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},     {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_NOT_SAME_DEVICE, EXDEV},       {ERROR_INVALID_NAME, EINVAL},
    {ERROR_BAD_PATHNAME, EINVAL},         {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_DIRECTORY, ENOTDIR},           {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},          {ERROR_NOT_SUPPORTED, ENOSYS},
    {ERROR_CALL_NOT_IMPLEMENTED, ENOSYS},
};

// The codes of a write into a pipe whose reader has closed it, or is closing it (Wine
// says that it is no longer connected).
constexpr DWORD kClosedPipeErrors[] = {ERROR_BROKEN_PIPE, ERROR_NO_DATA, ERROR_PIPE_NOT_CONNECTED};

// The codes by which Windows says that another program holds the file.
constexpr DWORD kInUseErrors[] = {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION,
                                  ERROR_USER_MAPPED_FILE};

// GetLastError codes with the system's own text for them.
class windows_category final : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }

  std::string message(int value) const override {
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(value), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring_view wide(text != nullptr ? text : L"", text != nullptr ? length : 0);
    // The system's texts end in a full stop and a line end; the C library's end in neither.
    wide = wide.substr(0, wide.find_last_not_of(L" .\r\n") + 1);
    std::string message = utf8_text(wide);
    if (text != nullptr) LocalFree(text);
    return message.empty() ? "Windows error " + std::to_string(value) : message;
  }
};

}  // namespace

std::error_code error_of_system_code(unsigned long code) {
  for (DWORD in_use : kInUseErrors) {
    if (in_use == code) return tool_error::file_in_use;
  }
  for (DWORD closed_pipe : kClosedPipeErrors) {
    if (closed_pipe == code) return errno_code(EPIPE);
  }
  for (const system_error_meaning& meaning : kSystemErrors) {
    if (meaning.code == code) return errno_code(meaning.error);
  }
  static const windows_category category;
  return {static_cast<int>(code), category};
}

std::error_code reported_error(const std::error_code& error) {
  std::error_condition condition = error.default_error_condition();
  if (condition.category() == std::generic_category()) return errno_code(condition.value());
  if (error.category() == std::system_category()) {
    return error_of_system_code(static_cast<unsigned long>(error.value()));
  }
  return error;
}

}  // namespace trackdice
