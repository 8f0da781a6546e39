#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <vector>

#include "io/file_stream.h"

namespace trackdice {

// Every few MiB written, the disk is set to work on them while the copy goes on, so that the
// flush at the end has less left to wait for: on a 256 MiB route, 8 MiB steps took the
// whole run from 343 to 317 ms (32 MiB: 338 ms; each block of 512 KiB: 390 ms, the disk
// given too many small pieces). Only a hint: the flush still makes the file durable.
constexpr std::uint64_t kWritebackStep = 8 << 20;

void file_sink::start_writeback(std::uint64_t written) {
  written_ += written;
  if (written_ - writeback_started_ < kWritebackStep) return;
#if defined(__linux__)
  (void)sync_file_range(fileno(file_), static_cast<off_t>(writeback_started_),
                        static_cast<off_t>(written_ - writeback_started_), SYNC_FILE_RANGE_WRITE);
#endif
  writeback_started_ = written_;
}

// One writev for the pieces, continued where the system stopped short.
result<> file_sink::write_pieces(std::span<const std::string_view> pieces) {
  std::vector<iovec> vectors;
  vectors.reserve(pieces.size());
  for (std::string_view piece : pieces) {
    if (!piece.empty()) vectors.push_back({const_cast<char*>(piece.data()), piece.size()});
  }
  std::size_t next = 0;
  while (next < vectors.size()) {
    int count = static_cast<int>(std::min<std::size_t>(vectors.size() - next, IOV_MAX));
    ssize_t written = writev(fileno(file_), vectors.data() + next, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno_code(errno);
    }
    start_writeback(static_cast<std::uint64_t>(written));
    auto left = static_cast<std::size_t>(written);
    while (next < vectors.size() && left >= vectors[next].iov_len) left -= vectors[next++].iov_len;
    if (left > 0) {
      vectors[next].iov_base = static_cast<char*>(vectors[next].iov_base) + left;
      vectors[next].iov_len -= left;
    }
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
