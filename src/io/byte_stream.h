// The seam between the tool's logic and the disk: files in the tool, memory in tests.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "io/io_result.h"

namespace trackdice {

class byte_source {
 public:
  virtual ~byte_source() = default;
  // Reads up to size bytes into data: the count read, 0 at the end of the data.
  virtual io_result<std::size_t> read(char* data, std::size_t size) = 0;
};

class byte_sink {
 public:
  virtual ~byte_sink() = default;
  // Writes all size bytes, or fails.
  virtual io_result<> write(const char* data, std::size_t size) = 0;
  // Writes the pieces in order, in one system call where the system has one for it.
  virtual io_result<> write_pieces(std::span<const std::string_view> pieces) {
    for (std::string_view piece : pieces) {
      if (io_result<> written = write(piece.data(), piece.size()); !written.ok()) return written;
    }
    return {};
  }
};

}  // namespace trackdice
