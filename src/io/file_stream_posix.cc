#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "io/file_stream.h"

namespace trackdice {

// Straight to the descriptor: the copy hands over large pieces, and stdio would only add a
// copy of each.
result<> file_sink::write(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fileno(file_), data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno_code(errno);
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return {};
}

result<> file_sink::flush_to_disk() {
  errno = 0;
  if (std::fflush(file_) != 0) return last_errno();
  // The data and the size are what a reader needs; the times can wait.
  while (fdatasync(fileno(file_)) != 0) {
    if (errno != EINTR) return errno_code(errno);
  }
  return {};
}

}  // namespace trackdice
