#include "route_reading/route_lines.h"

#include <algorithm>
#include <cstring>

#include "io/text_lines.h"

namespace trackdice {
namespace {

constexpr std::size_t kReadSize = 64 * 1024;

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Old editors padded a file after its Ctrl-Z with these: no text is lost with them.
constexpr bool only_pads(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == kCtrlZ;
}

}  // namespace

route_lines::route_lines(byte_source& text)
    : source_(text), buffer_(std::make_unique_for_overwrite<char[]>(kLineKept + kReadSize)) {}

// Moves what is left to the front and reads once after it; there is always room for a read,
// since a line is never held longer than kLineKept.
result<bool> route_lines::fill() {
  std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
  end_ -= begin_;
  if (ctrl_z_at_ != kNone) ctrl_z_at_ -= begin_;
  lf_at_ = lf_at_ == kNone || lf_at_ < begin_ ? kNone : lf_at_ - begin_;
  lf_clear_to_ = lf_clear_to_ < begin_ ? 0 : lf_clear_to_ - begin_;
  begin_ = 0;
  char* read_to = buffer_.get() + end_;
  std::size_t got = TRY(source_.read(read_to, kLineKept + kReadSize - end_));
  // The first Ctrl-Z is looked for once, as the bytes come.
  if (ctrl_z_at_ == kNone) {
    if (const void* ctrl_z = std::memchr(read_to, kCtrlZ, got)) {
      ctrl_z_at_ = end_ + static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - read_to);
    }
  }
  end_ += got;
  read_ += got;
  source_ended_ = got == 0;
  return got > 0;
}

// The first LF, CR or Ctrl-Z in the next size bytes, as an offset from begin_; size when
// there is none. Lines are short: two searches of one are cheaper than a look at each byte.
// The next LF is remembered, so that a text of lone CRs is not searched again for it at
// every line: each byte is looked at for an LF once.
std::size_t route_lines::line_end(std::size_t size) {
  const char* p = buffer_.get() + begin_;
  // Past the first Ctrl-Z that the text goes on after, Ctrl-Z bytes are text.
  if (ctrl_z_at_ != kNone && !read_on_) size = std::min(size, ctrl_z_at_ - begin_);
  if (lf_at_ != kNone && lf_at_ < begin_) lf_at_ = kNone;
  if (lf_at_ == kNone) {
    const std::size_t from = std::max(lf_clear_to_, begin_);
    const std::size_t to = begin_ + size;
    if (from < to) {
      if (const void* lf = std::memchr(buffer_.get() + from, '\n', to - from)) {
        lf_at_ = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_.get());
      } else {
        lf_clear_to_ = to;
      }
    }
  }
  std::size_t end = size;
  if (lf_at_ != kNone && lf_at_ - begin_ < size) end = lf_at_ - begin_;
  if (const void* cr = std::memchr(p, '\r', end)) {
    end = static_cast<std::size_t>(static_cast<const char*>(cr) - p);
  }
  return end;
}

result<bool> route_lines::next(route_line& line) {
  if (ctrl_z_) return false;
  if (!started_) {
    while (end_ - begin_ < kUtf8Mark.size() && TRY(fill())) {
    }
    started_ = true;
    if (std::string_view(buffer_.get() + begin_, end_ - begin_).starts_with(kUtf8Mark)) {
      begin_ += kUtf8Mark.size();
      marked_ = true;
    }
  }
  for (;;) {
    const char* p = buffer_.get() + begin_;
    const std::size_t held = end_ - begin_;
    const std::size_t size = line_end(std::min(held, kLineKept));
    const char* stop = p + size;
    const bool found = size < std::min(held, kLineKept);
    // A CR last in the buffer may be the first half of a CR LF.
    if (found && *stop == '\r' && size + 1 == held && !source_ended_) {
      TRY(fill());
      continue;
    }
    if (!found && held < kLineKept && !source_ended_) {
      TRY(fill());
      continue;
    }
    if (!found && held == 0 && !in_long_line_) return false;
    if (found && *stop == kCtrlZ) {
      after_ctrl_z_ = read_ - (end_ - begin_) + size + 1;
      if (TRY(text_goes_on(size))) {
        read_on_ = true;
        continue;
      }
      p = buffer_.get() + begin_;  // the look ahead may have moved it
      ctrl_z_ = true;
      begin_ += size + 1;
      if (size == 0 && !in_long_line_) return false;
      line = {in_long_line_ ? number_ : ++number_, {p, size}, in_long_line_, true};
      in_long_line_ = false;
      return true;
    }
    line = {in_long_line_ ? number_ : ++number_, {p, size}, in_long_line_, size < kLineKept};
    if (found) {
      begin_ += size + (*stop == '\r' && size + 1 < held && stop[1] == '\n' ? 2 : 1);
      in_long_line_ = false;
    } else {
      begin_ += size;
      // A piece of kLineKept bytes: the line goes on. The data's end ends it.
      in_long_line_ = size == kLineKept;
    }
    return true;
  }
}

// Looks past the Ctrl-Z that lies ctrl_z bytes after begin_. There is always room to read
// on, since the line before it is at most kLineKept bytes and what is looked at after it at
// most kPadsLooked.
result<bool> route_lines::text_goes_on(std::size_t ctrl_z) {
  std::size_t looked = 0;  // bytes after the Ctrl-Z, all pads
  for (;;) {
    const char* after = buffer_.get() + begin_ + ctrl_z + 1;
    const std::size_t held = end_ - begin_ - ctrl_z - 1;
    for (; looked < held; ++looked) {
      if (!only_pads(after[looked])) return true;
    }
    if (looked > kPadsLooked) return true;
    if (source_ended_) return false;
    TRY(fill());
  }
}

result<ctrl_z_tail> route_lines::tail() {
  ctrl_z_tail tail;
  if (!ctrl_z_ && !read_on_) return tail;
  while (!source_ended_) {
    begin_ = end_;
    TRY(fill());
  }
  tail.found = true;
  tail.after = read_ - after_ctrl_z_;
  tail.read_on = read_on_;
  return tail;
}

}  // namespace trackdice
