/*
 * memory_source gives out bytes in pieces of at most max_chunk_ and fails at fail_after_;
 * memory_sink logs each write's size and keeps text up to capacity_.
 */
#include "io/memory_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

read_result memory_source::read(char* data, std::size_t size) {
  if (position_ >= fail_after_) return {0, fail_error_};
  // Stopping at fail_after_ makes the read just before it short, and the next read returns
  // fail_error_.
  std::size_t count =
      std::min({size, max_chunk_, data_.size() - position_, fail_after_ - position_});
  if (count > 0) std::memcpy(data, data_.data() + position_, count);
  position_ += count;
  return {count, 0};
}

int memory_sink::write(const char* data, std::size_t size) {
  write_sizes_.push_back(size);
  return append({data, size});
}

int memory_sink::write_pieces(std::span<const std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  write_sizes_.push_back(size);
  for (std::string_view piece : pieces) {
    if (int error = append(piece); error != 0) return error;
  }
  return 0;
}

int memory_sink::append(std::string_view bytes) {
  std::size_t room = capacity_ - text_.size();
  text_.append(bytes.substr(0, room));
  // What fits is kept even when ENOSPC is returned.
  return bytes.size() <= room ? 0 : ENOSPC;
}
