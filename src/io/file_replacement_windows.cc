// The unfinished file carries a deletion mark from its creation until its rename, so the
// system removes it when the process ends, whatever ends it; the rename goes through the
// open handle. NTFS journals the rename itself. The handle's write access tells other runs
// that the file is being written.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <csignal>
#include <cstring>
#include <vector>

#include "io/file_replacement_host.h"
#include "io/native_name.h"
#include "io/system_errors_windows.h"
#include "io/wide_text_windows.h"

namespace trackdice {
namespace {

namespace fs = std::filesystem;

// Ctrl-C, Ctrl-Break and the closing window need only keep a run that is being stopped
// from putting its file in place. The handler runs on a thread of its own and touches
// nothing the main thread uses.
volatile std::sig_atomic_t g_stopping = 0;

BOOL WINAPI note_stop(DWORD) {
  g_stopping = 1;
  return FALSE;  // the default handler ends the process
}

// Whether the process may do what wanted asks of path, by its security descriptor. True
// when the system cannot tell: the operation itself then gives the answer.
bool may_access(const fs::path& path, DWORD wanted) {
  const SECURITY_INFORMATION asked =
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD size = 0;
  GetFileSecurityW(path.c_str(), asked, nullptr, 0, &size);
  std::vector<char> descriptor(size);
  if (size == 0 || !GetFileSecurityW(path.c_str(), asked, descriptor.data(), size, &size)) {
    return true;
  }
  HANDLE process_token = nullptr;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process_token)) {
    return true;
  }
  BOOL duplicated = DuplicateToken(process_token, SecurityImpersonation, &token);
  CloseHandle(process_token);
  if (!duplicated) return true;
  GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                             FILE_ALL_ACCESS};
  MapGenericMask(&wanted, &mapping);
  PRIVILEGE_SET privileges{};
  DWORD privileges_size = sizeof privileges;
  DWORD granted = 0;
  BOOL allowed = FALSE;
  BOOL checked = AccessCheck(descriptor.data(), token, wanted, &mapping, &privileges,
                             &privileges_size, &granted, &allowed);
  CloseHandle(token);
  return !checked || allowed;
}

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

// The open file behind handle as a C stream, for the sink; the handle is closed and the
// file removed when it cannot be.
result<std::FILE*> stream_of(HANDLE handle, const std::wstring& name) {
  errno = 0;
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  std::FILE* file = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
  if (file != nullptr) return {file};
  std::error_code error = last_errno();
  if (fd >= 0) {
    _close(fd);
  } else {
    CloseHandle(handle);
  }
  _wunlink(name.c_str());
  return error;
}

}  // namespace

result<> check_file_writable(const fs::path& file) {
  DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return error_of_system_code(GetLastError());
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return errno_code(EACCES);
  if (!may_access(file, FILE_WRITE_DATA)) return errno_code(EACCES);
  return {};
}

result<> check_directory_writable(const fs::path& directory) {
  fs::path folder = directory.empty() ? fs::path(L".") : directory;
  DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return error_of_system_code(GetLastError());
  if (!may_access(folder, FILE_ADD_FILE)) return errno_code(EACCES);
  return {};
}

// Windows keeps of the replaced file's permissions only a read-only flag, which a file
// that passed check_file_writable has not: the new file needs none of them.
result<std::FILE*> create_unfinished(std::string& pattern, const std::string&) {
  static const bool watching = SetConsoleCtrlHandler(note_stop, TRUE) != 0;
  (void)watching;
  std::wstring wide_pattern = wide_text(pattern);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring name = wide_pattern;
    if (errno_t error = _wmktemp_s(name.data(), name.size() + 1); error != 0) {
      return errno_code(error);
    }
    // DELETE access lets the handle carry a deletion mark and rename the file.
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return error_of_system_code(error);
    }
    // Not every file system keeps the mark; there the file is removed as before, by the
    // run that ends normally.
    (void)set_delete_on_close(handle, true);
    pattern = name_of(fs::path(name));
    return stream_of(handle, name);
  }
  return make_error_code(tool_error::no_free_temporary_name);
}

// The run's handle has write access: an open that shares no writing is refused while it
// lasts. A file being deleted, or that cannot be opened, cannot be told apart from one.
bool being_written(const fs::path& file) {
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return true;
  CloseHandle(handle);
  return false;
}

// The deletion mark has removed the file as its handle closed, where the file system keeps
// the mark; elsewhere it is removed here.
void remove_unfinished(const std::string& name) {
  std::error_code ignored;
  fs::remove(native_path(name), ignored);
}

result<> put_in_place(file_sink& sink, const std::string&, const std::string& target) {
  if (g_stopping != 0) return make_error_code(tool_error::stopped);
  auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(sink.descriptor()));
  std::error_code ignored;
  std::wstring whole_target = fs::absolute(native_path(target), ignored).native();
  if (!set_delete_on_close(handle, false)) return error_of_system_code(GetLastError());
  // Another program may hold the old file open for a moment (another run, a virus
  // scanner): that alone is worth waiting for; any other failure is told at once.
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 100; ++attempt) {
    error = reason_of_rename_failure(rename_handle(handle, whole_target), whole_target);
    if (error != ERROR_SHARING_VIOLATION) break;
    Sleep(20);
  }
  if (error == ERROR_SUCCESS) return {};
  (void)set_delete_on_close(handle, true);
  return error_of_system_code(error);
}

}  // namespace trackdice
