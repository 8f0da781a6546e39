// The lines of an RW or CSV route as the simulator splits them: at CR LF, LF or a lone CR,
// without the UTF-8 byte-order mark in front of the first. A Ctrl-Z that only ends the text
// (nothing but blanks, line ends and Ctrl-Z bytes follow it) ends the lines there; where
// text follows, the simulator reads past it, and so do the lines: the Ctrl-Z is a byte of
// its line like any other. The look before the questions and the copy both read a route
// through this one splitter, so that a line number, or a place in a line, means the same to
// each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "io/byte_stream.h"

namespace trackdice {

// Longer lines are read only as far as this; the rest passes through the copy unread, so
// that memory stays the same whatever the route.
inline constexpr std::size_t kLineKept = 64 * 1024;

struct route_line {
  std::uint64_t number = 0;  // from 1
  // The line's text, without its end and the mark; at most kLineKept bytes. For a longer
  // line, the pieces after the first come with continued set: no one reads them.
  std::string_view text;
  bool continued = false;
  // The line ends with this piece: at a line end, a Ctrl-Z or the end of the data.
  bool complete = false;
};

// Blanks, line ends and Ctrl-Z bytes past this many after the first Ctrl-Z are read as text
// too: whether any text follows them is not waited for, so that memory stays bounded.
inline constexpr std::size_t kPadsLooked = 32 * 1024;

// What follows the first Ctrl-Z, where a route has one.
struct ctrl_z_tail {
  bool found = false;       // the route has a Ctrl-Z
  std::uint64_t after = 0;  // bytes after it
  // The lines go on past it: something but blanks, line ends and Ctrl-Z bytes follows it,
  // or more than kPadsLooked of them do.
  bool read_on = false;
  bool operator==(const ctrl_z_tail&) const = default;
};

// A change the copy makes in a line, where the look found it: length bytes from column give
// way to text.
struct line_edit {
  std::uint64_t line = 0;
  std::size_t column = 0;
  std::size_t length = 0;
  std::string text;
  // The line goes on past what was read of it (kLineKept), and that goes too.
  bool to_line_end = false;
  // The drawn value it writes, by train_key, if any: what the notes tell was written.
  std::optional<std::size_t> value;
  bool operator==(const line_edit&) const = default;
};

class route_lines {
 public:
  explicit route_lines(byte_source& text);

  // The next line or piece of one; false at the end of the text or at a Ctrl-Z that ends
  // it. What it refers to stays until the next call.
  result<bool> next(route_line& line);

  // Whether the text began with a UTF-8 byte-order mark, once a line has been read.
  bool marked() const { return marked_; }

  // Once next has returned false: reads on to the end of the data, and tells what followed
  // the first Ctrl-Z.
  result<ctrl_z_tail> tail();

 private:
  result<bool> fill();
  std::size_t line_end(std::size_t size);
  result<bool> text_goes_on(std::size_t ctrl_z);

  byte_source& source_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;                                 // the next byte not handed out
  std::size_t end_ = 0;                                   // past the bytes read
  std::size_t ctrl_z_at_ = static_cast<std::size_t>(-1);  // the first Ctrl-Z read, if any
  std::size_t lf_at_ = static_cast<std::size_t>(-1);      // the next LF found, if any
  std::size_t lf_clear_to_ = 0;                           // no LF from begin_ to here
  bool source_ended_ = false;
  bool started_ = false;
  bool marked_ = false;
  bool ctrl_z_ = false;             // the lines ended at a Ctrl-Z
  bool read_on_ = false;            // past the first Ctrl-Z, which is text
  std::uint64_t read_ = 0;          // bytes read from the source
  std::uint64_t after_ctrl_z_ = 0;  // where the byte after the first Ctrl-Z is in them
  bool in_long_line_ = false;
  std::uint64_t number_ = 0;
};

}  // namespace trackdice
