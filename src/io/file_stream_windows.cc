/*
 * On Windows file_sink writes through stdio, and its durable flush empties stdio's buffer before
 * the system's cache.
 */
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "io/file_stream.h"
#include "io/system_errors_windows.h"

namespace trackdice {

result<> file_sink::write(const char* data, std::size_t size) {
  errno = 0;
  if (std::fwrite(data, 1, size, file_) == size) return {};
  return last_errno();
}

result<> file_sink::flush_to_disk() {
  errno = 0;
  if (std::fflush(file_) != 0) return last_errno();
  // FlushFileBuffers needs the system handle behind the C runtime's descriptor.
  auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fileno(file_)));
  if (!FlushFileBuffers(handle)) return error_of_system_code(GetLastError());
  return {};
}

}  // namespace trackdice
