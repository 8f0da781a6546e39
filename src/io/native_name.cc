#include "io/native_name.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "io/host.h"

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

std::error_code errno_code_of(const std::error_code& error) {
  std::error_condition condition = error.default_error_condition();
  return errno_code(condition.category() == std::generic_category() ? condition.value() : EIO);
}

namespace {

// Where the name of the file itself begins in name, past its folder. On Windows a drive
// ends a folder too ("C:line.rw"). Names are UTF-8 here, so a slash byte is a slash.
std::size_t file_part(std::string_view name) {
  std::size_t last = name.find_last_of(kWindowsHost ? "/\\:" : "/");
  return last == std::string_view::npos ? 0 : last + 1;
}

}  // namespace

std::string name_beside(std::string_view name, std::string_view file) {
  return std::string(name.substr(0, file_part(name))) + std::string(file);
}

std::string extension_of(std::string_view name) {
  std::string_view file = name.substr(file_part(name));
  std::size_t dot = file.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(file.substr(dot));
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

// The codes by which Windows says that another program holds the file.
constexpr DWORD kInUseErrors[] = {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION,
                                  ERROR_USER_MAPPED_FILE};

// Marks the open file for deletion when its last handle closes, or clears the mark.
bool set_delete_on_close(HANDLE handle, bool remove) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

// Renames the open file, which must have been opened with DELETE access, replacing to.
DWORD rename_handle(HANDLE handle, const std::wstring& to) {
  // The structure ends in the name; the system takes it up to a NUL, so one follows.
  std::size_t name_bytes = to.size() * sizeof(wchar_t);
  std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(name_bytes);
  std::memcpy(rename->FileName, to.c_str(), name_bytes + sizeof(wchar_t));
  SetLastError(ERROR_SUCCESS);
  if (SetFileInformationByHandle(handle, FileRenameInfo, rename,
                                 static_cast<DWORD>(buffer.size()))) {
    return ERROR_SUCCESS;
  }
  DWORD error = GetLastError();
  return error != ERROR_SUCCESS ? error : ERROR_CALL_NOT_IMPLEMENTED;  // Wine may leave none
}

// Windows refuses to replace a file that is open (even to a handle that allows its
// deletion) with ERROR_ACCESS_DENIED: a refusal to replace a writable file means that it
// is in use, by another run that has just put its own file in place, say.
DWORD reason_of_rename_failure(DWORD error, const std::wstring& target) {
  if (error != ERROR_ACCESS_DENIED) return error;
  DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return error;
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) return error;
  return ERROR_SHARING_VIOLATION;
}

}  // namespace

std::error_code errno_code_of_system_error(unsigned long code) {
  for (DWORD in_use : kInUseErrors) {
    if (in_use == code) return tool_error::file_in_use;
  }
  for (const system_error_meaning& meaning : kSystemErrors) {
    if (meaning.code == code) return errno_code(meaning.error);
  }
  return errno_code(EIO);
}

result<std::FILE*> create_unique(std::string& pattern) {
  std::wstring wide_pattern = wide_text(pattern);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring name = wide_pattern;
    if (_wmktemp_s(name.data(), name.size() + 1) != 0) return errno_code(EINVAL);
    // DELETE access lets the handle carry a deletion mark and rename the file.
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return errno_code_of_system_error(error);
    }
    // Not every file system keeps the mark; there the file is removed as before, by the
    // run that ends normally.
    (void)set_delete_on_close(handle, true);
    pattern = name_of(std::filesystem::path(name));
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    std::FILE* file = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    if (file != nullptr) return {file};
    if (fd >= 0) {
      _close(fd);
    } else {
      CloseHandle(handle);
    }
    _wunlink(name.c_str());
    return errno_code(EIO);
  }
  return errno_code(EEXIST);
}

result<> rename_open_file(int fd, const std::string&, const std::string& to) {
  auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  std::error_code ignored;
  std::wstring target = std::filesystem::absolute(native_path(to), ignored).native();
  if (!set_delete_on_close(handle, false)) {
    return errno_code_of_system_error(GetLastError());
  }
  // Another program may hold the old file open for a moment (another run, a virus
  // scanner): that alone is worth waiting for; any other failure is told at once.
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 100; ++attempt) {
    error = reason_of_rename_failure(rename_handle(handle, target), target);
    if (error != ERROR_SHARING_VIOLATION) break;
    Sleep(20);
  }
  if (error == ERROR_SUCCESS) return {};
  (void)set_delete_on_close(handle, true);
  return errno_code_of_system_error(error);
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

result<std::FILE*> create_unique(std::string& pattern) {
  errno = 0;
  int fd = mkstemp(pattern.data());
  if (fd < 0) return errno_code(errno != 0 ? errno : EACCES);
  std::FILE* file = fdopen(fd, "wb");
  if (file != nullptr) return {file};
  int error = errno != 0 ? errno : EIO;
  close(fd);
  unlink(pattern.c_str());
  return errno_code(error);
}

result<> rename_open_file(int, const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return {};
  return errno_code(errno);
}

#endif

}  // namespace trackdice
