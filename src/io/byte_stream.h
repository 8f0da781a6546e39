// The seam between the tool's logic and the disk: files in the tool, memory in tests.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "base/result.h"

namespace trackdice {

// Why a copy from a source to a sink stopped short: a read failed, or a write.
struct copy_failure {
  bool reading = false;  // the source could not be read; otherwise the sink not written
  std::error_code error;

  bool operator==(const copy_failure&) const = default;
};

class byte_source {
 public:
  virtual ~byte_source() = default;
  // Reads up to size bytes into data: the count read, 0 at the end of the data.
  virtual result<std::size_t> read(char* data, std::size_t size) = 0;
};

class byte_sink {
 public:
  virtual ~byte_sink() = default;
  // Writes all size bytes, or fails.
  virtual result<> write(const char* data, std::size_t size) = 0;
  // Writes the pieces in order, in one system call where the system has one for it.
  virtual result<> write_pieces(std::span<const std::string_view> pieces) {
    for (std::string_view piece : pieces) {
      if (result<> written = write(piece.data(), piece.size()); !written.ok()) return written;
    }
    return {};
  }
};

// Takes every byte and keeps none: for a pass that wants only what a rewrite finds.
class discarding_sink final : public byte_sink {
 public:
  result<> write(const char*, std::size_t) override { return {}; }
  result<> write_pieces(std::span<const std::string_view>) override { return {}; }
};

}  // namespace trackdice
