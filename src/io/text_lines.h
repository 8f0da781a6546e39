// The text convention every file and the console share, whatever the host: a line ends
// with LF or CR LF (a CR alone stays in the line), a Ctrl-Z byte ends the data, and every
// line this tool writes ends with CR LF.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "io/byte_stream.h"

namespace trackdice {

inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr char kCtrlZ = '\x1A';  // old editors end text files with it
// The UTF-8 byte-order mark, which the simulator reads as no part of the text.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Reads lines from a byte source, one block at a time. Lines longer than longest_line
// bytes are passed over whole, so that memory stays the same whatever the data.
class line_reader {
 public:
  explicit line_reader(byte_source& from, std::size_t longest_line)
      : source_(from), longest_line_(longest_line) {}

  // Stores the next line, without its line end, in line. The value is false when no line
  // is left; a failed read is an error, after the lines read before it.
  result<bool> read_line(std::string& line);

 private:
  result<bool> refill();

  byte_source& source_;
  std::size_t longest_line_;
  std::array<char, 4096> block_{};
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
};

}  // namespace trackdice
