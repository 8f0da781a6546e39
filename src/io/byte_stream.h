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
  std::string file = {};  // the file the failure is of, where it is not the source itself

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
};

}  // namespace trackdice
