#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "io/file_stream.h"

namespace trackdice {

// Every few MiB written, the disk is set to work on them while the copy goes on, so that
// the flush at the end has less left to wait for (see docs/performance.md). Only a hint:
// the flush still makes the file durable.
constexpr std::uint64_t kWritebackStep = 8 << 20;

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
    written_ += static_cast<std::uint64_t>(written);
  }
#if defined(__linux__)
  if (written_ - writeback_started_ >= kWritebackStep) {
    (void)sync_file_range(fileno(file_), static_cast<off_t>(writeback_started_),
                          static_cast<off_t>(written_ - writeback_started_), SYNC_FILE_RANGE_WRITE);
    writeback_started_ = written_;
  }
#endif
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
