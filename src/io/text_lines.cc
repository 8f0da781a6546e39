#include "io/text_lines.h"

#include <cstring>

namespace trackdice {

// Refills the block: false at the end of the data.
io_result<bool> line_reader::refill() {
  if (ended_) return {false};
  io_result<std::size_t> got = source_.read(block_.data(), block_.size());
  if (!got.ok()) {
    ended_ = true;
    return fail_with(got.error);
  }
  if (got.value == 0) {
    ended_ = true;
    return {false};
  }
  next_ = 0;
  filled_ = got.value;
  if (const void* stop = std::memchr(block_.data(), kCtrlZ, filled_); stop != nullptr) {
    filled_ = static_cast<std::size_t>(static_cast<const char*>(stop) - block_.data());
    ended_ = true;  // nothing after Ctrl-Z is read
  }
  return {true};
}

io_result<bool> line_reader::read_line(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (next_ == filled_) {
      io_result<bool> refilled = refill();
      if (!refilled.ok()) return refilled;
      if (!refilled.value) return {any};
    }
    const char* begin = block_.data() + next_;
    std::size_t left = filled_ - next_;
    if (left == 0) continue;
    any = true;
    const void* found = std::memchr(begin, '\n', left);
    if (found == nullptr) {
      line.append(begin, left);
      next_ = filled_;
      continue;
    }
    std::size_t length = static_cast<std::size_t>(static_cast<const char*>(found) - begin);
    line.append(begin, length);
    next_ += length + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return {true};
  }
}

}  // namespace trackdice
