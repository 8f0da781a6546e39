#include "io/text_lines.h"

#include <algorithm>
#include <cstring>

namespace trackdice {

// Refills the block: false at the end of the data.
result<bool> line_reader::refill() {
  if (ended_) return {false};
  result<std::size_t> got = source_.read(block_.data(), block_.size());
  if (!got.ok()) {
    ended_ = true;
    return got.error();
  }
  if (*got == 0) {
    ended_ = true;
    return {false};
  }
  next_ = 0;
  filled_ = *got;
  if (const void* stop = std::memchr(block_.data(), kCtrlZ, filled_); stop != nullptr) {
    filled_ = static_cast<std::size_t>(static_cast<const char*>(stop) - block_.data());
    ended_ = true;  // nothing after Ctrl-Z is read
  }
  return {true};
}

result<bool> line_reader::read_line(std::string& line) {
  line.clear();
  bool any = false;
  bool too_long = false;
  // Appends up to one byte past the longest line, room for the CR of a CR LF.
  auto keep = [&](const char* bytes, std::size_t count) {
    std::size_t room = longest_line_ + 1 - std::min(line.size(), longest_line_ + 1);
    line.append(bytes, std::min(count, room));
    too_long = too_long || count > room;
  };
  for (;;) {
    if (next_ == filled_) {
      if (!TRY(refill())) {
        if (any && !too_long && line.size() <= longest_line_) return {true};
        line.clear();
        return {false};
      }
    }
    const char* begin = block_.data() + next_;
    std::size_t left = filled_ - next_;
    if (left == 0) continue;
    any = true;
    const void* found = std::memchr(begin, '\n', left);
    if (found == nullptr) {
      keep(begin, left);
      next_ = filled_;
      continue;
    }
    std::size_t length = static_cast<std::size_t>(static_cast<const char*>(found) - begin);
    keep(begin, length);
    next_ += length + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!too_long && line.size() <= longest_line_) return {true};
    // Too long to be used: on to the next line.
    line.clear();
    any = false;
    too_long = false;
  }
}

}  // namespace trackdice
