#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "io/file_stream.h"

namespace trackdice {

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
