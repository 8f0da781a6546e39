#include <io.h>
#include <windows.h>

#include <cerrno>

#include "io/file_stream.h"
#include "io/system_errors_windows.h"

namespace trackdice {

// Windows gathers pieces into one call only for unbuffered, aligned writes: the pieces go
// one write each.
result<> file_sink::write_pieces(std::span<const std::string_view> pieces) {
  return byte_sink::write_pieces(pieces);
}

result<> file_sink::flush_to_disk() {
  errno = 0;
  if (std::fflush(file_) != 0) return last_errno();
  auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fileno(file_)));
  if (!FlushFileBuffers(handle)) return error_of_system_code(GetLastError());
  return {};
}

}  // namespace trackdice
