#include <windows.h>

#include <winioctl.h>  // after windows.h, which it needs

#include <cstddef>
#include <cstring>
#include <vector>

#include "io/folder_links.h"
#include "io/native_name.h"
#include "io/system_errors_windows.h"

namespace trackdice {
namespace {

namespace fs = std::filesystem;

// A handle to path itself, or with follow to the file at the end of its links; for
// reading its name and attributes only, so that no sharing mode is in the way.
HANDLE open_for_name(const fs::path& path, bool follow) {
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, flags, nullptr);
}

// The system's own name of the file path leads to, its links and junctions followed, without
// the "\\?\" in front; empty when it cannot be opened (it does not exist).
std::optional<fs::path> final_path(const fs::path& path) {
  HANDLE handle = open_for_name(path, true);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<wchar_t> name(MAX_PATH);
  DWORD length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                           FILE_NAME_NORMALIZED);
  if (length >= name.size()) {
    name.resize(length + 1);
    length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                       FILE_NAME_NORMALIZED);
  }
  CloseHandle(handle);
  if (length == 0 || length >= name.size()) return std::nullopt;
  std::wstring text(name.data(), length);
  if (text.starts_with(L"\\\\?\\UNC\\")) return fs::path(L"\\\\" + text.substr(8));
  if (text.starts_with(L"\\\\?\\")) return fs::path(text.substr(4));
  return fs::path(text);
}

// The layout of a symbolic link's and a junction's reparse data, which the SDK keeps in a
// driver header.
struct reparse_data {
  ULONG tag;
  USHORT data_length;
  USHORT reserved;
  USHORT substitute_offset;
  USHORT substitute_length;
  USHORT print_offset;
  USHORT print_length;
};

constexpr ULONG kRelativeLink = 1;  // SYMLINK_FLAG_RELATIVE

// Where a link that leads to no file points, read from the link itself: a target that
// does not exist cannot be opened to ask the system.
std::optional<fs::path> written_target(const fs::path& link) {
  HANDLE handle = open_for_name(link, false);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<char> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD size = 0;
  BOOL read = DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                              static_cast<DWORD>(buffer.size()), &size, nullptr);
  CloseHandle(handle);
  if (!read || size < sizeof(reparse_data)) return std::nullopt;
  reparse_data head{};
  std::memcpy(&head, buffer.data(), sizeof head);
  std::size_t names = sizeof head;  // a junction's names follow the lengths
  ULONG flags = 0;
  if (head.tag == IO_REPARSE_TAG_SYMLINK) {
    std::memcpy(&flags, buffer.data() + names, sizeof flags);
    names += sizeof flags;  // a symbolic link's follow its flags
  } else if (head.tag != IO_REPARSE_TAG_MOUNT_POINT) {
    return std::nullopt;
  }
  std::size_t first = names + head.substitute_offset;
  if (first + head.substitute_length > size) return std::nullopt;
  std::wstring target(head.substitute_length / sizeof(wchar_t), L'\0');
  std::memcpy(target.data(), buffer.data() + first, head.substitute_length);
  if (target.starts_with(L"\\??\\UNC\\"))
    target = L"\\\\" + target.substr(8);
  else if (target.starts_with(L"\\??\\"))
    target = target.substr(4);
  if ((flags & kRelativeLink) != 0) return link.parent_path() / target;
  return fs::path(target);
}

// A path's parts, without the empty one a trailing separator leaves.
std::vector<std::wstring> parts_of(const fs::path& path) {
  std::vector<std::wstring> parts;
  for (const fs::path& part : path.lexically_normal()) {
    if (!part.empty()) parts.push_back(part.native());
  }
  return parts;
}

// Whether inner is folder or a folder inside it, their parts compared without regard to
// case, as Windows compares names.
bool lies_within(const fs::path& folder, const fs::path& inner) {
  std::vector<std::wstring> whole = parts_of(folder);
  std::vector<std::wstring> within = parts_of(inner);
  if (within.size() < whole.size()) return false;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (CompareStringOrdinal(whole[i].data(), static_cast<int>(whole[i].size()), within[i].data(),
                             static_cast<int>(within[i].size()), TRUE) != CSTR_EQUAL) {
      return false;
    }
  }
  return true;
}

}  // namespace

result<std::optional<std::string>> link_out_of_folder(const std::string& name) {
  fs::path path = fs::absolute(native_path(name));
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {std::optional<std::string>()};
  std::optional<fs::path> folder = final_path(path.parent_path());
  if (!folder) return error_of_system_code(GetLastError());
  // Any existing file is asked for its final name, not only one marked as a reparse point:
  // Wine shows a Linux link as the file it leads to, and so must be caught by where it is.
  std::optional<fs::path> target = final_path(path);
  if (!target) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return {std::optional<std::string>()};
    target = written_target(path);
    if (!target) return make_error_code(tool_error::unreadable_link);
    target = fs::absolute(target->lexically_normal());
    std::optional<fs::path> target_folder = final_path(target->parent_path());
    if (target_folder) target = *target_folder / target->filename();
  }
  if (lies_within(*folder, target->parent_path())) return {std::optional<std::string>()};
  return {std::optional<std::string>(name_of(*target))};
}

}  // namespace trackdice
