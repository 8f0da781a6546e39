/*
 * Reads copy from the held view in pieces bounded by the asked size, max_chunk and fail_after;
 * writes log each asked size, then append what fits capacity.
 */
#include "testing/memory_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace trackdice {

result<std::size_t> memory_source::read(char* data, std::size_t size) {
  // Holds even at the end of data, so a read past fail_after fails rather than returning zero.
  if (position_ >= fail_after_) return fail_error_;
  std::size_t count =
      std::min({size, max_chunk_, data_.size() - position_, fail_after_ - position_});
  if (count > 0) std::memcpy(data, data_.data() + position_, count);
  position_ += count;
  return {count};
}

result<> memory_sink::write(const char* data, std::size_t size) {
  write_sizes_.push_back(size);
  return append({data, size});
}

result<> memory_sink::append(std::string_view bytes) {
  // E.g. capacity 5 with 3 held and 4 asked: room 2, two bytes kept, ENOSPC.
  std::size_t room = capacity_ - text_.size();
  text_.append(bytes.substr(0, room));
  if (bytes.size() > room) return errno_code(ENOSPC);
  return {};
}

}  // namespace trackdice
